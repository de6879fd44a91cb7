/*
 * Lays out the project summary as one HTML fragment and turns clicks on its numbered links back
 * into commands. BuildSummaryHTML puts small row helpers together into a head table and six
 * sections; Section writes each section's number as a relative link, and SummaryLinkCommand reads
 * that number from the clicked address. The two therefore have to agree on the numbers. Nothing is
 * kept between calls.
 */
#include "qvProjectSummary.h"

#include "data/qvClientDataSet.h"
#include "data/qvTextTable.h"
#include "html/htmlmisc.h"
#include "model/qvClassesAnalysis.h"
#include "qvProjectNames.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"

#include <QLocale>
#include <QUrl>

namespace qv {

namespace {

const QString kProjectSummaryUnit = QStringLiteral("qvProjects");
QString ProjectSummaryText(const char *key) { return qvText(kProjectSummaryUnit, QString::fromLatin1(key)); }
QString E(const QString &text) { return HTMLEscape(text); }
// A text the project file gave, as the pane lays it out: cut to its display bound, escaped.
QString Shown(const QString &text) { return E(CutForDisplay(text)); }
QString A(const QString &text) { return HTMLEscapeAttribute(text); }

// The width of the screenshot's column.
constexpr int kPictureWidth = 160;

// Both arguments go in as finished HTML, so the caller escapes them. They are passed to one arg()
// call, which replaces both places in a single pass; a "%1" inside a value is left alone.
QString TextRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td nowrap>%1:</td><td>%2</td></tr>").arg(label, value);
}

// Labels may hold "&nbsp;" from the text table, so they are not escaped again.
QString IntRow(const QString &label, int value)
{
    return QStringLiteral("<tr><td>%1:</td><td align=\"right\">%2</td></tr>").arg(label).arg(value);
}

// Two decimals with a point in any locale: 3.456 shows as 3.46.
QString RealRow(const QString &label, double value)
{
    return QStringLiteral("<tr><td>%1:</td><td align=\"right\">%2</td></tr>")
        .arg(label, QString::number(value, 'f', 2));
}

// Takes plain text and escapes it here, unlike TextRow.
QString ValueRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td>%1:</td><td align=\"right\">%2</td></tr>").arg(label, Shown(value));
}

// The result is one table cell, so it has to be placed inside a row. `number` becomes the target
// of the section's link, and `title` and `rows` are inserted as they are.
QStringList Section(int number, const QString &title, const QStringList &rows)
{
    QStringList html;
    html << QStringLiteral("<td>")
         << QStringLiteral("<table class=\"summarydetails\"><thead><tr><th colspan=\"2\">%1</th></tr></thead><tbody>").arg(title)
         << rows
         << QStringLiteral("<tr><td class=\"last\" colspan=\"2\" align=\"right\"><a href=\"%1\">%2</a></td></tr>")
                .arg(number).arg(ProjectSummaryText("IDS_12"))
         << QStringLiteral("</tbody></table>") << QStringLiteral("</td>");
    return html;
}

// A link opens outside only for web addresses; anything else is shown as text.
QString SafeLink(const QString &url, const QString &caption)
{
    // An address written without a scheme parses with an empty one and so gets no link.
    const QString scheme = QUrl(url).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return E(caption);
    return QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>").arg(A(url), caption);
}

QString CellRow(const QString &content)
{
    return QStringLiteral("<tr><td valign=\"top\" colspan=\"2\">%1</td></tr>").arg(content);
}

} // namespace

