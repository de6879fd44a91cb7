/*
 * Turns a tree model into an HTML report: a heading, a summary table and one flat table with a row
 * for each tree node. BuildLinksReport completes the texts and the time, BuildLinksTable writes
 * the frame and the column titles, and AddRows walks the tree to add the rows. Lines are gathered
 * in one list and joined at the end.
 */
#include "qvTreeReport.h"

#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "web/ThisAndThatText.h"

#include <QAbstractItemModel>
#include <QLocale>
#include <QStringList>

namespace qv {

namespace {

constexpr int kBreakEvery = 50;

// Writes each node before its children, so the table follows the order of a fully expanded tree.
// The row counter is shared by all levels, which keeps the stripes alternating across them: row 1
// is plain, and its first child, row 2, gets the "odd" class.
void AddRows(const QAbstractItemModel &tree, const QModelIndex &parent, bool breakAddresses, QStringList &lines, int &row)
{
    for (int r = 0; r < tree.rowCount(parent); ++r) {
        ++row;
        lines << (row % 2 == 1 ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"odd\">"));
        for (int c = 0; c < tree.columnCount(parent); ++c) {
            const QString text = WholeText(tree.index(r, c, parent));
            // BreakLongAddress encodes the text itself, so encoding it beforehand would escape it
            // twice.
            lines << QStringLiteral("<td>%1</td>").arg(c == 0 && breakAddresses ? BreakLongAddress(text) : HTMLEncode(text));
        }
        lines << QStringLiteral("</tr>");
        // Children are looked up under column 0, where Qt models hang them by convention.
        AddRows(tree, tree.index(r, 0, parent), breakAddresses, lines, row);
    }
}

} // namespace

QString BreakLongAddress(const QString &address)
{
    const QString escaped = HTMLEncode(address);
    // Lengths count the escaped text, so "&amp;" is five characters. Fifty stay unbroken; with 51
    // a break goes before the 50th.
    if (escaped.size() < kBreakEvery + 1)
        return escaped;
    // A break never splits a character reference ("&amp;") or a surrogate pair: one that would
    // fall inside such a unit goes before it.
    QString result;
    qsizetype i = 0;
    // The unit starting at i fills the 1-based positions i + 1 to end, and the two quotients
    // differ when one of these is a multiple of 50. A plain character at i = 49 has end = 50, so 1
    // > 0 puts a break before it; an "&amp;" at i = 47 has end = 52 and is likewise kept whole
    // behind the break.
    while (i < escaped.size()) {
        qsizetype end = i + 1;
        if (escaped[i] == u'&') {
            const qsizetype semicolon = escaped.indexOf(u';', i);
            // Without a closing semicolon the "&" counts as a single character.
            if (semicolon > i)
                end = semicolon + 1;
        } else if (escaped[i].isHighSurrogate() && end < escaped.size()) {
            ++end;
        }
        // Before the unit that holds a (1-based) position that is a multiple of kBreakEvery. A
        // chance to wrap, not a line break: the address copied from the report stays whole.
        if (end / kBreakEvery > i / kBreakEvery)
            result += QStringLiteral("<wbr/>");
        result += QStringView(escaped).mid(i, end - i);
        i = end;
    }
    return result;
}

QString BuildLinksTable(const QAbstractItemModel &tree, const TReportFacts &f)
{
    // Encoded once for both the link target and its visible text.
    const QString url = HTMLEncode(f.BaseURL);
    QStringList lines;
    lines << QStringLiteral("<h1>%1</h1>").arg(HTMLEncode(f.Title))
          << QStringLiteral("<h2>%1</h2>").arg(HTMLEncode(f.Summary)) << QStringLiteral("<table class=\"summary\">")
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>")
                 .arg(HTMLEncode(f.CreatedOn), QLocale().toString(f.Now, QLocale::ShortFormat))
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td><a href=\"%2\" target=\"_blank\">%2</a></td></tr>")
                 .arg(HTMLEncode(f.ProjectURL), url)
          << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>").arg(HTMLEncode(f.TotalURLs)).arg(f.RecordCount)
          << QStringLiteral("</table>") << QStringLiteral("<h2>%1</h2>").arg(HTMLEncode(f.Results))
          << QStringLiteral("<div id=\"report_content\">") << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">")
          << QStringLiteral("<thead><tr>");
    for (int c = 0; c < tree.columnCount(); ++c)
        lines << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(HTMLEncode(tree.headerData(c, Qt::Horizontal).toString()));
    lines << QStringLiteral("</tr></thead><tbody>");
    int row = 0;
    AddRows(tree, QModelIndex(), f.BreakAddresses, lines, row);
    lines << QStringLiteral("</tbody></table>") << QStringLiteral("</div>");
    return lines.join(u'\n');
}

// Works on its own copy of the facts, so the caller's stay unchanged; the summary, the two
// captions and the time set here replace whatever was passed in.
QString BuildLinksReport(const QAbstractItemModel &tree, TReportFacts facts)
{
    try {
        const QString reports = QStringLiteral("qvReports");
        facts.Summary = qvText(reports, QStringLiteral("IDS_47"));
        facts.CreatedOn = qvText(reports, QStringLiteral("IDS_50"));
        facts.ProjectURL = qvText(reports, QStringLiteral("IDS_9"));
        facts.Now = QDateTime::currentDateTime();
        return BuildLinksTable(tree, facts);
    } catch (const std::exception &e) {
        // The error's message takes the place of the report, so the caller receives text rather
        // than an exception.
        return QString::fromUtf8(e.what());
    }
}

} // namespace qv
