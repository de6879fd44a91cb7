/*
 * Turns analysed site value projects into the HTML body lines of the rating report and the compare
 * report, and formats the figures, dates and notice that go with them. The builders only read the
 * projects and return the lines; the caller stores them and has the page generated around them.
 * Wording comes from the text table by key, while titles, descriptions, data and addresses pass
 * through HTMLEncode before they enter the markup. The compare report keeps the order of the array
 * it gets, so SortByRating has to run before it.
 */
#include "qvRatingReport.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "web/ThisAndThatText.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <utility>

namespace qvRating {

namespace {

// The group pictures in group order.
const char *const kGroupImages[] = {"siterank.png", "sitepop.png", "tecanalysis.png", "bookmarks.png"};

QString RatingReportText(const char *key) { return qv::qvText(QStringLiteral("qvRating"), QString::fromLatin1(key)); }

QString Formatted(const char *key, const QStringList &args) { return qv::FormatText(RatingReportText(key), args); }

QString RankLine(const TsviProject &project)
{
    // A failed project gets a text in place of the rank, so its rank and total are not printed as
    // if they were results.
    if (project.GetFailed())
        return Formatted("IDS_16", {RatingReportText("IDS_17")});
    return Formatted("IDS_18", {QString::number(project.GetRank()), QString::number(project.GetTotal())});
}

QString Cell(const QString &text) { return QStringLiteral("<td>%1</td>").arg(text); }

// Appends one complete block: the two div elements and the table opened here are closed by the
// last lines, so blocks can follow each other. The rows have four columns, which the total row
// fills with a span of three plus the figure.
void AddGroup(QStringList &lines, const TsviProject &project, const TsviValueItemX &group, const char *image)
{
    lines << QStringLiteral("<div class=\"cleartable\">")
          << QStringLiteral("<h2>%1: %2</h2>").arg(HTMLEncode(group.GetTitle()), HTMLEncode(group.GetDescription()))
          << QStringLiteral("<img src=\"%1\" width=\"125\" height=\"125\" class=\"floatleft\" />").arg(QLatin1String(image))
          << QStringLiteral("<div class=\"tbl\">") << QStringLiteral("<table width=\"100%\"><thead><tr>");
    for (const char *key : {"IDS_30", "IDS_32", "IDS_34"})
        lines << QStringLiteral("<td class=title-cell>%1</td>").arg(RatingReportText(key));
    lines << QStringLiteral("<td class=title-cell align=\"right\">%1</td>").arg(RatingReportText("IDS_36"))
          << QStringLiteral("</tr></thead>");
    const TsviValueItemXs &factors = *group.GetSubItems();
    for (int i = 0; i < factors.Count(); ++i) {
        const TsviValueItemX &factor = *factors.GetItem(i);
        // The first figure is the factor's value on the project's index, the one in brackets the
        // factor's own index, as in "3.20 (64.00 %)". A failed factor shows a text instead of a
        // misleading zero.
        const QString value = factor.GetFailed() ? RatingReportText("IDS_38")
                                                 : PercentText(project.ValueIndex(factor.GetValue()))
                                                       + QStringLiteral("&nbsp;(") + PercentText(factor.ValueIndex())
                                                       + QStringLiteral("&nbsp;%)");
        // All four texts go into one arg() call, which replaces the marks in a single pass. With
        // chained calls, a "%2" inside a site's title would be taken for a place mark.
        lines << QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td></tr>")
                     .arg(HTMLEncode(factor.GetTitle()), HTMLEncode(factor.GetDescription()),
                          HTMLEncode(factor.GetData()), value);
    }
    lines << QStringLiteral("<tr><td colspan=\"3\"><strong>%1</strong></td><td align=\"right\"><strong>%2</strong></td></tr>")
                 .arg(RatingReportText("IDS_43"), PercentText(project.ValueIndex(group.GetValue())))
          << QStringLiteral("</table></div></div>");
}

} // namespace

QString PercentText(double percent)
{
    // Two decimals in the user's locale, without a percent sign: 7.5 gives "7.50" in English and
    // "7,50" in German.
    return QLocale().toString(percent, 'f', 2);
}

QString LastUpdatedText(double lastUpdated)
{
    if (lastUpdated <= 1) // day 1 is 31 December 1899
        return QStringLiteral("N/A");
    return QLocale().toString(qv::DayNumberToDateTime(lastUpdated), QLocale::ShortFormat);
}

QStringList BuildRatingReport(const TsviProject &project, const QString &topListLink)
{
    QStringList lines;
    lines << Formatted("IDS_6", {HTMLEncode(project.GetURL())}) << QStringLiteral("<div class=\"cleartable\">")
          << QStringLiteral("<table width=\"100%\">") << QStringLiteral("<tr><td width=\"99%\"><p class=\"sm\">")
          << Formatted("IDS_14", {PercentText(project.ValueIndex())}) << QStringLiteral("</p><p class=\"sm\">")
          << RankLine(project) << QStringLiteral("</p><p>")
          << Formatted("IDS_19", {LastUpdatedText(project.GetLastUpdated())})
          << Formatted("IDS_9", {HTMLEncode(topListLink)}) << QStringLiteral("</td><td width=\"1%\">")
          << QStringLiteral("<img src=\"svi_index.jpg\" width=\"100\" height=\"91\" />")
          << QStringLiteral("</td></tr></table></div>");
    const TsviValueItemXs &groups = *project.GetValues();
    // Pictures are matched to groups by position, so kGroupImages must follow the group order. The
    // second bound keeps the index inside the picture list, and a group beyond it is not printed.
    for (int i = 0; i < groups.Count() && i < int(std::size(kGroupImages)); ++i)
        AddGroup(lines, project, *groups.GetItem(i), kGroupImages[i]);
    return lines;
}

QStringList BuildCompareReport(const TsviProjectsArray &projects)
{
    QStringList lines;
    lines << QStringLiteral("<h1>%1</h1>").arg(RatingReportText("IDS_Compare")) << QStringLiteral("<div class=\"cleartable\">")
          << QStringLiteral("<table width=\"100%\">");
    for (int n = 0; n < projects.size(); ++n) {
        const TsviProject &site = *projects[n];
        const QString url = HTMLEncode(site.GetURL());
        lines << QStringLiteral("<tr>") << QStringLiteral("<td width=\"1%\"><p class=\"plz\">%1</p></td>").arg(n + 1)
              << QStringLiteral("<td width=\"99%\"><p class=\"sm\">")
              << QStringLiteral("<a href=\"%1\" target=\"_blank\">%1</a>").arg(url) << QStringLiteral("</p><p class=\"sm\">")
              << Formatted("IDS_14", {PercentText(site.ValueIndex())}) << QStringLiteral("</p><p class=\"sm\">")
              << RankLine(site) << QStringLiteral("</p>") << QStringLiteral("</td></tr>");
    }
    lines << QStringLiteral("</table></div>") << QStringLiteral("<div>")
          << QStringLiteral("<table class=\"top10compTable\"><thead><tr>")
          << QStringLiteral("<td class=\"title-cell\">%1</td>").arg(RatingReportText("IDS_30"));
    for (const TsviProject *site : projects)
        lines << QStringLiteral("<td class=title-cell>%1</td>").arg(HTMLEncode(site->GetURL()));
    lines << QStringLiteral("</tr></thead>") << QStringLiteral("<tbody>");
    if (!projects.isEmpty()) {
        // The first site supplies the rows, and the groups of every site are found by name rather
        // than by position. A site lacking a group is counted with the value 0, which keeps the
        // columns aligned.
        const TsviValueItemXs &groups = *projects.first()->GetValues();
        for (int g = 0; g < groups.Count(); ++g) {
            const QString name = groups.GetItem(g)->GetName();
            lines << QStringLiteral("<tr>") << Cell(HTMLEncode(groups.GetItem(g)->GetTitle()));
            for (const TsviProject *site : projects) {
                const TsviValueItemX *group = site->FindItem(name);
                lines << Cell(PercentText(site->ValueIndex(group ? group->GetValue() : 0)));
            }
            lines << QStringLiteral("</tr>");
        }
    }
    lines << QStringLiteral("<tr>") << QStringLiteral("<td><strong>%1</strong></td>").arg(RatingReportText("IDS_119"));
    for (const TsviProject *site : projects)
        lines << QStringLiteral("<td><strong>%1</strong></td>").arg(PercentText(site->ValueIndex()));
    lines << QStringLiteral("</tr>") << QStringLiteral("</tbody>") << QStringLiteral("</table>") << QStringLiteral("</div>");
    return lines;
}

void SortByRating(TsviProjectsArray &projects)
{
    // Swaps only when the later site is strictly better, so equal ratings keep their order. A
    // missing position is skipped, which lets two sites pass through the same steps.
    const auto order = [&projects](int first, int second) {
        if (second < projects.size() && projects[second]->ValueIndex() > projects[first]->ValueIndex())
            std::swap(projects[first], projects[second]);
    };
    // Three steps sort at most three sites, best first: 20, 50, 80 becomes 50, 20, 80, then 50,
    // 80, 20, then 80, 50, 20.
    order(0, 1);
    order(1, 2);
    order(0, 1);
}

QString ReanalysisNotice(const TsviProject &project, double now)
{
    // An empty result tells the caller to show no notice.
    if (!IsSiteValueFresh(project.GetLastUpdated(), now))
        return {};
    // Just short of a day, so that the time shown never reads 24 hours.
    const double remaining = std::max(0.0, project.GetLastUpdated() + 0.999 - now);
    // The remaining part of a day becomes a time of day for formatting. Updated at 100.0 and now
    // 100.25 leaves 0.749 days, or 17:58:33; a full day would wrap round to 00:00.
    const QTime left = QTime(0, 0).addMSecs(int(remaining * 86400000.0));
    return Formatted("IDS_134", {project.GetURL(), left.toString(RatingReportText("IDS_135"))});
}

} // namespace qvRating
