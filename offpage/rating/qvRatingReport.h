#pragma once
// The site rating view's reports as text: the body of the rating report of one site and of the
// compare report of several, the order of the compared sites and the note on when a site can
// be analysed again. The bodies are filled into the page "HTML_SVI" by the view.
//
// Everything that comes from outside is HTML-encoded: the sites' addresses (shown and linked),
// the factors' result texts (they come back from the site value service and the ".dat" files)
// and the titles and descriptions of the tree.

#include "qvSVIProject.h"

#include <QString>
#include <QStringList>

namespace qvRating {

// A percentage as "#0.00" in the user's locale.
QString PercentText(double percent);
// A day number in the locale's date and time form; "N/A" when not later than 31 December 1899.
QString LastUpdatedText(double lastUpdated);

// The lines of the rating report of the project; topListLink is the address of the maker's
// public list of top-rated sites.
QStringList BuildRatingReport(const TsviProject &project, const QString &topListLink);
// The lines of the compare report of the projects in their order.
QStringList BuildCompareReport(const TsviProjectsArray &projects);
// Orders up to three projects by their rating, highest first, by three compare-and-swap steps
// (1 and 2, 2 and 3, 1 and 2); only a strictly higher later rating swaps, so equal ratings keep
// their order.
void SortByRating(TsviProjectsArray &projects);
// The note that the site can be analysed again in so many hours and minutes, while its last
// determination (at day number now) is less than a day old; empty otherwise.
QString ReanalysisNotice(const TsviProject &project, double now);

} // namespace qvRating
