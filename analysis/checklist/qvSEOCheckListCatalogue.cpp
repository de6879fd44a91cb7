/*
 * Keeps the steps and tasks of the check list as two constant tables of text keys and fills a
 * TSEOComponents from them. BuildCatalogue first makes one component per step entry, then hangs
 * each task under the component at its step's position, so the order of the tables is the order of
 * the result. Texts are looked up at the moment of the call, so what is already built keeps its
 * language until BuildCatalogue runs again.
 */
#include "qvSEOCheckListCatalogue.h"

#include "data/qvTextTable.h"
#include "data/qvSharedTexts.h"
#include "host/qvShellHost.h"

#include <QLocale>

#include <initializer_list>
#include <vector>

namespace qvCheckList {

namespace {

// A step: its title and its explanation, paragraphs of text keys.
struct TStepEntry {
    const char *Title;
    // The outer list holds the paragraphs, the inner one the text keys of a paragraph: {{A, B},
    // {C}} becomes "A B", a break, then "C".
    std::vector<std::vector<const char *>> Paragraphs;
};

// The position in this list is the step's number, and the tasks below refer to it from 1.
// Inserting or moving a step therefore means renumbering the tasks of the steps that shift;
// IDS_68, for example, stands eleventh, so its tasks carry 11.
const std::vector<TStepEntry> kSteps = {
    {"IDS_5", {{"IDS_6", "IDS_7", "IDS_8"}}},
    {"IDS_10", {{"IDS_13", "IDS_14"}, {"IDS_15"}, {"IDS_16", "IDS_17"}}},
    {"IDS_19", {{"IDS_20", "IDS_21"}}},
    {"IDS_23", {{"IDS_24", "IDS_25"}, {"IDS_26"}, {"IDS_27", "IDS_28"}, {"IDS_29", "IDS_30"}}},
    {"IDS_44", {{"IDS_45", "IDS_46"}, {"IDS_47"}, {"IDS_48", "IDS_49"}}},
    {"IDS_60", {{"IDS_61"}}},
    {"IDS_80", {{"IDS_81"}}},
    {"IDS_102", {{"IDS_103"}}},
    {"IDS_115", {{"IDS_116", "IDS_117", "IDS_118"}, {"IDS_119", "IDS_120"}, {"IDS_121", "IDS_122"},
                 {"IDS_123", "IDS_124"}, {"IDS_125"}}},
    {"IDS_130", {{"IDS_131", "IDS_132"}, {"IDS_133"}}},
    {"IDS_68", {{"IDS_69"}}},
    {"IDS_138", {{"IDS_139", "IDS_140", "IDS_141"}, {"IDS_142"}}},
};

// A task: its step (from 1), check type, text keys (joined by a blank), the main window's
// action that helps with it and the help topic that action opens.
struct TTaskEntry {
    // Must lie between 1 and the number of entries in kSteps: BuildCatalogue takes 1 off and uses
    // the result as a position without checking it.
    int Step;
    TSEOCheckType CheckType;
    std::vector<const char *> Text;
    // Null for a task that no action helps with; its entry in kTasks can then end after the text
    // keys.
    const char *Action = nullptr;
    int HelpContext = 0;
};

// Tasks of one step keep the order they have here, since each is appended to its step's list.
// Tasks may share a text key, as the first three do with IDS_9.
const std::vector<TTaskEntry> kTasks = {
    {1, seoContent, {"IDS_9"}, "acReadHelp", 68},
    {2, seoDomain, {"IDS_9"}, "acReadHelp", 69},
    {3, seoDesign, {"IDS_9"}, "acReadHelp", 70},
    {4, seoKeywords1, {"IDS_31"}},
    {4, seoKeywords3, {"IDS_33", "IDS_32"}},
    {4, seoKeywords4, {"IDS_34"}},
    {4, seoKeywords4a, {"IDS_35"}, "acKeywordTools"},
    {4, seoKeywords4b, {"IDS_36"}, "acKeywordTools"},
    {4, seoKeywords4c, {"IDS_37"}},
    {5, seoOptim1a, {"IDS_50"}},
    {5, seoOptim1, {"IDS_51"}, "acSEOAnalyzer"},
    {5, seoOptim2, {"IDS_52"}, "acSEOAnalyzer"},
    {5, seoOptim3, {"IDS_53"}, "acSEOAnalyzer"},
    {5, seoOptim4, {"IDS_54"}, "acSEOAnalyzer"},
    {5, seoOptim5, {"IDS_55"}, "acSEOAnalyzer"},
    {5, seoOptim5, {"IDS_56"}, "acSEOAnalyzer"},
    {5, seoOptim6, {"IDS_57"}, "acSEOAnalyzer"},
    {5, seoOptim7, {"IDS_58"}, "acSEOAnalyzer"},
    {5, seoOptim8, {"IDS_59"}, "acSEOAnalyzer"},
    {6, seoLinks1, {"IDS_63"}, "acCheckLinks"},
    {6, seoLinks1a, {"IDS_64"}, "acCheckLinks"},
    {6, seoLinks1b, {"IDS_65"}, "acCheckLinks"},
    {6, seoLinks2, {"IDS_66"}, "acCheckLinks"},
    {6, seoLinks1c, {"IDS_67"}, "acToolsPageRankCalculator"},
    {7, seoCheck1a, {"IDS_83"}, "acCheckHTML"},
    {7, seoCheck1b, {"IDS_84"}, "acCheckLinks"},
    {7, seoCheck1c, {"IDS_85"}, "acToolsMetatags"},
    {7, seoCheck1d, {"IDS_86"}, "acToolsSiteMap"},
    {7, seoCheck1e, {"IDS_87"}, "acCheckLoadTime"},
    {7, seoCheck1f, {"IDS_88"}, "acCheckHTML"},
    {7, seoCheck2a, {"IDS_89"}, "acCheckLinks"},
    {7, seoCheck2b, {"IDS_90"}, "acToolsSpiderSimulator"},
    {7, seoCheck1, {"IDS_91"}, "acProjects"},
    {7, seoCheck2, {"IDS_92"}, "acProjects"},
    {7, seoCheck3, {"IDS_93"}, "acSEOAnalyzer"},
    {7, seoCheck4, {"IDS_94"}, "acSEOAnalyzer"},
    {7, seoCheck5, {"IDS_95"}, "acSEOAnalyzer"},
    {7, seoCheck6, {"IDS_96"}, "acSEOAnalyzer"},
    {7, seoCheck7, {"IDS_97"}, "acSEOAnalyzer"},
    {7, seoCheck8, {"IDS_98"}, "acSEOAnalyzer"},
    {7, seoCheck9, {"IDS_99"}, "acSEOAnalyzer"},
    {7, seoCheck10, {"IDS_100"}, "acSEOAnalyzer"},
    {7, seoCheck11, {"IDS_101"}, "acSEOAnalyzer"},
    {8, seoKeine1, {"IDS_104"}},
    {8, seoKeine2, {"IDS_105"}},
    {8, seoKeine3, {"IDS_106"}},
    {8, seoKeine4, {"IDS_107"}},
    {8, seoKeine5, {"IDS_108"}},
    {8, seoKeine6, {"IDS_109"}},
    {8, seoKeine7, {"IDS_110"}},
    {8, seoKeine8, {"IDS_111"}},
    {8, seoKeine9, {"IDS_112"}},
    {8, seoKeine9a, {"IDS_113"}},
    {8, seoKeine9b, {"IDS_114"}},
    {9, seoMelden1, {"IDS_126"}, "acSEOAnalyzer"},
    {9, seoMelden3, {"IDS_127"}},
    {9, seoMelden2, {"IDS_128"}},
    {9, seoMelden3a, {"IDS_129"}, "acSubmissionManual"},
    {10, seoMelden4, {"IDS_134"}, "acSEOAnalyzer"},
    {10, seoMelden5, {"IDS_127"}},
    {10, seoMelden5a, {"IDS_128"}},
    {10, seoMelden5b, {"IDS_128"}, "acSubmissionAuto"},
    {11, seoLinks4, {"IDS_71"}},
    {11, seoLinks5, {"IDS_72"}},
    {11, seoLinks6, {"IDS_73"}},
    {11, seoLinks7, {"IDS_74"}},
    {11, seoLinks8, {"IDS_76"}},
    {11, seoLinks8a, {"IDS_77"}, "acBacklinksSummary"},
    {11, seoLinks8b, {"IDS_78"}},
    {12, seoRank1, {"IDS_143"}, "acRankingQuery"},
    {12, seoEnd1, {"IDS_145"}},
    {12, seoEnd2, {"IDS_146"}},
    {12, seoEnd3, {"IDS_147"}},
    {12, seoEnd4, {"IDS_148"}},
    {12, seoEnd5, {"IDS_149"}},
};

// Looks up each key on its own and joins only the results: {"IDS_33", "IDS_32"} gives the text of
// IDS_33, a blank, then that of IDS_32.
QString Joined(const std::vector<const char *> &keys, const QString &separator)
{
    QStringList texts;
    for (const char *key : keys)
        texts << CheckListText(key);
    return texts.join(separator);
}

} // namespace

QString CheckListText(const char *key)
{
    return qv::TextTable::Text(QString::fromLatin1(kCheckListTexts), QString::fromLatin1(key));
}

void BuildCatalogue(TSEOComponents &components)
{
    // All changes lie between BeginUpdate and EndUpdate; a return added in between would leave the
    // pair open.
    components.BeginUpdate();
    components.Clear();
    for (const TStepEntry &step : kSteps) {
        TSEOComponent *component = components.Add();
        component->DisplayName = CheckListText(step.Title);
        QStringList paragraphs;
        for (const std::vector<const char *> &paragraph : step.Paragraphs)
            paragraphs << Joined(paragraph, QStringLiteral(" "));
        component->Comments = paragraphs.join(QStringLiteral("\r\r"));
    }
    // The steps must be complete before this loop, because GetItem finds a task's step by its
    // position.
    for (const TTaskEntry &task : kTasks) {
        TSEOCheckListItem *item = components.GetItem(task.Step - 1)->SEOCheckList()->Add();
        item->SetCheckType(task.CheckType);
        item->DisplayName = Joined(task.Text, QStringLiteral(" "));
        // A task without an action name skips the lookup and gets a null action.
        item->Action = task.Action ? qv::MainAction(QString::fromLatin1(task.Action)) : nullptr;
        item->SetHelpContext(task.HelpContext);
    }
    components.EndUpdate();
}

QString StepCaption(int position, const QString &title)
{
    return qv::FormatText(CheckListText("IDS_162"), {QString::number(position), title});
}

QString ReadyText(double percent)
{
    // The pattern's "#0.00" is a number with two decimals; the rest is text.
    QString text = CheckListText("IDS_156");
    // The locale sets the decimal sign: 37.5 becomes 37.50 in English and 37,50 in German.
    return text.replace(QStringLiteral("#0.00"), QLocale().toString(percent, 'f', 2));
}

} // namespace qvCheckList
