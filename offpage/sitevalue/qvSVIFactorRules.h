#pragma once
// How the factors of the site value index are read from the pages and figures that the
// analyzer's steps gather, and scored. Pure functions; values above a factor's maximum are
// cut by the caller where the score says "at most".

#include <QDate>
#include <QString>

namespace qvSVIRules {

// The rank in the first "aria-valuenow" attribute of the (lower-cased) checker page; false
// unless it is an integer 0..10.
bool ReadPageRank(const QString &lowerSource, int &rank);
// Occurrences of the site's address (as a query value of the search results links) in the
// results page; 0 when the page says that nothing was found.
int CountDirectoryEntries(const QString &source, const QString &siteURL);
// The registration date after "date registered" in the (lower-cased) domain-age page; false
// when it is missing or no valid "yyyy-mm-dd" date.
bool ReadRegistrationDate(const QString &lowerSource, QDate &date);

int TrafficRankScore(qint64 rank);
// log10(count) x factor, halves to even, for counts of at least `from`; else 0.
int LogScore(qint64 count, double factor, qint64 from);
// Whole days online / 100, at most `maximum`.
int SiteAgeScore(qint64 days, int maximum);
int HTMLCheckScore(int count);
// Five points less one per embedded script or style sheet, five without any.
int EmbeddedScore(int embedded);
// Text against the image area: 10 without images, else the body length x 200 / area, at most 10.
int ImagesToTextScore(qint64 bodyLength, qint64 imagesArea);

// A text as a JavaScript string literal (JSON quoting), for values put into page scripts.
QString ScriptString(const QString &text);
// Whether a page's source is the empty document a browser shows for an empty answer.
bool IsEmptyDocument(const QString &source);

} // namespace qvSVIRules
