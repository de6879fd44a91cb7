/*
 * Builds the HTML tables for one analysis item from its stored results. ItemAnalysisHTML puts the
 * rows together and calls the helpers for the recommendation and the competitors, and both kinds
 * of knowledge base link come from KnowledgeBaseLink. Text is encoded before it enters the markup,
 * since the row helpers insert what they receive unchanged.
 */
#include "qvItemAnalysis.h"

#include "qvAnalysisCatalogue.h"
#include "qvAnalysisSettings.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesKeywords.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"

#include <QSet>
#include <QStringList>

namespace qvAnalysis {

namespace {

constexpr int kCheckLinks = 0x102;

// Pages the knowledge bases do not have: decimal identifiers, with the letter of a
// recommendation case.
const QSet<QString> &MissingPages(int language)
{
    // Built once, on the first call, and then shared by later ones.
    static const QSet<QString> german{QStringLiteral("257a"), QStringLiteral("263"),   QStringLiteral("264"),
                                      QStringLiteral("1877a"), QStringLiteral("1877"), QStringLiteral("1876a"),
                                      QStringLiteral("1876"),  QStringLiteral("2148"), QStringLiteral("2248")};
    static const QSet<QString> international{
        QStringLiteral("257a"),  QStringLiteral("259a"),  QStringLiteral("263"),   QStringLiteral("264"),
        QStringLiteral("517a"),  QStringLiteral("518a"),  QStringLiteral("519a"),  QStringLiteral("1537a"),
        QStringLiteral("1538a"), QStringLiteral("1539a"), QStringLiteral("1540a"), QStringLiteral("1541a"),
        QStringLiteral("1857a"), QStringLiteral("1859a"), QStringLiteral("1816a"), QStringLiteral("1862a"),
        QStringLiteral("1826a"), QStringLiteral("1827a"), QStringLiteral("1877a"), QStringLiteral("1877"),
        QStringLiteral("1876a"), QStringLiteral("1876"),  QStringLiteral("2148"),  QStringLiteral("2248")};
    return language == 2 ? german : international;
}

QString NameCell(const QString &name) { return QStringLiteral("<td class=\"spalteName\">%1:</td>").arg(name); }

// Neither cell is encoded here: callers pass markup or text they have already encoded.
QString Row(const QString &name, const QString &html)
{
    return QStringLiteral("<tr>") + NameCell(name) + QStringLiteral("<td>%1</td></tr>").arg(html);
}

QString Link(const QString &address)
{
    // Both places take the same encoded address, so a quotation mark in it cannot end the href
    // attribute.
    return QStringLiteral("<a href=\"%1\" target=\"_blank\">%1</a>").arg(HTMLEncode(address));
}

QString RecommendationHTML(const TsviValueItem &item, const TQVProject *project, int language)
{
    // Encoded before any markup is added; encoding the finished string would turn the list and
    // link tags into visible text.
    QString html = HTMLEncode(item.GetRecommendation());
    if (item.GetID() == kCheckLinks && !item.GetExtraData().isEmpty()) {
        html += QStringLiteral("<ul>");
        // For this check the extra data holds one address per line. Splitting at the line feed and
        // removing the carriage return handles both line endings: "a\r\nb" gives the entries a and
        // b.
        const QStringList addresses = item.GetExtraData().split(QStringLiteral("\n"));
        for (QString address : addresses) {
            address.remove(u'\r');
            html += QStringLiteral("<li>%1</li>").arg(XMLEncode(address));
        }
        html += QStringLiteral("</ul>");
    }
    // The link appears only if the project asks for it, the item is not optimized and a
    // recommendation case is set. Without a project it is left out.
    if (project && project->GetElementRecommendationLink() && item.GetOptimizationStatus() == osNotoptimized
        && item.GetRecCase() > 0) {
        const QString link = KnowledgeBaseLink(item.GetID(), item.GetRecCase(), language);
        if (!link.isEmpty())
            html += QStringLiteral(" %1:&nbsp;").arg(AnalysisText("IDS_106M")) + Link(link);
    }
    return html;
}

// Lists the item's value and finding for each competitor, in the order of the item's top 10
// entries.
QStringList CompetitorsHTML(const TsviValueItem &item, const TQVProject &project)
{
    const QStringList keywords = project.AllKeywords();
    QStringList lines{
        QStringLiteral("<h5>%1:</h5>").arg(AnalysisText("IDS_156")),
        QStringLiteral("<table class=\"top10compTable\"><thead>"),
        QStringLiteral("<th width=\"10\" align=\"right\" valign=\"top\">%1</th>"
                       "<th width=\"40\" align=\"right\" valign=\"top\">%2</th>"
                       "<th align=\"left\" valign=\"top\" width=\"100&#37;\">%3</th>")
            .arg(AnalysisText("IDS_167"), AnalysisText("IDS_36"), AnalysisText("IDS_100")),
        QStringLiteral("</thead><tbody>")};
    const TTop10Items *pages = project.GetTop10Items();
    int i = 0;
    for (const TsviValueItem *entry : *item.GetTop10Items()) {
        // Page 0 is the start page, so entry 0 belongs to page 1 and shows as number 1 with the
        // anchor #C1. If there are fewer pages than entries, the title stays empty.
        const QString url = i + 1 < pages->Count() ? pages->GetItem(i + 1)->GetURL() : QString();
        // The second, fourth and further even-numbered rows get the class "odd", as i counts from
        // 0. One arg call fills all four places at once, so a "%1" inside an address or finding is
        // not taken for a placeholder.
        lines << (i % 2 == 1 ? QStringLiteral("<tr class=\"odd\">") : QStringLiteral("<tr>"))
                     + QStringLiteral("<td align=\"right\" valign=\"top\"><a href=\"#C%1\" title=\"%2\">"
                                      "<div class=\"zahlen\">%1</div></a></td>"
                                      "<td align=\"right\" valign=\"top\">%3&nbsp;%</td><td valign=\"top\">%4</td></tr>")
                           .arg(QString::number(i + 1), HTMLEncode(url), QString::number(entry->GetValue()),
                                HighlightKeywords(entry->GetData(), keywords));
        ++i;
    }
    lines << QStringLiteral("</tbody></table>");
    return lines;
}

} // namespace

QString KnowledgeBaseLink(int id, int recCase, int language)
{
    QString page = QString::number(id);
    // For id 257, case 1 gives "257a" and case 2 "257b"; case 0 leaves "257". After z the letters
    // start again, so case 27 is a once more and the result stays a single letter.
    if (recCase > 0)
        page += QChar(u'a' + (recCase - 1) % 26);
    // Checked with the letter attached, so a check's own page can exist while the page of one of
    // its cases does not.
    if (MissingPages(language).contains(page))
        return {};
    const TAnalysisSettings settings = ReadAnalysisSettings();
    const QString host = language == 2 ? settings.KnowledgeBaseServerGerman : settings.KnowledgeBaseServer;
    return host + QStringLiteral("/doku.php?id=") + page;
}

// An item that has not run gets only description, importance and, if wanted, the knowledge base
// link; findings, value and recommendation need a ready item. The project may be null, which also
// leaves out links, keyword marking and competitors.
QString ItemAnalysisHTML(const TsviValueItem &item, const TQVProject *project, int language)
{
    const bool ready = item.GetReady();
    const bool descriptionLink = project && project->GetElementDescriptionLink();
    const QString rowStart = !ready || item.Disabled ? QStringLiteral("<tr class=\"disabled\">") : QStringLiteral("<tr>");
    const QString description = HTMLEncode(item.GetDescription());

    QStringList lines{QStringLiteral("<table class=\"datatbl\"><tbody>")};
    if (ready) {
        // The status picture spans the rows beside it: description, importance, finding, value and
        // recommendation make 5, and the knowledge base link is the sixth.
        lines << QStringLiteral("<tr>") + NameCell(AnalysisText("IDS_32"))
                     + QStringLiteral("<td>%1</td><td width=\"48\" rowspan=\"%2\" align=\"center\" valign=\"middle\">"
                                      "<img src=\"%3\"></td></tr>")
                           .arg(description, QString::number(descriptionLink ? 6 : 5),
                                StatusIconName(item.GetOptimizationStatus(), item.GetValue()));
    } else {
        lines << rowStart + NameCell(AnalysisText("IDS_32")) + QStringLiteral("<td>%1</td></tr>").arg(description);
    }
    lines << rowStart + NameCell(AnalysisText("IDS_94"))
                 + QStringLiteral("<td>%1</td></tr>").arg(HTMLEncode(ImportanceName(item.GetImportance())));
    if (ready) {
        // The keyword marking encodes the finding itself: page titles and service answers
        // show as text, never as markup.
        const QStringList keywords = project ? project->AllKeywords() : QStringList();
        lines << Row(AnalysisText("IDS_100"), HighlightKeywords(item.GetData(), keywords))
              << Row(AnalysisText("IDS_36"), QStringLiteral("%1 %").arg(item.GetValue()))
              << Row(AnalysisText("IDS_106"), RecommendationHTML(item, project, language));
    }
    if (descriptionLink) {
        // Case 0 asks for the page of the check itself, unlike the link inside the recommendation.
        const QString link = KnowledgeBaseLink(item.GetID(), 0, language);
        if (!link.isEmpty())
            lines << rowStart + NameCell(AnalysisText("IDS_106MM")) + QStringLiteral("<td>%1</td></tr>").arg(Link(link));
    }
    lines << QStringLiteral("</tbody></table>");
    // The project is tested first because CompetitorsHTML takes it by reference.
    if (project && project->GetIncludeCompetitorsDetails() && item.GetTop10Items()->Count() > 0)
        lines << CompetitorsHTML(item, *project);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace qvAnalysis
