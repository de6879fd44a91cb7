#pragma once
// The website analysis's check catalogue: the six groups and 62 checks of the fixed analysis
// tree with their texts (window text table "qvAnalysis", current language), fix actions,
// importances and the checks that cannot run for a local ("file://") project; the exclusion
// list that hides checks; where weight and importance finally come from. The website analysis,
// the optimisation list, the SEO analyzer, the options dialog and the reports all fill their
// items here, with or without an open project.

#include <QList>
#include <QString>

class TQVProject;
class TSiteAnalysisItem;
class TsviValueItem;

namespace qv {
class IAnalysisCatalogue;
}

namespace qvAnalysis {

inline constexpr char kAnalysisTexts[] = "qvAnalysis";
// A text of the analysis text table in the current language.
QString AnalysisText(const char *key);
// The project's primary engine: the first line of its PrimaryEngines.
QString PrimaryEngineName(const TQVProject &project);

// The groups of the tree; a check's group is its identifier with the low byte cleared.
inline constexpr int kGroupTechnical = 0x100;
inline constexpr int kGroupSiteRank = 0x200;
inline constexpr int kGroupSubmission = 0x400;
inline constexpr int kGroupRanking = 0x600;
inline constexpr int kGroupHomePage = 0x700;
inline constexpr int kGroupPageSpeed = 0x800;
inline constexpr int GroupOf(int checkID) { return checkID & ~0xFF; }

// The submission check, whose findings are the project's engines.
inline constexpr int kCheckSubmission = 0x401;
inline constexpr int kCheckHTMLValidation = 0x101;

inline constexpr int kKeepStored = -1;

// One row of the catalogue.
struct TCatalogueEntry {
    int ID;
    int Category;               // the category (GroupIndex) of a check of group 0x700, else 0
    const char *Title;          // text table key, or the title itself when FixedTitle
    const char *Description;    // text table key
    int FixAction;              // kKeepStored: the item keeps its own
    int Importance;             // kKeepStored: the item keeps its own
    bool DisabledWhenLocal;     // needs the web
    bool FixedTitle = false;    // a product name that is not translated
    const char *TitleArgument = nullptr; // the engine named in the title of 0x602-0x605
};

// Groups and checks in tree order, each group before its checks.
const QList<TCatalogueEntry> &CatalogueEntries();
// nullptr for an identifier the catalogue does not know.
const TCatalogueEntry *FindCatalogueEntry(int id);
// The checks of a group, in tree order.
QList<const TCatalogueEntry *> CatalogueChecksOf(int groupID);

// Whether the program-wide exclusion list ("analysis.exclude") names the identifier.
bool IsExcludedFromAnalysis(int id);

// Fills the catalogue values of the item from its identifier for the project: the stand-in
// project (primary keyword "keyword", no submission records) when AProject is nullptr. An
// identifier of the exclusion list, and a check of an excluded group, gets value 100 and is
// done (visCompleted, Ready) without appearing in the reports; an identifier the catalogue does not know keeps its values.
// Weight and importance come from the data module's rating defaults when it has the item.
// Never raises.
void InitializeItem(TsviValueItem *AItem, TQVProject *AProject);
// The same for the open project.
void InitializeItem(TsviValueItem *AItem);

// The caption of a category (1 to 5); empty for any other index.
QString GroupIndexToCategory(int AIndex);

// The name of an importance (0 less important, 1 important, 2 very important), "Unknown" for
// any other.
QString ImportanceName(int importance);

// The catalogue as the levels below reach it (qv::AnalysisCatalogue(), installed by the
// library's registration): items are filled for the open project, or the stand-in project
// while none is open.
qv::IAnalysisCatalogue &CatalogueService();

// The shipped rating defaults: weight 100 and the catalogue's importance for every check.
void ApplyCatalogueDefaults(TSiteAnalysisItem &rating);

// The page speed service's documentation page, on the host the setting "PageSpeedDocsServer"
// names.
QString PageSpeedDocsAddress();

} // namespace qvAnalysis
