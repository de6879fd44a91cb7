#include "qvNavigation.h"

#include "app/qvViewRegistry.h"

namespace qv {

const QList<NavGroup> &NavigationTable()
{
    static const QList<NavGroup> table = {
        {0, "IDS_67", {{0, "IDS_68"}, {1, "IDS_70"}}},
        {1, "IDS_71", {{0, "IDS_72"}, {1, "IDS_73"}, {2, "IDS_74"}}},
        {2, "IDS_75", {{0, "IDS_77"}, {1, "IDS_78"}, {2, "IDS_79"}, {3, "IDS_80"}}},
        {3, "IDS_81", {{0, "IDS_82"}}},
        {4, "IDS_84", {{1, "IDS_85"}, {0, "IDS_86"}}},
        {5, "IDS_87", {{0, "IDS_88"}, {1, "IDS_89"}}},
        {6, "IDS_90", {{1, "IDS_91"}, {0, "IDS_92"}, {2, "IDS_93"}, {3, "IDS_94"}, {4, "IDS_95"},
                       {5, "IDS_96"}, {6, "IDS_97"}, {7, "IDS_98"}, {8, "IDS_99"}, {9, "IDS_100"},
                       {10, "IDS_101"}, {11, "IDS_102"}, {12, "IDS_103"}, {13, "IDS_104"}}},
        {7, "IDS_105", {{0, "IDS_106"}}},
    };
    return table;
}

QString WindowIdOf(int section, int view)
{
    switch (section) {
    case 0:
        return view == 0 ? kViewProjects : view == 1 ? kViewTemplates : QString();
    case 1:
        return view == 0 ? kViewAnalysis : view == 1 ? kViewOptimization : view == 2 ? kViewRating : QString();
    case 2: return kViewAnalyzer;
    case 3: return kViewKeywordManager;
    case 4: return kViewBackLinks;
    case 5: return kViewRanking;
    case 6:
        switch (view) {
        case 0: case 1: case 7: case 8: return kViewSiteChecker; // one window for four tools
        case 2: return kViewWebsiteScanner;
        case 3: return kViewWebRobot;
        case 4: return kViewPageRankCalc;
        case 5: return kViewSiteMap;
        case 6: return kViewRobotsEditor;
        case 9: return kViewMetaTagGenerator;
        case 10: case 11: return kViewSubmission;
        case 12: return kViewDuplicateFinder;
        case 13: return kViewSocialBookmarks;
        default: return QString();
        }
    case 7: return kViewGeneralReport;
    default: return QString();
    }
}

QString NavCaptionKey(const NavCommand &command)
{
    for (const NavGroup &group : NavigationTable())
        if (group.section == command.section)
            for (const NavItem &item : group.items)
                if (item.view == command.view)
                    return QString::fromLatin1(item.key);
    return QString::fromLatin1(command.name);
}

const QList<NavCommand> &NavigationCommands()
{
    static const QList<NavCommand> commands = {
        {"acProjects", 0, 0, true}, {"acTemplates", 0, 1, true}, {"acCheckList", 0, 2, true},
        {"acWebsiteAnalysis", 1, 0, true}, {"acAnalysisReport", 1, 1, true}, {"acReportRating", 1, 2, true},
        {"acSEOAnalyzer", 2, 0, true}, {"acSEOAnalysReport", 2, 1, true}, {"acSEOCompare", 2, 2, true},
        {"acSEOTop10Compare", 2, 3, true},
        {"acKeywordList", 3, 0, true}, {"acKeywordTools", 3, 1, false},
        {"acBacklinksSummary", 4, 0, true}, {"acBacklinksDetails", 4, 1, true},
        {"acRankingQuery", 5, 0, true}, {"acRankingStatus", 5, 1, true},
        {"acRankingAnalysis", 5, 2, true}, {"acRankingOptimization", 5, 3, true},
        {"acCheckLinks", 6, 0, true}, {"acCheckHTML", 6, 1, true}, {"acToolsScanner", 6, 2, true},
        {"acToolsSpiderSimulator", 6, 3, true}, {"acToolsPageRankCalculator", 6, 4, true},
        {"acToolsSiteMap", 6, 5, true}, {"acToolsRobots", 6, 6, true}, {"acCheckLoadTime", 6, 7, true},
        {"acCheckShrinker", 6, 8, true}, {"acToolsMetatags", 6, 9, true},
        {"acSubmissionAuto", 6, 10, true}, {"acSubmissionManual", 6, 11, true},
        {"acToolsDuplicateFinder", 6, 12, true}, {"acSocialBookmarks", 6, 13, true},
        {"acReportGeneral", 7, 0, true},
    };
    return commands;
}

} // namespace qv
