#include "qvBackLinkReport.h"

#include "qvBackLinkColumns.h"

#include "reports/qvReportViewTools.h"
#include "web/ThisAndThatText.h"

#include <exception>

namespace qvBackLinks {

namespace {

QString NameCell(const QString &name) { return QStringLiteral("<td class=\"spalteName\">%1</td>").arg(name); }

} // namespace

QString BuildBacklinksTable(const TBackLinksReportData &data)
{
    QStringList lines;
    lines << QStringLiteral("<h1>%1</h1>").arg(BackLinksText("IDS_13"))
          << QStringLiteral("<h2>%1</h2>").arg(BackLinksText("IDS_15"))
          << QStringLiteral("<table class=\"summary\">");
    const QString url = HTMLEncode(data.ProjectURL);
    lines << QStringLiteral("<tr>%1<td><a href=\"%2\" target=\"_blank\">%2</a></td></tr>")
                 .arg(NameCell(BackLinksText("ProjectURL") + QLatin1Char(':')), url);
    lines << QStringLiteral("<tr>%1<td>%2</td></tr>").arg(NameCell(BackLinksText("IDS_18")), HTMLEncode(data.Created));
    for (const auto &[caption, value] : data.Statistics)
        lines << QStringLiteral("<tr>%1<td>%2</td></tr>").arg(NameCell(HTMLEncode(caption)), HTMLEncode(value));
    lines << QStringLiteral("</table>");

    lines << QStringLiteral("<h2>%1</h2>").arg(BackLinksText("IDS_25"))
          << QStringLiteral("<div id=\"report_content\">")
          << QStringLiteral("<table class=\"datatbl\" id=\"STATUS_TABLE\">");
    QString head = QStringLiteral("<tr>");
    for (int c = 0; c < kReportColumns && c < data.Captions.size(); ++c)
        head += QStringLiteral("<td class=\"title-cell\">%1</td>").arg(HTMLEncode(data.Captions[c]));
    lines << head + QStringLiteral("</tr>");
    // The rows in one piece: a long list would otherwise cost one string per row.
    QString rows;
    int number = 0;
    for (const QStringList &row : data.Rows) {
        ++number;
        rows += number % 2 == 0 ? QLatin1String("<tr class=\"odd\">") : QLatin1String("<tr>");
        for (int c = 0; c < kReportColumns; ++c) {
            rows += QLatin1String("<td>");
            rows += HTMLEncode(row.value(c));
            rows += QLatin1String("</td>");
        }
        rows += QLatin1String("</tr>\n");
    }
    if (!rows.isEmpty())
        lines << rows.chopped(1);
    lines << QStringLiteral("</table>") << QStringLiteral("</div>");
    return lines.join(QLatin1Char('\n'));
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
