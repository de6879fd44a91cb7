#pragma once
// The back-link list as the grid shows it, without a window: the 18 columns with their texts
// and sort rules, the counts of the status bar, which entries "Delete invalid URLs" removes,
// and the find walk over the grid's addresses.
//
// A back link's targets and anchor texts are stored with U+0001 after each entry (the whole
// trimmed, so the separators stand between entries); the grid shows them joined by ", ".

#include "engines/qvSiteMapTypes.h"

#include <QString>
#include <QStringList>

namespace qvBackLinks {

using qvSiteMapTypes::TXMLUrlItem;
using qvSiteMapTypes::TXMLUrlItems;

QString BackLinksText(const char *key);

enum TBackLinkColumn {
    bcBacklink, bcStatus, bcTargets, bcAnchorTexts, bcAmount, bcOutbound, bcAttributes, bcIPAddress, bcPageRank,
    bcServerLocation, bcDomain, bcAddedOn, bcSource, bcPageAuthority, bcPageMozRank, bcDomainAuthority,
    bcDomainMozRank, bcAlexaRank
};
inline constexpr int kColumnCount = 18;
inline constexpr QChar kEntrySeparator(0x0001);

// Where an entry came from (TXMLUrlItem::Source).
enum TBackLinkSource { bsScanned, bsManual, bsWebmasterTools };

QString ColumnCaption(int column);
// "<Missing backlinks>" for a fetched page without links into the site, else the targets.
QString TargetToStr(const TXMLUrlItem &item);
// 0 for no text; else one more than its separators (U+0001 where there is one, else ", ").
int CountTargets(const QString &target);
// Two decimals above 0.1, else "N/A".
QString MetricToStr(double value);
QString SourceToStr(int source);
// Whether a robots or rel text forbids following ("NOFOLLOW" in any case).
bool IsNoFollow(const QString &robots);
// The status as the list shows it: a skipped page here is a no-follow back link, marked
// "(NOFOLLOW)" where the crawl tools mark a page they skip "(NOINDEX)".
QString BackLinkStatusText(const TXMLUrlItem &item);
// The registrable domain of the address's host.
QString BackLinkDomain(const QString &url);

// The text of a cell; country names come from the data module when there is one.
QString ColumnText(const TXMLUrlItem &item, int column);
// The grid's order of two entries by a column: below 0 when a goes first.
int CompareColumn(const TXMLUrlItem &a, const TXMLUrlItem &b, int column);

struct TBackLinkCounts {
    int Total = 0;
    int Missing = 0;     // fetched, no link into the site
    int NoFollow = 0;
    int Broken = 0;      // could not be fetched
    int NotAnalyzed = 0; // pending or cancelled
};
TBackLinkCounts CountBackLinks(const TXMLUrlItems &items);
// "Total links: %d; Missing backlinks: %d; NoFollow: %d; Broken URLs: %d; Not analyzed: %d"
QString StatusBarText(const TBackLinkCounts &counts);

// What "Delete invalid URLs" removes: a page that could not be fetched, and a fetched page
// without links into the site. Entries never checked stay.
bool IsInvalidBackLink(const TXMLUrlItem &item);

// The find walk over the grid's addresses in grid order: from start (-1: none selected)
// forward or backward, without wrapping, passing over the start row. The row found, or -1.
int FindBackLink(const QStringList &addresses, int start, const QString &text, bool forward, bool matchCase);

} // namespace qvBackLinks
