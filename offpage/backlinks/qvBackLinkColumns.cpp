/*
 * Turns one back-link entry into what the list needs: the text of each cell, the order of two rows
 * by a column, its place in the status bar's counts and whether it is invalid. ColumnText and
 * CompareColumn both switch on the column number and share CountTargets and BackLinkDomain, so
 * those cells sort by what they show. Most other columns sort by the stored value, not by the
 * text. Nothing is kept between calls; wording comes from the shared text table and country names
 * from the data module.
 */
#include "qvBackLinkColumns.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// Indexed by column number, so the order must be that of TBackLinkColumn: entry 4, "colAmount",
// captions bcAmount. A key missing from the list would leave a null pointer at the end of the
// array.
const char *const kCaptionKeys[kColumnCount] = {
    "colBacklink", "colStatus", "colTargets", "colAnchorTexts", "colAmount", "colOutbound", "colAttributes",
    "colIPAddress", "colPageRank", "colServerLocation", "colDomain", "colAddedOn", "colSource",
    "colPageAuthority", "colPageMozRank", "colDomainAuthority", "colDomainMozRank", "colAlexaRank"};

QString Joined(const QString &stored)
{
    // Works on a copy because replace changes the string in place; "a", U+0001, "b" comes out as
    // "a, b".
    QString text = stored;
    return text.replace(kEntrySeparator, QStringLiteral(", "));
}

QString CountryName(const QString &code)
{
    if (code.isEmpty())
        return strsUnknown;
    // A code the data module has no name for is shown as it is, and so is every code while there
    // is no data module.
    const QString name = qv::DM ? qv::DM->CountryAbbrToName(code) : QString();
    return name.isEmpty() ? code : name;
}

