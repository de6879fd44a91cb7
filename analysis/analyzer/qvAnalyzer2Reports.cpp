/*
 * Turns page records, their checks and the top-10 grid into HTML strings, and supplies the short
 * texts for grid cells, column captions, file names and CSV lines. It writes no files; the callers
 * place the strings in a report. The checks come from the first optimisation item of a record and
 * are initialised again on each build, so building a report also changes the check objects. The
 * page table and its contents list number the checks in the same order, and their links depend on
 * that. Page data is encoded on its way into the HTML, while window texts go in as they are.
 */
#include "qvAnalyzer2Reports.h"

#include "qvAnalyzer2Checks.h"

#include "shared/qvAnalysisCatalogue.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesKeywords.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"


#include <algorithm>
#include <exception>

namespace qvAnalyzer {

namespace {

// Neither value is encoded here, so the caller must pass finished HTML. Both go in through one arg
// call, which keeps a "%1" or "%2" inside them as plain text; two chained calls could replace it.
QString Row(const QString &name, const QString &html)
{
    return QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>").arg(name, html);
}

QString Link(const QString &address)
{
    // Encoded once for both uses: an "&" in the address becomes "&amp;" in the href and in the
    // visible text alike.
    const QString encoded = HTMLEncode(address);
    return QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>").arg(encoded, encoded);
}

QString Category(int groupIndex) { return HTMLEncode(qvAnalysis::GroupIndexToCategory(groupIndex)); }

// The checks of the page in order, each filled from the catalogue.
QList<TsviValueItem *> InitializedChecks(TXMLUrlItem *record)
{
    // Stays empty when the record has no group of checks, so callers can loop without a test. The
    // pointers belong to the record's own list and are good only as long as it keeps those checks.
    QList<TsviValueItem *> checks;
    if (TsviValueItem *group = PageChecks(record))
        for (TsviValueItem *check : *group->GetSubItems()) {
            // Set before InitializeItem, so that the check already knows its page while it is
            // being filled.
            check->XMLItem = record;
            InitializeItem(check);
            checks << check;
        }
    return checks;
}

// The record must not be null; BuildCompareTable tests that before it calls. In the rating line
// the last "%" has no digit after it, so arg leaves it alone and a rating of 75 reads "75 %".
QString CompareSummaryCell(TXMLUrlItem *record)
{
    return QStringList{QStringLiteral("<td width=\"50%\">"),
                       QStringLiteral("<h5>%1</h5>").arg(qv::FormatText(WindowText("IDS_211"), {Link(record->Loc)})),
                       QStringLiteral("<p><strong>%1</strong> %2</p>")
                           .arg(WindowText("IDS_227"), HTMLEncode(record->PrimaryKeyword)),
                       QStringLiteral("<p><strong>%1 %2 %</strong></p>").arg(WindowText("IDS_214")).arg(record->Rating),
                       QStringLiteral("</td>")}
        .join(u'\n');
}

// Lists one page's checks by themselves; nothing lines them up with the rows of the other page.
// hideDescription drops the text under each title, while value and recommendation stay.
QString CompareChecksCell(TXMLUrlItem *record, bool hideDescription)
{
    QStringList lines{QStringLiteral("<td width=\"50%\">"), QStringLiteral("<table class=\"datatbl\" cellpadding=\"8\">"),
                      QStringLiteral("<thead><tr>"),
                      QStringLiteral("<td class=\"title-cell\" width=\"40%\">%1</td>").arg(WindowText("IDS_225")),
                      QStringLiteral("<td class=\"title-cell\">%1</td>").arg(WindowText("IDS_36")),
                      QStringLiteral("<td class=\"title-cell\" width=\"60%\">%1</td>").arg(WindowText("IDS_106")),
                      QStringLiteral("</tr></thead><tbody>")};
    int group = -1;
    for (TsviValueItem *check : InitializedChecks(record)) {
        // A heading is written whenever the group differs from that of the check before. Groups 2,
        // 2, 5 give two headings, but 2, 5, 2 would give three, so the checks of a group have to
        // be adjacent.
        if (check->GetGroupIndex() != group) {
            group = check->GetGroupIndex();
            lines << QStringLiteral("<tr><td colspan=\"3\"><strong>%1</strong></td></tr>").arg(Category(group));
        }
        lines << QStringLiteral("<tr>");
        if (hideDescription)
            lines << QStringLiteral("<td><strong>%1</strong></td>").arg(HTMLEncode(check->GetTitle()));
        else
            lines << QStringLiteral("<td><strong>%1</strong><br />%2</td>")
                         .arg(HTMLEncode(check->GetTitle()), HTMLEncode(check->GetDescription()));
        // The non-breaking space keeps the number and its percent sign on one line in the narrow
        // column.
        lines << QStringLiteral("<td><strong>%1&nbsp;%</strong></td>").arg(check->GetValue())
              << QStringLiteral("<td>%1</td>").arg(HTMLEncode(check->GetRecommendation())) << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</tbody></table>") << QStringLiteral("</td>");
    return lines.join(u'\n');
}

} // namespace

// The result is put into the HTML without encoding by the builders here, so a text holding "&" or
// "<" must already be written as HTML.
QString WindowText(const char *key)
{
    return qv::TextTable::Text(QLatin1String(kAnalyzerTexts), QLatin1String(key));
}

// A record keeps its checks as sub-items of its first optimisation item. Null stands for a missing
// record as well as for one without items, and the builders take both as nothing to report.
TsviValueItem *PageChecks(TXMLUrlItem *record)
{
    if (!record || record->GetOptimizationItems()->Count() == 0)
        return nullptr;
    return record->GetOptimizationItems()->GetItem(0);
}

QString PageStatusText(const TXMLUrlItem &record)
{
    return LinkStatusText(record.Status, record.StatusCode, record.StatusDesc);
}

// Expects plain text. GetItemAnalysis places the result in the table without encoding it, so
// whatever HighlightKeywords returns must be finished HTML.
QString MarkKeywords(const QStringList &words, const QString &text)
{
    // Longest first, so that a word inside a longer keyword does not cut it. The marks are
    // found in the plain text: searching the encoded one would mark inside "&amp;".
    QStringList trimmed;
    for (const QString &word : words)
        if (!word.trimmed().isEmpty())
            trimmed << word.trimmed();
    // The stable sort keeps keywords of equal length in the order given.
    std::stable_sort(trimmed.begin(), trimmed.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Runs on the trimmed words, so " seo" and "seo" count as one. The first copy is kept, which
    // leaves the longest-first order intact. The comparison heeds case: "SEO" and "seo" both
    // remain.
    trimmed.removeDuplicates();
    return HighlightKeywords(text, trimmed);
}

// The check must have been initialised, as InitializedChecks does, since title, description and
// recommendation are read from it as they stand.
QString GetItemAnalysis(TsviValueItem *check, const QStringList &words)
{
    QStringList lines{QStringLiteral("<table class=\"summary\"><tbody>")};
    const QString description = HTMLEncode(check->GetDescription());
    // The icon cell spans five rows, the number a ready check has: description, importance, data,
    // value and recommendation. Adding or removing a row means changing the rowspan. A check that
    // is not ready gets the first two rows and no icon.
    if (check->GetReady())
        lines << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td><td width=\"48\" rowspan=\"5\" "
                                "valign=\"center\"><img src=\"%3\"></td></tr>")
                     .arg(WindowText("IDS_32"), description,
                          StatusIconName(check->GetOptimizationStatus(), check->GetValue()));
    else
        lines << Row(WindowText("IDS_32"), description);
    lines << Row(WindowText("IDS_94"), HTMLEncode(qvAnalysis::ImportanceName(check->GetImportance())));
    if (check->GetReady())
        lines << Row(WindowText("IDS_100"), MarkKeywords(words, check->GetData()))
              << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2 %</td></tr>")
                     .arg(WindowText("IDS_36"))
                     .arg(check->GetValue())
              << Row(WindowText("IDS_106"), HTMLEncode(check->GetRecommendation()));
    lines << QStringLiteral("</tbody></table>");
    return lines.join(u'\n');
}

// Returns an empty string for a page without checks. Otherwise it initialises the group and its
// checks, so the record's items are changed although only a text is asked for.
QString BuildAnalysisTable(TXMLUrlItem *record)
{
    TsviValueItem *group = PageChecks(record);
    if (!group)
        return {};
    const QStringList words = record->GetAllOptimKeywords();
    // In the concatenated entries arg applies to the second literal alone, so the first must hold
    // no place markers. The link leads to the full address and only its visible text is shortened.
    QStringList lines{QStringLiteral("<div id=\"seocontainer\">"), QStringLiteral("<table class=summary><tr>"),
                      QStringLiteral("<td class=spalteName>URL:</td><td>")
                          + QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a></td> </tr>")
                                .arg(HTMLEncode(record->Loc), HTMLEncode(ShortenURL(record->Loc))),
                      QStringLiteral("<tr><td class=spalteName>")
                          + QStringLiteral("%1:</td><td>%2</td></tr>")
                                .arg(WindowText("IDS_155"), HTMLEncode(record->PrimaryKeyword)),
                      QStringLiteral("<tr><td class=spalteName>")
                          + QStringLiteral("%1:</TD><TD>%2</TD></TR>")
                                .arg(WindowText("IDS_172"), HTMLEncode(record->OptimKeywordsUsed)),
                      QStringLiteral("</table>")};
    // InitializedChecks fills the sub-items but not the group itself, so this has to come before
    // the group's description is read.
    InitializeItem(group);
    lines << QStringLiteral("<p>%1</p>").arg(HTMLEncode(group->GetDescription()));
    int groupIndex = -1;
    const QList<TsviValueItem *> checks = InitializedChecks(record);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        TsviValueItem *check = checks[i];
        // The test for i == 0 gives the first check a heading even if its group index equals the
        // starting value of -1.
        if (i == 0 || check->GetGroupIndex() != groupIndex) {
            groupIndex = check->GetGroupIndex();
            lines << QStringLiteral("<a id=\"group%1\"></a><h2>%2</h2>").arg(groupIndex).arg(Category(groupIndex));
        }
        // The number in the id counts from 0 through all groups without starting again.
        // BuildAnalysisTOC links to the same "seo" and "group" names, so both functions must
        // change together.
        lines << QStringLiteral("<h3 id=\"seo%1\">%2</h3>").arg(i).arg(HTMLEncode(check->GetTitle()))
              << GetItemAnalysis(check, words);
    }
    lines << QStringLiteral("</div>");
    return lines.join(u'\n');
}

// Initialises the checks itself and so does not need BuildAnalysisTable to have run. reportFile
// has to be a URL, as it is used as an href.
QString BuildAnalysisTOC(TXMLUrlItem *record, const QString &reportFile)
{
    if (!PageChecks(record))
        return {};
    QStringList lines{QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>")
                          .arg(HTMLEncode(reportFile), WindowText("IDS_150")),
                      QStringLiteral("<div id=\"seocontainer\"><ul>")};
    bool groupOpen = false;
    int groupIndex = -1;
    const QList<TsviValueItem *> checks = InitializedChecks(record);
    for (qsizetype i = 0; i < checks.size(); ++i) {
        TsviValueItem *check = checks[i];
        if (!groupOpen || check->GetGroupIndex() != groupIndex) {
            // The inner list of the previous group is closed before the next opens. Groups 3, 3, 7
            // open a list at the first check, close and reopen at the third, and the last one is
            // closed after the loop.
            if (groupOpen)
                lines << QStringLiteral("</ul>");
            groupIndex = check->GetGroupIndex();
            lines << QStringLiteral("<li><a href=\"#group%1\">%2</a></li>").arg(groupIndex).arg(Category(groupIndex))
                  << QStringLiteral("<ul>");
            groupOpen = true;
        }
        // Counted from one across all groups, so the entries with i = 0, 2, 4 get the class and
        // the striping does not restart at a new group.
        const bool odd = (i + 1) % 2 == 1;
        // The title goes in last, so a "%2" inside it is not taken for a place marker.
        lines << QStringLiteral("<li%1><a href=\"#seo%2\">%3</a></li>")
                     .arg(odd ? QStringLiteral(" class=\"odd\"") : QString())
                     .arg(i)
                     .arg(HTMLEncode(check->GetTitle()));
    }
    if (groupOpen)
        lines << QStringLiteral("</ul>");
    lines << QStringLiteral("</ul>") << QStringLiteral("</div>");
    return lines.join(u'\n');
}

// Gives an empty string when either page is missing. A standard exception raised while building
// does not reach the report writer: its encoded message becomes the content instead.
QString BuildCompareTable(TXMLUrlItem *first, TXMLUrlItem *second, bool hideDescription)
{
    try {
        if (!first || !second)
            return {};
        QStringList lines{QStringLiteral("<h1>%1</h1>").arg(WindowText("IDS_256")),
                          QStringLiteral("<table cellspacing=\"10\"><tr>")};
        // The first table row holds the two summaries and the second the two check lists, with the
        // first page on the left in both.
        lines << CompareSummaryCell(first) << CompareSummaryCell(second) << QStringLiteral("</tr><tr>")
              << CompareChecksCell(first, hideDescription) << CompareChecksCell(second, hideDescription)
              << QStringLiteral("</tr></table>");
        return lines.join(u'\n');
    } catch (const std::exception &e) {
        return HTMLEncode(QString::fromUtf8(e.what()));
    }
}

QString BuildTop10CompareTable(const QStringList &userURLs, const TTop10Grid &grid, const QString &created)
{
    QString links;
    for (const QString &address : userURLs)
        links += Link(address) + QStringLiteral("<br />");
    QStringList lines{QStringLiteral("<h1>%1</h1>").arg(WindowText("IDS_Top10Compare")),
                      QStringLiteral("<h2>%1</h2>").arg(WindowText("IDS_Summary")),
                      QStringLiteral("<table class=\"summary\">"),
                      Row(WindowText("IDS_ReportCreated"), HTMLEncode(created)),
                      Row(WindowText("IDS_UserURLs"), links),
                      QStringLiteral("</table>"),
                      QStringLiteral("<h2>%1</h2>").arg(WindowText("IDS_Top10CompareResults")),
                      QStringLiteral("<div id=\"report_content\">"),
                      QStringLiteral("<table class=\"datatbl\">"),
                      QStringLiteral("<thead><tr>")};
    // Whole-number division: three columns get 33 percent each, 99 together. The test for an empty
    // header list prevents a division by zero; its 100 is not used, as the loop below then has no
    // turns.
    const int width = grid.Headers.isEmpty() ? 100 : 100 / int(grid.Headers.size());
    for (const QString &caption : grid.Headers)
        lines << QStringLiteral("<td class=\"title-cell\" width=\"%1%\" align=\"left\">%2</td>")
                     .arg(width)
                     .arg(HTMLEncode(caption));
    lines << QStringLiteral("</tr></thead><tbody>");
    for (qsizetype row = 0; row < grid.Rows.size(); ++row) {
        // Row 0 counts as the first and so as odd. Cells are written as they come, without
        // comparing their number with the headers, so the grid has to supply rows of matching
        // width.
        lines << (row % 2 == 1 ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"odd\">"));
        for (const QString &cell : grid.Rows[row])
            lines << QStringLiteral("<td align=\"left\">%1</td>").arg(HTMLEncode(cell));
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
    return lines.join(u'\n');
}

// A finished load is not enough: a page the server answered with an error code is completed too,
// but has no content worth scoring.
bool IsScorablePage(const TXMLUrlItem &record)
{
    return record.Status == tsCompleted && IsHttpStatusOK(record.StatusCode);
}

// A ready check shows its value, such as "85 %", whatever the page's status. Otherwise a scorable
// page leaves the cell empty, as its result is still to come, and other pages show their status
// text.
QString Top10CellText(const TXMLUrlItem &record, const TsviValueItem &check)
{
    if (check.GetReady())
        return QStringLiteral("%1 %").arg(check.GetValue());
    return IsScorablePage(record) ? QString() : PageStatusText(record);
}

// Drops the folder part that all addresses share. "/shop/one" and "/shop/old" agree in 7
// characters; the last slash within them is at index 5, so the cut is 6 and the captions are "one"
// and "old". A single address is cut after its last slash.
QStringList Top10ColumnCaptions(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return {};
    // Starts at the full length of the first address and can only shrink. At 0 the slash search is
    // skipped, since a start position of -1 would make lastIndexOf search from the end of the
    // string.
    qsizetype common = addresses.first().size();
    for (const QString &address : addresses) {
        qsizetype same = 0;
        while (same < common && same < address.size() && address[same] == addresses.first()[same])
            ++same;
        common = same;
    }
    // Back to the last "/" of the shared start, so that a caption never starts mid-name.
    const qsizetype cut = common > 0 ? addresses.first().lastIndexOf(u'/', common - 1) + 1 : 0;
    QStringList captions;
    for (const QString &address : addresses) {
        const QString rest = address.mid(cut);
        // An address that ends exactly at the cut would have an empty caption, so it is shown as
        // "/".
        captions << (rest.isEmpty() ? QStringLiteral("/") : rest);
    }
    return captions;
}

// The report caption is added only if the page caption lacks it in any case: "Top 10" with
// "Report" and "csv" gives "Top 10 Report.csv", while "Page report" gives "Page report.csv". The
// extension comes without its dot.
QString ExportFileName(const QString &pageCaption, const QString &reportCaption, const QString &extension)
{
    QString name = pageCaption;
    if (!name.contains(reportCaption, Qt::CaseInsensitive))
        name += u' ' + reportCaption;
    return name + u'.' + extension;
}

// Quoting is left to CsvField for each cell, so the semicolons added here are the separators. No
// line end is added; SaveTreeAsCSV puts it between the lines and after the last.
QString CSVLine(const QStringList &cells)
{
    QStringList fields;
    for (const QString &cell : cells)
        fields << qv::CsvField(cell);
    return fields.join(u';');
}

} // namespace qvAnalyzer
