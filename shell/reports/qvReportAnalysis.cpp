// The complete analysis report, the competitors it shows, and the stand-ins for the views
// that feed it until they register.

#include "qvReportBuilders.h"
#include "qvReportViewTools.h"

#include "app/qvAnalysisProvider.h"
#include "app/qvBaseForm.h"
#include "app/qvReportSources.h"
#include "app/qvViewRegistry.h"
#include "data/qvSharedTexts.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "web/ThisAndThatText.h"

#include <QFileInfo>
#include <QLocale>

namespace qv {

using namespace reports_p;

namespace {

// Describes a check from its own values when no other catalogue is installed. It holds no state,
// so one shared instance serves all reports.
class TDefaultCatalogue : public IAnalysisCatalogue {
public:
    void InitializeItem(TsviValueItem *) override {}

    QString GetItemAnalysis(TsviValueItem *item) override
    {
        // Stays empty for a status outside the four cases, which leaves an empty cell in the
        // table.
        QString status;
        switch (item->GetOptimizationStatus()) {
        case osUnknown: status = strsUnknown; break;
        case osOptimized: status = strsOptimized; break;
        case osNotoptimized: status = strsNotoptimized; break;
        case osExcluded: status = strsExcluded; break;
        }
        QStringList lines;
        // The item's texts are encoded because they may contain markup characters; the plain
        // number needs no encoding.
        lines << QStringLiteral("<table class=\"datatbl\">")
              << SummaryRow(T("IDS_32"), HTMLEncode(status))
              << SummaryRow(T("IDS_13"), HTMLEncode(item->GetDescription()))
              << SummaryRow(T("colValue"), QString::number(item->GetValue()))
              << SummaryRow(T("colRecommendation"), HTMLEncode(item->GetRecommendation())) << QStringLiteral("</table>");
        return lines.join(QStringLiteral("\r\n"));
    }