QString LocaleNumber(double value, int decimals)
{
    QLocale locale;
    // Without group separators, 1234.5 at two decimals reads 1234.50 in an English locale, not
    // 1,234.50.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// Reduces a difference to -1, 0 or 1; returning it as an int instead would cut 0.4 to 0 and make
// unequal values tie.
int Sign(double difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// Metrics sort by their difference to a thousandth.
int CompareMetric(double a, double b) { return Sign(std::nearbyint((a - b) * 1000)); }

} // namespace

QString BackLinksText(const char *key) { return qv::qvText(QStringLiteral("qvBackLinks"), QString::fromLatin1(key)); }

QString ColumnCaption(int column)
{
    return column >= 0 && column < kColumnCount ? BackLinksText(kCaptionKeys[column]) : QString();
}

QString TargetToStr(const TXMLUrlItem &item)
{
    // Only a fetched page can lack back links; an entry still pending with no targets gets an
    // empty cell instead of the message.
    const bool fetched = item.Status == tsCompleted || item.Status == tsSkipNOINDEX;
    if (fetched && item.GetTarget().isEmpty())
        return BackLinksText("IDS_112");
    return Joined(item.GetTarget());
}

int CountTargets(const QString &target)
{
    if (target.isEmpty())
        return 0;
    // U+0001 takes precedence, so a comma inside an entry is not counted: "a, b", U+0001, "c"
    // gives 2, not 3.
    if (target.contains(kEntrySeparator))
        return 1 + int(target.count(kEntrySeparator));
    return 1 + int(target.count(QStringLiteral(", ")));
}

// The limit itself is excluded: 0.1 shows "N/A" and 0.11 shows its two decimals.
QString MetricToStr(double value) { return value > 0.1 ? LocaleNumber(value, 2) : QStringLiteral("N/A"); }

QString SourceToStr(int source)
{
    switch (source) {
    case bsScanned: return BackLinksText("IDS_91");
    case bsManual: return BackLinksText("IDS_90");
    case bsWebmasterTools: return QStringLiteral("Google Webmaster Tools");
    default: return QString();
    }
}

bool IsNoFollow(const QString &robots) { return robots.contains(QLatin1String("NOFOLLOW"), Qt::CaseInsensitive); }

QString BackLinkDomain(const QString &url) { return ExtractDomain(ExtractHost(url), true); }

QString BackLinkStatusText(const TXMLUrlItem &item)
{
    if (item.Status != tsSkipNOINDEX)
        return LinkStatusText(item.Status, item.StatusCode, item.StatusDesc);
    // Asks for the wording of a completed page, since LinkStatusText given the real status would
    // mark the entry as a skipped one.
    return LinkStatusText(tsCompleted, item.StatusCode, item.StatusDesc) + QStringLiteral(" (NOFOLLOW)");
}

QString ColumnText(const TXMLUrlItem &item, int column)
{
    switch (TBackLinkColumn(column)) {
    case bcBacklink: return item.Loc;
    case bcStatus: return BackLinkStatusText(item);
    case bcTargets: return TargetToStr(item);
    case bcAnchorTexts: return Joined(item.GetAncorText());
    case bcAmount: return QString::number(CountTargets(item.GetTarget()));
    case bcOutbound: return QString::number(item.GetLinksCount());
    // Other robots values leave the cell blank, though CompareColumn still sorts by them.
    case bcAttributes: return IsNoFollow(item.Robots) ? item.Robots.Text() : QString();
    case bcIPAddress: return item.GetIPAddress();
    // Cuts instead of rounding: 4.9 shows as 4.
    case bcPageRank: return QString::number(qint64(std::trunc(item.PageRank)));
    case bcServerLocation: return CountryName(item.GetCountryCode());
    case bcDomain: return BackLinkDomain(item.Loc);
    case bcAddedOn:
        // Day numbers up to 1 count as no date and leave the cell blank.
        return item.AddedOn > 1 ? QLocale().toString(qv::DayNumberToDateTime(item.AddedOn).date(), QLocale::ShortFormat)
                                : QString();
    case bcSource: return SourceToStr(item.GetSource());
    case bcPageAuthority: return MetricToStr(item.GetPageAuthority());
    case bcPageMozRank: return MetricToStr(item.GetmozRank());
    case bcDomainAuthority: return MetricToStr(item.GetDomainAuthority());
    case bcDomainMozRank: return MetricToStr(item.GetSubDomainMozRank());
    case bcAlexaRank: return item.GetAlexaRank() > 0 ? QString::number(item.GetAlexaRank()) : QStringLiteral("N/A");
    }
    return QString();
}

// Only addresses are compared by the rules of the user's locale; the other texts use a plain,
// case-sensitive compare. Status and source follow the order of their enum values, and server
// location follows the country code, not the name shown.
int CompareColumn(const TXMLUrlItem &a, const TXMLUrlItem &b, int column)
{
    switch (TBackLinkColumn(column)) {
    case bcBacklink: return QString::localeAwareCompare(a.Loc, b.Loc);
    case bcStatus: return int(a.Status) - int(b.Status);
    case bcTargets: return a.GetTarget().compare(b.GetTarget());
    case bcAnchorTexts: return a.GetAncorText().compare(b.GetAncorText());
    case bcAmount: return CountTargets(a.GetTarget()) - CountTargets(b.GetTarget());
    case bcOutbound: return a.GetLinksCount() - b.GetLinksCount();
    case bcAttributes: return a.Robots->compare(b.Robots);
    case bcIPAddress: return a.GetIPAddress().compare(b.GetIPAddress());
    // Truncated as in the cell, so 4.2 and 4.9 tie.
    case bcPageRank: return Sign(std::trunc(a.PageRank) - std::trunc(b.PageRank));
    case bcServerLocation: return a.GetCountryCode().compare(b.GetCountryCode());
    case bcDomain: return BackLinkDomain(a.Loc).compare(BackLinkDomain(b.Loc));
    // Drops the time of day: 45000.25 and 45000.75 are the same day and tie.
    case bcAddedOn: return Sign(std::floor(a.AddedOn) - std::floor(b.AddedOn));
    case bcSource: return a.GetSource() - b.GetSource();
    // Differences that round to zero thousandths tie: 3.1234 against 3.1230 gives 0.4, rounded to
    // 0, while a gap of 0.0006 gives 0.6, rounded to 1.
    case bcPageAuthority: return CompareMetric(a.GetPageAuthority(), b.GetPageAuthority());
    case bcPageMozRank: return CompareMetric(a.GetmozRank(), b.GetmozRank());
    case bcDomainAuthority: return CompareMetric(a.GetDomainAuthority(), b.GetDomainAuthority());
    case bcDomainMozRank: return CompareMetric(a.GetSubDomainMozRank(), b.GetSubDomainMozRank());
    // Converting before subtracting keeps far-apart ranks from overflowing. A rank of 0, shown as
    // "N/A", goes ahead of the real ranks.
    case bcAlexaRank: return Sign(double(a.GetAlexaRank()) - double(b.GetAlexaRank()));
    }
    return 0;
}

// Each entry adds to Total and to at most one other count. Active and external entries add to
// Total alone, so the other four need not sum to it.
TBackLinkCounts CountBackLinks(const TXMLUrlItems &items)
{
    TBackLinkCounts counts;
    for (const TXMLUrlItem *item : items) {
        ++counts.Total;
        switch (item->Status) {
        case tsCompleted: counts.Missing += item->GetTarget().isEmpty(); break;
        // Counted here even when it has no targets, whereas IsInvalidBackLink reports such an
        // entry as invalid.
        case tsSkipNOINDEX: ++counts.NoFollow; break;
        case tsFailed: ++counts.Broken; break;
        case tsPending:
        case tsAborted: ++counts.NotAnalyzed; break;
        case tsActive:
        case tsSkipExternal: break;
        }
    }
    return counts;
}

QString StatusBarText(const TBackLinkCounts &counts)
{
    // The numbers must stay in the order of the text's placeholders.
    return qv::FormatText(BackLinksText("IDS_109"),
                          {QString::number(counts.Total), QString::number(counts.Missing), QString::number(counts.NoFollow),
                           QString::number(counts.Broken), QString::number(counts.NotAnalyzed)});
}

bool IsInvalidBackLink(const TXMLUrlItem &item)
{
    switch (item.Status) {
    case tsFailed: return true;
    case tsCompleted:
    // Empty targets mean something only after a fetch; testing them for the statuses below would
    // mark unchecked entries as invalid.
    case tsSkipNOINDEX: return item.GetTarget().isEmpty();
    case tsPending:
    case tsActive:
    case tsAborted:
    case tsSkipExternal: return false;
    }
    return false;
}

int FindBackLink(const QStringList &addresses, int start, const QString &text, bool forward, bool matchCase)
{
    const int count = int(addresses.size());
    // Without a selection the walk starts just outside the list, so every row is a candidate.
    int row = start >= 0 ? start : (forward ? -1 : count);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Steps before the first test, which is what passes over the start row. With 5 rows, start 2
    // forward tries 3 and 4; start -1 backward begins at 5 and tries 4 down to 0. An empty search
    // text matches the first row tried.
    for (row += forward ? 1 : -1; row >= 0 && row < count; row += forward ? 1 : -1)
        if (addresses[row].contains(text, cs))
            return row;
    return -1;
}

} // namespace qvBackLinks
