#include "qvAnalysisCatalogue.h"

#include "qvAnalysisSettings.h"
#include "qvItemAnalysis.h"

#include "app/qvOptions.h"
#include "app/qvReportSources.h"
#include "app/qvSharedStores.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"

#include <QHash>

#include <memory>
#include <stdexcept>

namespace qvAnalysis {

namespace {

// In the fix action and importance columns K means leave the item's value alone, while 0 is a real
// value that overwrites it. Row 0x205 with K, 0 thus keeps the item's fix action but sets its
// importance to 0.
constexpr int K = kKeepStored;
constexpr bool L = true;  // disabled for a local project
constexpr bool W = false; // runs for every project

// The tree of checks. Columns: identifier, category, title, description, fix action,
// importance, disabled for a local project.
const QList<TCatalogueEntry> kCatalogue = {
    {0x100, 0, "IDS_83", "IDS_84", K, K, W},
    {0x101, 0, "IDS_86", "IDS_296", 0, 1, W},
    {0x102, 0, "IDS_108", "IDS_109", 0, 2, W},
    {0x103, 0, "IDS_110", "IDS_111", 1, 1, W},
    {0x104, 0, "IDS_203", "IDS_204", 7, 2, L},
    {0x105, 0, "IDS_98", "IDS_99", 6, K, L},
    {0x106, 0, "IDS_112", "IDS_113", 6, 2, L},
    {0x107, 0, "IDS_505", "IDS_507", 19, K, W},
    {0x108, 0, "IDS_311", "IDS_522", 0, 2, W},
    {0x200, 0, "IDS_47", "IDS_48", K, K, L},
    {0x205, 0, "IDS_429", "IDS_368", K, 0, L},
    {0x206, 0, "IDS_430", "IDS_370", K, 0, L},
    {0x207, 0, "Alexa Rank", "IDS_399", K, 0, L, true},
    {0x204, 0, "IDS_64", "IDS_67", K, 2, L},
    {0x400, 0, "IDS_118", "IDS_119", K, K, L},
    {0x401, 0, "IDS_207", "IDS_208", 8, K, L},
    {0x600, 0, "IDS_122", "IDS_123", K, K, L},
    {0x601, 0, "IDS_124", "IDS_125", K, 2, L},
    {0x602, 0, "IDS_267", "IDS_271", K, 2, L, false, "Google"},
    {0x603, 0, "IDS_267", "IDS_271", K, 2, L, false, "Yahoo"},
    {0x604, 0, "IDS_267", "IDS_271", K, 2, L, false, "Bing"},
    {0x605, 0, "IDS_267", "IDS_271", K, 2, L, false, "Ask"},
    {0x700, 0, "IDS_126", "IDS_127", K, K, W},
    {0x701, 1, "IDS_128", "IDS_129", 5, 2, W},
    {0x740, 1, "IDS_441", "IDS_442", 5, 2, W},
    {0x741, 1, "IDS_443", "IDS_444", 5, 2, W},
    {0x742, 1, "IDS_445", "IDS_446", 5, 2, W},
    {0x743, 1, "IDS_447", "IDS_448", 5, K, W},
    {0x744, 1, "IDS_449", "IDS_450", 5, K, W},
    {0x717, 2, "IDS_231", "IDS_232", K, K, L},
    {0x718, 2, "IDS_233", "IDS_234", K, K, W},
    {0x725, 2, "IDS_193", "IDS_194", 3, 0, W},
    {0x702, 3, "IDS_130", "IDS_131", 5, 2, W},
    {0x727, 3, "IDS_195", "IDS_196", 5, K, W},
    {0x745, 3, "IDS_451", "IDS_452", 5, K, W},
    {0x746, 3, "IDS_453", "IDS_454", 5, 0, W},
    {0x728, 3, "IDS_197", "IDS_198", 5, 0, W},
    {0x747, 3, "IDS_455", "IDS_456", 5, 0, W},
    {0x716, 4, "IDS_175", "IDS_176", 2, 2, W},
    {0x719, 4, "IDS_177", "IDS_178", 2, K, W},
    {0x720, 4, "IDS_189", "IDS_190", 4, 0, W},
    {0x722, 4, "IDS_223", "IDS_224", 1, K, W},
    {0x723, 4, "IDS_191", "IDS_192", 3, 2, W},
    {0x706, 4, "IDS_205", "IDS_206", 2, 1, W},
    {0x715, 4, "IDS_181", "IDS_182", 1, K, W},
    {0x729, 4, "IDS_235", "IDS_236", 1, K, W},
    {0x730, 4, "IDS_237", "IDS_238", 1, 0, W},
    {0x709, 4, "IDS_101", "IDS_102", 1, K, W},
    {0x703, 5, "IDS_132", "IDS_133", 5, 1, W},
    {0x736, 5, "IDS_250", "IDS_251", 9, K, W},
    {0x737, 5, "IDS_252", "IDS_253", 9, K, W},
    {0x710, 5, "IDS_92", "IDS_93", 21, 0, W},
    {0x755, 5, "IDS_537", "IDS_538", 21, 0, W},
    {0x711, 5, "IDS_95", "IDS_96", 22, 0, W},
    {0x754, 5, "IDS_535", "IDS_536", 22, 0, W},
    {0x704, 5, "IDS_134", "IDS_135", 1, 2, W},
    {0x707, 5, "IDS_89", "IDS_90", 1, K, W},
    {0x708, 5, "IDS_187", "IDS_188", 5, K, W},
    {0x733, 5, "IDS_248", "IDS_249", K, 0, W},
    {0x748, 5, "IDS_412", "IDS_413", 3, K, W},
    {0x749, 5, "IDS_431", "IDS_432", 3, 0, W},
    {0x750, 5, "IDS_433", "IDS_434", 2, K, W},
    {0x751, 5, "IDS_435", "IDS_436", 2, K, W},
    {0x752, 5, "IDS_437", "IDS_438", 4, 0, W},
    {0x753, 5, "IDS_439", "IDS_440", 1, 0, W},
    {0x800, 0, "Page Speed Insights", "IDS_497", K, K, W, true},
    {0x864, 0, "IDS_512", "IDS_513", K, K, L},
    {0x8C8, 0, "IDS_515", "IDS_516", K, K, L},
};

// Ordered by category number minus one, so the order must match the Category column of the table.
// Category 0 has no caption.
const char *const kCategoryKeys[] = {"IDS_392", "IDS_393", "IDS_394", "IDS_395", "IDS_396"};

// The findings of the submission check are engines: their identifiers carry this bit.
constexpr int kEngineFindingBit = 0x70000000;
constexpr int kFixSubmitToEngine = 18;

// Stands in for the project when none is open (the optimisation list and the options dialog
// initialise items without one).
TQVProject *StandInProject()
{
    // Built on the first call and shared from then on, so a change made to it through one item
    // would be seen by the next caller.
    static const std::unique_ptr<TQVProject> project = [] {
        auto p = std::make_unique<TQVProject>();
        p->SetPrimaryKeyword(QStringLiteral("keyword"));
        return p;
    }();
    return project.get();
}

QString Filled(const char *key, const QStringList &arguments)
{
    return qv::FormatText(AnalysisText(key), arguments);
}

void SetTexts(TsviValueItem *item, const TCatalogueEntry &entry, const TQVProject &project)
{
    // Only the title can be literal; the description is a table key even in rows with a fixed
    // title.
    QString title = entry.FixedTitle ? QString::fromLatin1(entry.Title) : AnalysisText(entry.Title);
    QString description = AnalysisText(entry.Description);
    if (entry.ID == 0x601) {
        const QString engine = PrimaryEngineName(project);
        const QString top = QString::number(project.GetMaxTop100());
        // The argument order has to match the placeholders in the texts. Here the title takes two
        // values and the description three, with the keyword in the middle.
        title = qv::FormatText(title, {top, engine});
        // A text the views and reports show: the keyword in it is cut as they cut it.
        description = qv::FormatText(description, {top, CutForDisplay(project.GetPrimaryKeyword()), engine});
    } else if (entry.TitleArgument) {
        const QString engine = QString::fromLatin1(entry.TitleArgument);
        // The description takes the engine alone. For 0x602 and a limit of 10 pages the title gets
        // "10" and "Google", the description just "Google".
        title = qv::FormatText(title, {QString::number(project.GetMaxRankPages()), engine});
        description = qv::FormatText(description, {engine});
    }
    item->SetTitle(title);
    item->SetDescription(description);
    if (GroupOf(entry.ID) == kGroupPageSpeed)
        item->SetExtraData(PageSpeedDocsAddress());
}

// One finding per submission record of the project, valued from its engine's state.
void RebuildSubmissionFindings(TsviValueItem *item, TQVProject &project)
{
    const bool local = project.IsLocal();
    TsviValueItems *findings = item->GetSubItems();
    findings->BeginUpdate();
    // Emptying the list first lets the same item be initialised repeatedly without doubling its
    // findings.
    findings->Clear();
    for (TEngineSubmissionItem *engine : *project.GetEngineSubmissionItems()) {
        if (engine->Removed)
            continue; // kept for its record; there is nothing to submit to
        TsviValueItem *finding = findings->Add();
        // Lifts the engine number out of the catalogue's range: engine 5 becomes 0x70000005, which
        // no catalogue row uses, so a finding isn't mistaken for a check.
        finding->SetID(engine->GetID() | kEngineFindingBit);
        finding->SetTitle(engine->Name);
        finding->SetDescription(engine->URL);
        // Maps the engine's scale to the three item levels: below 2 becomes 0, 4 and above becomes
        // 2, and 2 or 3 leaves the importance the new finding started with.
        if (engine->Importance < 2)
            finding->SetImportance(0);
        else if (engine->Importance >= 4)
            finding->SetImportance(2);
        // Refers to the project's own record, not a copy, so the finding depends on that record
        // staying alive.
        finding->EngineData = engine;
        finding->SetFixAction(kFixSubmitToEngine);
        finding->Disabled = local;
        qv::EvaluateEngineSubmission(finding, engine);
    }
    findings->EndUpdate();
    // Runs after the list is complete, because the status of the check depends on its findings.
    // Without a data module this step is left out.
    if (qv::DM)
        qv::DM->UpdateSubmissionStatus(item);
}

} // namespace

QString PrimaryEngineName(const TQVProject &project)
{
    // Empty lines are skipped and a carriage return is trimmed, so "\nGoogle\r\nBing" gives
    // "Google". With no engine listed, value(0) yields an empty string instead of failing.
    return project.GetPrimaryEngines().split(u'\n', Qt::SkipEmptyParts).value(0).trimmed();
}

QString AnalysisText(const char *key)
{
    return qv::TextTable::Text(QString::fromLatin1(kAnalysisTexts), QString::fromLatin1(key));
}

const QList<TCatalogueEntry> &CatalogueEntries() { return kCatalogue; }

const TCatalogueEntry *FindCatalogueEntry(int id)
{
    // The map stores pointers into kCatalogue, which stay valid because that list is constant and
    // never resized. Identifiers must be unique: a repeated one would replace the earlier row
    // here, though both would still show up in the ordered list.
    static const QHash<int, const TCatalogueEntry *> index = [] {
        QHash<int, const TCatalogueEntry *> map;
        for (const TCatalogueEntry &entry : kCatalogue)
            map.insert(entry.ID, &entry);
        return map;
    }();
    return index.value(id, nullptr);
}

QList<const TCatalogueEntry *> CatalogueChecksOf(int groupID)
{
    QList<const TCatalogueEntry *> checks;
    // Scans the list rather than the hash index, which would lose the tree order. The group's own
    // row shares the masked identifier and is left out: 0x100 yields 0x101 to 0x108. An unknown
    // group gives an empty list.
    for (const TCatalogueEntry &entry : kCatalogue)
        if (entry.ID != groupID && GroupOf(entry.ID) == groupID)
            checks << &entry;
    return checks;
}

bool IsExcludedFromAnalysis(int id)
{
    const qv::TSharedStores *stores = qv::SharedStores();
    // The exclusion list holds decimal text, so check 0x601 is looked up as "1537". Without shared
    // stores nothing is excluded.
    return stores && stores->AnalysisExclusions.contains(QString::number(id));
}

void InitializeItem(TsviValueItem *AItem, TQVProject *AProject)
{
    if (!AItem)
        return;
    TQVProject &project = AProject ? *AProject : *StandInProject();
    const int id = AItem->GetID();
    // Only catalogue checks inherit their group's exclusion. With 0x700 excluded, 0x701 is hidden
    // too, but 0x7FF has no row and is judged by its own identifier alone.
    const bool inExcludedGroup = GroupOf(id) != id && FindCatalogueEntry(id) && IsExcludedFromAnalysis(GroupOf(id));
    const bool excluded = IsExcludedFromAnalysis(id) || inExcludedGroup;
    // Assigned in both directions, so an item initialised again after its exclusion was lifted
    // returns to the reports.
    AItem->SetIncludeInReport(!excluded);
    // A standard exception ends only the filling; the excluded state below is still applied, so
    // such an item can't be left pending.
    try {
        if (const TCatalogueEntry *entry = FindCatalogueEntry(id)) {
            SetTexts(AItem, *entry, project);
            if (entry->FixAction != kKeepStored)
                AItem->SetFixAction(entry->FixAction);
            if (entry->Importance != kKeepStored)
                AItem->SetImportance(entry->Importance);
            // Written for local and web projects alike, so reusing an item for a web project
            // enables it again. Rows without the flag leave Disabled untouched.
            if (entry->DisabledWhenLocal)
                AItem->Disabled = project.IsLocal();
            if (entry->ID == kCheckSubmission)
                RebuildSubmissionFindings(AItem, project);
        }
        // Comes after the catalogue values so that the stored rating defaults win over them. It
        // also runs for identifiers without a catalogue row.
        if (qv::DM && qv::DM->DefaultRatingItem)
            qv::DM->DefaultRatingItem->SetParamsTo(AItem);
    } catch (const std::exception &) {
        // The catalogue values stay as far as they were filled.
    }
    if (excluded) {
        // Excluded checks, and the checks of an excluded group, get no node and never run: they
        // count as done with full marks, or the analysis would wait for them for good. Set last:
        // the submission check's rebuild above values the check by its engines.
        AItem->SetValue(100);
        AItem->SetStatus(visCompleted);
        AItem->SetReady(true);
    }
}

void InitializeItem(TsviValueItem *AItem) { InitializeItem(AItem, CurrentProject()); }

QString GroupIndexToCategory(int AIndex)
{
    // Categories count from 1 and the array from 0: index 1 reads the first key, 5 the last. The
    // check keeps 0, the value of uncategorised rows, from reading before the array.
    if (AIndex < 1 || AIndex > 5)
        return {};
    return AnalysisText(kCategoryKeys[AIndex - 1]);
}

QString ImportanceName(int importance)
{
    switch (importance) {
    case 0:
        return strsLessImportant;
    case 1:
        return strsImportant;
    case 2:
        return strsVeryImportant;
    default:
        return strsUnknown;
    }
}

namespace {

class TCatalogueService : public qv::IAnalysisCatalogue {
public:
    // The namespace qualifier is essential: without it the name would resolve to this member and
    // call itself without end.
    void InitializeItem(TsviValueItem *AItem) override { qvAnalysis::InitializeItem(AItem); }
    QString GetItemAnalysis(TsviValueItem *AItem) override
    {
        // A null item gives an empty string; otherwise the text is produced for the project open
        // at the time of the call and the current language.
        return AItem ? ItemAnalysisHTML(*AItem, CurrentProject(), g_Language) : QString();
    }
    QString GroupIndexToCategory(int AIndex) override { return qvAnalysis::GroupIndexToCategory(AIndex); }
};

} // namespace

qv::IAnalysisCatalogue &CatalogueService()
{
    // One instance lives until the program ends, so the provider can hand out its address without
    // owning it.
    static TCatalogueService service;
    return service;
}

void ApplyCatalogueDefaults(TSiteAnalysisItem &rating)
{
    // Initialize has to come first, since the loops only adjust items already present in the tree.
    // They touch the second level only: group items keep their own weight and importance.
    rating.Initialize();
    for (TsviValueItem *group : *rating.GetItems()) {
        for (TsviValueItem *check : *group->GetSubItems()) {
            check->SetWeight(100);
            const TCatalogueEntry *entry = FindCatalogueEntry(check->GetID());
            // Checks marked kKeepStored, and those without a catalogue row, keep the importance
            // Initialize left them with; the weight of 100 applies to them as well.
            if (entry && entry->Importance != kKeepStored)
                check->SetImportance(entry->Importance);
        }
    }
}

QString PageSpeedDocsAddress()
{
    // The path brings its own leading slash, so the server value is expected without a trailing
    // one.
    return ReadAnalysisSettings().PageSpeedDocsServer + QStringLiteral("/speed/docs/insights/about");
}

} // namespace qvAnalysis