    QString GroupIndexToCategory(int index) override
    {
        // Index 3 looks up "Category3"; an index outside 1 to 5 gives an empty name. The temporary
        // byte array lives until the full expression ends, long enough for T to read it.
        return index >= 1 && index <= 5 ? T(QStringLiteral("Category%1").arg(index).toLatin1().constData()) : QString();
    }
};

// Hides nothing and names no report file, so a report built with it shows all checks marked for
// inclusion and leaves out the history chart.
class TDefaultOptimization : public IOptimizationReport {
public:
    bool IsFiltered(const TsviValueItem *) override { return false; }
    bool IsFiltered(const TTop10Item *) override { return false; }
    QString ReportFileName() const override { return {}; }
};

// The text goes in as it is, so callers must encode it first. All three values are filled in by
// one arg call, so a "%1" within a title is not taken for a placeholder.
QString AnchorHeading(const char *tag, const QString &anchor, const QString &text)
{
    return QStringLiteral("<a name=\"%1\"></a><%2>%3</%2>").arg(anchor, QLatin1String(tag), text);
}

// The competitors from position 1 on that the filter shows, with their positions.
QList<std::pair<int, TTop10Item *>> ShownCompetitors(TQVProject *project, IOptimizationReport &filter)
{
    // The position is kept beside the item because anchors and picture files are named after it.
    // With position 2 filtered out, the list holds 1 and 3, not 1 and 2.
    QList<std::pair<int, TTop10Item *>> shown;
    TTop10Items *tops = project->GetTop10Items();
    for (int i = 1; tops && i < tops->Count(); ++i)
        if (!filter.IsFiltered(tops->GetItem(i)))
            shown.append({i, tops->GetItem(i)});
    return shown;
}

// The checks of one group that the report shows.
QList<TsviValueItem *> ShownChecks(const TsviValueItem *group, IOptimizationReport &filter)
{
    // A check must be marked for the report and also pass the filter. The contents and the body
    // both use this list, so their links and anchors cover the same checks.
    QList<TsviValueItem *> shown;
    for (TsviValueItem *check : *group->GetSubItems())
        if (check->GetIncludeInReport() && !filter.IsFiltered(check))
            shown.append(check);
    return shown;
}

QList<TsviValueItem *> ReportGroups(TQVProject *project)
{
    // The pointers still belong to the analysis and are valid only as long as it is. Without an
    // analysis the list is empty, and the loops over it write nothing.
    QList<TsviValueItem *> groups;
    if (const TSiteAnalysisItem *analysis = project->AnalysisItem())
        for (TsviValueItem *group : *analysis->GetItems())
            if (group->GetIncludeInReport())
                groups.append(group);
    return groups;
}

// Each group opens a list of its checks and each category a list inside it; both are closed
// where they end, so the contents stay well nested.
void TableOfContents(TReportText &lines, TQVProject *project, const TReportSources &s)
{
    // Carried over from one group to the next, just as in AnalysisBody. Both must see a change of
    // category at the same checks, or a "#group" link would have no anchor to go to.
    int lastGroupIndex = 0;
    for (const TsviValueItem *group : ReportGroups(project)) {
        const QList<TsviValueItem *> checks = ShownChecks(group, *s.Optimization);
        // A group without shown checks gets no entry here and no heading in the body, so no link
        // leads nowhere.
        if (checks.isEmpty())
            continue;
        lines << QStringLiteral("<li><a href=\"#item%1\">%2</a></li>").arg(group->GetID()).arg(HTMLEncode(group->GetTitle()))
              << QStringLiteral("<ul>");
        // Starts anew for each group, because a category list must close before the list of its
        // group does. Checks of categories 1, 1, 2 give one list with two entries, its end, then a
        // second list with one.
        bool categoryOpen = false;
        for (const TsviValueItem *check : checks) {
            if (check->GetGroupIndex() != lastGroupIndex) {
                if (categoryOpen)
                    lines << QStringLiteral("</ul>");
                lastGroupIndex = check->GetGroupIndex();
                lines << QStringLiteral("<li><a href=\"#group%1\">%2</a></li>")
                             .arg(lastGroupIndex)
                             .arg(HTMLEncode(s.Catalogue->GroupIndexToCategory(lastGroupIndex)))
                      << QStringLiteral("<ul>");
                categoryOpen = true;
            }
            lines << QStringLiteral("<li><a href=\"#item%1\">%2</a></li>").arg(check->GetID()).arg(HTMLEncode(check->GetTitle()));
        }
        if (categoryOpen)
            lines << QStringLiteral("</ul>");
        lines << QStringLiteral("</ul>");
    }
}

// The picture's tag; nothing for a picture that is not there.
QString ImageTag(const QString &source)
{
    return source.isEmpty() ? QString() : QStringLiteral("<img src=\"%1\">").arg(HTMLEncode(source));
}

void CompetitorsSummary(TReportText &lines, TQVProject *project, const QList<std::pair<int, TTop10Item *>> &shown)
{
    // The table of contents tests the same list, so its link and this heading appear or stay away
    // together.
    if (shown.isEmpty())
        return;
    const QString dataFolder = GetProjectDataFolder(project);
    lines << AnchorHeading("h2", QStringLiteral("Top10Competitors"), T("IDS_25")) << QStringLiteral("<table class=\"top10table\">");
    // Counts the rows shown, while position is the place among all competitors. If position 2 is
    // filtered out, the competitor at 3 is numbered 2 in the table but keeps the anchor C3 and the
    // picture top_3.jpg.
    int number = 0;
    for (const auto &[position, item] : shown) {
        // Encoded once and used twice through %3, as the link's target and as its visible text.
        const QString url = HTMLEncode(item->GetURL());
        const QString text =
            QStringLiteral("<a name=\"C%1\"></a><p><span class=\"hervorhebung\">%2: </span><a href=\"%3\" target=\"_blank\">%3</a></p>"
                           "<p><span class=\"hervorhebung\">%4:</span> %5</p><p><span class=\"hervorhebung\">%6:</span> %7</p>")
                .arg(QString::number(position), T("IDS_30"), url, T("IDS_11"), HTMLEncode(item->GetTitle()), T("IDS_13"),
                     HTMLEncode(item->GetDescription()));
        const QString name = QStringLiteral("top_%1.jpg").arg(position);
        // An empty result makes ImageTag return nothing, so the row keeps its third cell without a
        // picture.
        const QString screenshot = PictureBesideReport(dataFolder + QStringLiteral("Analysis/") + name, name);
        lines << (position % 2 == 1 ? QStringLiteral("<tr class=\"odd\">") : QStringLiteral("<tr>"))
              << QStringLiteral("<td class=\"topzahlen\">%1</td><td align=\"left\" valign=\"middle\">%2</td>"
                                "<td valign=\"center\">%3</td></tr>")
                     .arg(QString::number(++number), text, ImageTag(screenshot));
    }
    lines << QStringLiteral("</table>");
}

// An analysis stopped before any check ran rates nothing: a 0 % (or what a rebuild valued)
// would read as a result.
QString RatingText(const TSiteAnalysisItem *analysis)
{
    if (!analysis || !analysis->HasRating())
        return T("RatingNotAvailable");
    // The user's locale sets the decimal sign, always with two decimals: 87.5 reads "87.50 %" in
    // English.
    return QLocale().toString(analysis->GetRating(), 'f', 2) + QStringLiteral(" %");
}

void AnalysisBody(TReportText &lines, TQVProject *project, const TReportSources &s)
{
    // Must follow the same rule as in TableOfContents, starting at 0 and not reset between groups.
    // A category heading is written only where the index changes.
    int lastGroupIndex = 0;
    for (const TsviValueItem *group : ReportGroups(project)) {
        const QList<TsviValueItem *> checks = ShownChecks(group, *s.Optimization);
        if (checks.isEmpty())
            continue;
        lines << AnchorHeading("h2", QStringLiteral("item%1").arg(group->GetID()), HTMLEncode(group->GetTitle()))
              << QStringLiteral("<p>%1</p>").arg(HTMLEncode(group->GetDescription()));
        for (TsviValueItem *check : checks) {
            // The grey span opens and closes within one pass of the loop, so it never spreads to
            // the next check.
            if (check->Disabled)
                lines << QStringLiteral("<span style=\"color: #888;\">");
            if (check->GetGroupIndex() != lastGroupIndex) {
                lastGroupIndex = check->GetGroupIndex();
                lines << AnchorHeading("h3", QStringLiteral("group%1").arg(lastGroupIndex),
                                       HTMLEncode(s.Catalogue->GroupIndexToCategory(lastGroupIndex)));
            }
            // GetItemAnalysis returns finished HTML and is added as it is; encoding it here would
            // show its tags as text.
            lines << AnchorHeading("h4", QStringLiteral("item%1").arg(check->GetID()), HTMLEncode(check->GetTitle()))
                  << s.Catalogue->GetItemAnalysis(check);
            if (check->Disabled)
                lines << QStringLiteral("</span>");
        }
    }
}

} // namespace

IAnalysisCatalogue &DefaultCatalogue()
{
    // Built on first use and kept until the program ends, so the pointers WithDefaults hands out
    // stay valid.
    static TDefaultCatalogue catalogue;
    return catalogue;
}

IAnalysisCatalogue *InstalledCatalogue()
{
    // A catalogue set directly goes before one found through the view registry. The result is null
    // when neither exists, and WithDefaults then fills the gap.
    IAnalysisCatalogue *catalogue = AnalysisCatalogue();
    return catalogue ? catalogue : FindViewAs<IAnalysisCatalogue>(kViewAnalysis);
}

IOptimizationReport &DefaultOptimization()
{
    static TDefaultOptimization optimization;
    return optimization;
}

// Takes a snapshot of the views found now; a source without a view stays null. Pass the result
// through WithDefaults before using its catalogue or filter.
TReportSources TReportSources::FromViews()
{
    TReportSources sources;
    sources.Catalogue = InstalledCatalogue();
    sources.Optimization = FindViewAs<IOptimizationReport>(kViewOptimization);
    sources.Ranking = FindViewAs<IRankingQuery>(kViewRanking);
    return sources;
}

TReportSources WithDefaults(TReportSources sources)
{
    // Works on a copy, so the caller's sources keep their nulls. Ranking gets no default and may
    // still be null afterwards.
    if (!sources.Catalogue)
        sources.Catalogue = &DefaultCatalogue();
    if (!sources.Optimization)
        sources.Optimization = &DefaultOptimization();
    return sources;
}

void LoadCompetitors(TQVProject *project)
{
    TTop10Items *tops = project->GetTop10Items();
    // Position 0 is not treated as a competitor, so a list with a single entry has nothing to
    // load.
    if (!tops || tops->Count() < 2)
        return;
    const QString folder = GetProjectDataFolder(project) + QStringLiteral("Analysis/");
    // Items already loaded keep what they hold. The others are read from the file of their
    // position, so the item at 3 comes from top_3.html.
    for (int i = 1; i < tops->Count(); ++i)
        if (TTop10Item *item = tops->GetItem(i); !item->GetLoaded())
            item->LoadFromFile(folder + QStringLiteral("top_%1.html").arg(i));
}

// Builds the report from top to bottom as UTF-8 HTML: summary, history chart, contents,
// competitors and the checks. The chart, contents and competitors depend on the project's
// settings.
QByteArray BuildAnalysisTable2(TQVProject *project, const TReportSources &sources)
{
    // Holds the wait cursor for the whole build and gives it back when the function is left,
    // whichever way that happens.
    const TWaitCursor busy;
    return Guarded([&] {
        // Must stay ahead of the first use of project, which is dereferenced two lines further on.
        Required(project);
        const TReportSources s = WithDefaults(sources);
        const TSiteAnalysisItem *analysis = project->AnalysisItem();
        TReportText lines;
        lines << QStringLiteral("<h1>%1</h1>").arg(T("IDS_2"));
        // Only adds a notice; the build goes on. RatingText and ReportGroups both cope with a null
        // analysis.
        if (!analysis || analysis->GetStatus() == visPending)
            lines << QStringLiteral("<p>") + T("IDS_5") + QStringLiteral("</p>");
        // Has to run before the competitors are written, since their titles and descriptions are
        // printed from the loaded items.
        LoadCompetitors(project);
        lines << Heading("IDS_4") << QStringLiteral("<table class=\"summary\" >") << ProjectDetailsBlock(project, 8, true)
              << QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>")
                     .arg(T("CurrentRating"), RatingText(analysis))
              << QStringLiteral("</table>");

        const QString reportFile = s.Optimization->ReportFileName();
        if (project->GetIncludeHistoryChart() && !reportFile.isEmpty()) {
            // The chart is looked for beside the report under the same name. Only the last suffix
            // is replaced: "site.v2.html" leads to "site.v2.png".
            const QFileInfo info(reportFile);
            const QString chart = PictureBesideReport(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".png"),
                                                      QStringLiteral("chart.png"));
            if (!chart.isEmpty())
                lines << Heading("RatingHistory")
                      << QStringLiteral("<img src=\"%1\" alt=\"%2\" />").arg(HTMLEncode(chart), T("RatingHistoryChart"));
        }

        // Decided once for the contents and the summary. When the project leaves the summary out,
        // the empty list suppresses both the link and the section.
        const QList<std::pair<int, TTop10Item *>> competitors =
            project->GetIncludeCompetitorsSummary() ? ShownCompetitors(project, *s.Optimization)
                                                    : QList<std::pair<int, TTop10Item *>>();
        if (project->GetIncludeTOC()) {
            lines << AnchorHeading("h2", QStringLiteral("TOC"), T("IDS_22")) << QStringLiteral("<ol>");
            if (!competitors.isEmpty())
                lines << QStringLiteral("<li><a href=\"#Top10Competitors\">%1</a></li>").arg(T("IDS_25"));
            // Adds its entries to the ordered list opened above, after the competitors, in the
            // order the body follows.
            TableOfContents(lines, project, s);
            lines << QStringLiteral("</ol>");
        }
        lines << QStringLiteral("<div id=\"report_content\">");
        CompetitorsSummary(lines, project, competitors);
        AnalysisBody(lines, project, s);
        lines << QStringLiteral("</div>");
        return lines.ToUtf8();
    });
}

} // namespace qv
