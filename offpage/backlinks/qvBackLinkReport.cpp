/*
 * Turns collected back-link data into an HTML fragment and places it in a dated report page.
 * BuildBacklinksTable writes the headings and summary lines first, measures them together with the
 * rows, then appends everything to one string. WriteBacklinksReport passes on a callback that
 * fills two placeholders and calls the caller's body function only when the content one is asked
 * for. Neither function keeps state between calls.
 */
#include "qvBackLinkReport.h"

#include "qvBackLinkColumns.h"

#include "reports/qvReportViewTools.h"
#include "web/ThisAndThatText.h"

#include <exception>

namespace qvBackLinks {

namespace {

QString NameCell(const QString &name) { return QStringLiteral("<td class=\"spalteName\">%1</td>").arg(name); }

// HTMLEncode appended in place: a long list would otherwise cost a string per cell.
void AppendEncoded(QString &out, QStringView text)
{
    // run marks the first character not yet copied. For a<b the loop acts at i = 1: it appends "a"
    // and the entity and sets run to 2, and the append after the loop adds "b". Text without
    // special characters is copied in one piece.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case u'&': entity = QLatin1String("&amp;"); break;
        case u'<': entity = QLatin1String("&lt;"); break;
        case u'>': entity = QLatin1String("&gt;"); break;
        case u'"': entity = QLatin1String("&quot;"); break;
        default: continue;
        }
        out.append(text.mid(run, i - run));
        out.append(entity);
        run = i + 1;
    }
    out.append(text.mid(run));
}

} // namespace

QString BuildBacklinksTable(const TBackLinksReportData &data)
{
    QStringList head;
    head << QStringLiteral("<h1>%1</h1>").arg(BackLinksText("IDS_13"))
         << QStringLiteral("<h2>%1</h2>").arg(BackLinksText("IDS_15"))
         << QStringLiteral("<table class=\"summary\">");
    const QString url = HTMLEncode(data.ProjectURL);
    // Both values go in with a single arg call, so a percent escape such as %20 in the address is
    // not taken for a placeholder.
    head << QStringLiteral("<tr>%1<td><a href=\"%2\" target=\"_blank\">%2</a></td></tr>")
                .arg(NameCell(BackLinksText("ProjectURL") + QLatin1Char(':')), url);
    head << QStringLiteral("<tr>%1<td>%2</td></tr>").arg(NameCell(BackLinksText("IDS_18")), HTMLEncode(data.Created));
    for (const auto &[caption, value] : data.Statistics)
        head << QStringLiteral("<tr>%1<td>%2</td></tr>").arg(NameCell(HTMLEncode(caption)), HTMLEncode(value));
    head << QStringLiteral("</table>");

    head << QStringLiteral("<h2>%1</h2>").arg(BackLinksText("IDS_25"))
         << QStringLiteral("<div id=\"report_content\">")
         << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">");
    QString captions = QStringLiteral("<tr>");
    for (int c = 0; c < kReportColumns && c < data.Captions.size(); ++c)
        captions += QStringLiteral("<td class=\"title-cell\">%1</td>").arg(HTMLEncode(data.Captions[c]));
    head << captions + QStringLiteral("</tr>");

    // The whole text in one string, its room taken at once: a long list would otherwise cost
    // one string per row and a copy of everything each time the text outgrows its room.
    qsizetype size = 64;
    for (const QString &line : std::as_const(head))
        size += line.size() + 1;
    for (const QStringList &row : data.Rows) {
        // 24 covers the longer row tag (16) and the row's end with its newline (6). The 16 per
        // cell covers 9 for the cell's tags and leaves 7 for entities; a cell that needs more can
        // only cost a further allocation.
        size += 24;
        for (int c = 0; c < kReportColumns; ++c)
            size += row.value(c).size() + 16;
    }
    QString out;
    out.reserve(size);
    for (const QString &line : std::as_const(head))
        out += line + QLatin1Char('\n');
    int number = 0;
    for (const QStringList &row : data.Rows) {
        ++number;
        out += number % 2 == 0 ? QLatin1String("<tr class=\"odd\">") : QLatin1String("<tr>");
        for (int c = 0; c < kReportColumns; ++c) {
            out += QLatin1String("<td>");
            // value(c) gives an empty text past the row's end, so a short row still gets all its
            // cells and the columns stay aligned.
            AppendEncoded(out, row.value(c));
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</div>");
    return out;
}

QString WriteBacklinksReport(const QString &folder, bool withSupportFiles, bool gridEmpty,
                             const std::function<QString()> &body)
{
    const qv::TReportTags tags = [&body](const QString &tag, QByteArray &text) {
        if (tag == QLatin1String("TITLE")) {
            text = BackLinksText("IDS_13").toUtf8();
            return true;
        }
        if (tag == QLatin1String("BACKLINKSCONTENT")) {
            try {
                text = body().toUtf8();
            } catch (const std::exception &e) {
                // The message becomes part of the page, so it is encoded like a cell. Exceptions
                // not derived from std::exception pass through to the caller.
                text = HTMLEncode(QString::fromUtf8(e.what())).toUtf8();
            }
            return true;
        }
        return false;
    };
    return qv::WriteDatedReport(folder, QString::fromLatin1(kReportPrefix), withSupportFiles,
                                QString::fromLatin1(kReportTemplate), tags, !gridEmpty);
}

} // namespace qvBackLinks