QString BuildSummaryHTML(const TSummaryData &d, const QDate &today)
{
    // Stands in when there is no open project, so the code below can read `s` without null checks;
    // it has to live as long as that reference.
    const TSummary none;
    const TSummary &s = d.Summary ? *d.Summary : none;
    // A day number below 1 means no known age and gives a null date instead of being converted.
    const QDate siteAge = s.SiteAge < 1 ? QDate() : DayNumberToDateTime(s.SiteAge).date();
    QStringList html;
    // The picture is scaled to its column (pages are taken at 1600 x 1200), and the table takes
    // the pane's width, so that names and addresses keep their lines in a narrow pane.
    const QString picture = d.ScreenshotFile.isEmpty()
        ? QString()
        : QStringLiteral("<img src=\"%1\" width=\"%2\">").arg(A(QUrl::fromLocalFile(d.ScreenshotFile).toString())).arg(kPictureWidth);
    // The picture cell spans the first row and the four that may follow: title, address, file size
    // and file time.
    html << QStringLiteral("<table class=\"summarydetails\" width=\"100%\">")
         << QStringLiteral("<thead><tr><th colspan=\"3\">%1</th></tr></thead>").arg(ProjectSummaryText("IDS_31"))
         << QStringLiteral("<tr><td nowrap>%1:</td><td>%2</td><td width=\"%3\" rowspan=\"5\" valign=\"center\">%4</td></tr>")
                .arg(ProjectSummaryText("IDS_34"), E(d.FileName)).arg(kPictureWidth).arg(picture)
         << TextRow(ProjectSummaryText("IDS_36"), Shown(d.Title))
         << TextRow(ProjectSummaryText("sumURL"), SafeLink(d.URL, Shown(d.URL)));
    // Without the file there is no size or time to show, and both rows are left out.
    if (d.FileFound) {
        html << TextRow(ProjectSummaryText("IDS_42"), E(FormatFileSize(QString(), d.FileSize)))
             << TextRow(ProjectSummaryText("IDS_47"), E(QLocale().toString(d.FileModified, QLocale::ShortFormat)));
    }
    html << QStringLiteral("</table>") << QStringLiteral("<p></p>") << QStringLiteral("<table class=\"summarytable\">")
         << QStringLiteral("<tr>");

    // Numbered from 1, so the first entry reads "#1."; the caption shows the site root while the
    // link keeps the full address.
    QString competitors;
    for (int i = 0; i < s.Top10.size(); ++i)
        competitors += SafeLink(s.Top10[i], QStringLiteral("#%1.&nbsp;%2").arg(i + 1).arg(Shown(SiteRoot(s.Top10[i]))))
                       + QStringLiteral("<br />");
    QString ranks;
    for (const QString &line : s.TopRanks)
        ranks += Shown(line) + QStringLiteral("<br />");

    // Two table rows of three sections each. A section's first argument selects its command in
    // SummaryLinkCommand, so renumbering one here means changing the cases there.
    html << Section(1, ProjectSummaryText("IDS_17"), {IntRow(ProjectSummaryText("sumPageRank"), s.PageRank), RealRow(ProjectSummaryText("sumMozRank"), s.DomainMozRank),
                                     RealRow(ProjectSummaryText("sumDomainAuthority"), s.DomainAuthority), IntRow(ProjectSummaryText("sumAlexaRank"), s.AlexaRank),
                                     ValueRow(ProjectSummaryText("IDS_27"), SiteAgeToStr(siteAge, today))})
         << Section(2, ProjectSummaryText("IDS_28"), {IntRow(ProjectSummaryText("IDS_30"), s.HTMLErrors), IntRow(ProjectSummaryText("IDS_32"), s.BrokenLinks),
                                     ValueRow(ProjectSummaryText("sumSitemap"), s.Sitemap), ValueRow(ProjectSummaryText("sumRobots"), s.Robots),
                                     IntRow(ProjectSummaryText("IDS_38"), s.SEOErrors)})
         << Section(3, ProjectSummaryText("sumBacklinks"), {IntRow(ProjectSummaryText("IDS_41"), s.Backlinks), IntRow(ProjectSummaryText("IDS_43"), s.UniqueIPs),
                                           IntRow(ProjectSummaryText("IDS_45"), s.UniqueDomains), IntRow(ProjectSummaryText("IDS_83"), s.NoFollowLinks),
                                           RealRow(ProjectSummaryText("IDS_49"), s.AverageDomainAuthority)})
         << QStringLiteral("</tr>") << QStringLiteral("<tr>")
         << Section(4, ProjectSummaryText("IDS_52"), {CellRow(competitors)})
         << Section(5, ProjectSummaryText("IDS_55"), {CellRow(ranks)})
         << Section(6, ProjectSummaryText("IDS_58"), {IntRow(ProjectSummaryText("IDS_60"), s.TotalLinks), IntRow(ProjectSummaryText("IDS_62"), s.ExternalLinks),
                                     IntRow(ProjectSummaryText("IDS_64"), s.ExternalDomains)})
         << QStringLiteral("</tr>") << QStringLiteral("</table>");
    return html.join(QLatin1Char('\n'));
}

// A command link has to lie in the same folder as the summary page: with the page at "/p/summary",
// "/p/3" leaves "/p/" on both sides and gives BacklinksDetails, while "/q/3" gives None. The
// page's query and fragment are dropped before comparing but the target's are not, so "/p/3?x" is
// no command either.
TSummaryCommand SummaryLinkCommand(const QUrl &target, const QUrl &summaryPage)
{
    if (target.scheme() != summaryPage.scheme() || target.host() != summaryPage.host()
        || target.adjusted(QUrl::RemoveFilename) != summaryPage.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment))
        return TSummaryCommand::None;
    bool ok = false;
    const int section = target.fileName().toInt(&ok);
    // A name that is not a number becomes 0, and that ends in the default case like a number above
    // 6.
    switch (ok ? section : 0) {
    case 1:
    case 2:
    case 4: return TSummaryCommand::WebsiteAnalysis;
    case 3: return TSummaryCommand::BacklinksDetails;
    case 5: return TSummaryCommand::RankingQuery;
    case 6: return TSummaryCommand::CheckLinks;
    default: return TSummaryCommand::None;
    }
}

} // namespace qv
