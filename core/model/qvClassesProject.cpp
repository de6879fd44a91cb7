/*
 * Holds a project's settings, submission state and ranking runs together with its site analysis,
 * and loads and saves them as one component. FAnalysisItem is the shared state: it must point at
 * the last owned analysis, and the counting methods use it without a null test. A load may add
 * further analyses, after which Loaded drops the earlier ones, repoints FAnalysisItem and replaces
 * an unusable identifier; LoadFromFile then checks what was read. Saving prunes in the same way
 * before it writes.
 */
#include "model/qvClassesProject.h"

#include "persist/qvClassesOwnerOnly.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cmath>

// Project files and analysis snapshots name these classes.
static void RegisterProjectClasses()
{
    // Runs at application start and again for each project constructed, so repeated registration
    // has to be harmless.
    RegisterComponentClass<TQVProject>();
    RegisterComponentClass<TSiteAnalysisItem>();
}
Q_COREAPP_STARTUP_FUNCTION(RegisterProjectClasses)

TQVProject::TQVProject(QObject *owner)
    : TBaseComponentStorage(owner),
      FEngineSubmissionItems(new TEngineSubmissionItems(this)),
      FTop10Items(new TTop10Items(this)),
      FSEOCheckList(new TSEOCheckList(this)),
      FRankHistoryItems(new TRankHistoryItems(this)),
      FSummary(new TSummary(this))
{
    RegisterProjectClasses(); // also for projects built before the application object
    // Gives a new project its analysis at once, so that FAnalysisItem is set before other methods
    // use it.
    StartNewAnalysis();
}

// Keeps the word list in step with the phrase: "web design" gives "web" and "design".
void TQVProject::SetPrimaryKeyword(const QString &value)
{
    if (value == FPrimaryKeyword)
        return;
    FPrimaryKeyword = value;
    SplitKeywords(value, FAllKeywords);
}

void TQVProject::SetReportTemplate(const QString &value)
{
    if (value == FReportTemplate)
        return;
    FReportTemplate = value;
    // A value read from the file is not an edit, so loading leaves the modified state alone.
    if (!IsLoading())
        SetModified(true);
}

void TQVProject::SetMaxScanLevel(int value)
{
    if (value != FMaxScanLevel)
        SetModified(true);
    FMaxScanLevel = value;
}

void TQVProject::SetMaxScanPages(int value)
{
    if (value != FMaxScanPages)
        SetModified(true);
    FMaxScanPages = value;
}

void TQVProject::SetMaxRankPages(int value)
{
    if (value != FMaxRankPages)
        SetModified(true);
    FMaxRankPages = value;
}

// A sorted list without duplicates, like the check identifiers it holds.
void TQVProject::SetExcludedItems(const QStringList &value)
{
    FExcludedItems = value;
    // The order is that of text, not of numbers: "10" comes before "9".
    FExcludedItems.sort();
    FExcludedItems.removeDuplicates();
}

// Returns the queries of the newest run. An empty history gets a run first, so the index Count() -
// 1 cannot be -1; a mere read may therefore add a run.
TEngineQueryItems *TQVProject::QueryItems()
{
    if (FRankHistoryItems->IsEmpty())
        FRankHistoryItems->Add();
    return FRankHistoryItems->GetItem(FRankHistoryItems->Count() - 1)->GetQueries();
}

void TQVProject::AddExcludedItem(const TsviValueItem *item)
{
    // Going through the setter restores the order and drops the duplicate when the item was
    // excluded already.
    SetExcludedItems(FExcludedItems + QStringList{QString::number(item->GetID())});
}

void TQVProject::RemoveExcludedItem(const TsviValueItem *item)
{
    FExcludedItems.removeAll(QString::number(item->GetID()));
}

bool TQVProject::IsItemExcluded(const TsviValueItem *item) const
{
    return FExcludedItems.contains(QString::number(item->GetID()));
}

static TSiteLocation LocationOf(const TQVProject &project)
{
    // The values are positional, so their order must follow that of TSiteLocation.
    return {project.GetLocationType(), project.GetLocalFolder(), project.GetHostDir(), project.GetDefaultPage()};
}

TSiteFile TQVProject::GetFileOnServer(const QString &url) const { return FileOnServer(LocationOf(*this), url); }

QString TQVProject::GetFolderOnServer() const { return FolderOnServer(LocationOf(*this)); }

QString TQVProject::GetPathOnServer(const QString &fileName) const
{
    return PathOnServer(LocationOf(*this), fileName);
}

// Keeps entry 0 for the project's own address: it is made if the list is empty and refreshed
// otherwise, while later entries stay as they are.
void TQVProject::InitTop10()
{
    if (FTop10Items->IsEmpty())
        FTop10Items->Add();
    FTop10Items->GetItem(0)->SetURL(FURL);
}

void TQVProject::SaveCurrentAnalysis(const QString &directory)
{
    // Fixed-width parts from year down to minute make the file names sort in order of time.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmm"));
    FAnalysisItem->SaveToFile(QDir(directory).filePath(name + QStringLiteral(".adb")));
}

// Replaces the current analysis, so pointers into the old one are invalid afterwards. The new one
// is registered as an owned component, where KeepLastAnalysisOnly looks for it, and is initialized
// before it is rated, as in Loaded.
void TQVProject::StartNewAnalysis()
{
    delete FAnalysisItem;
    FAnalysisItem = new TSiteAnalysisItem(this);
    AddOwnedComponent(FAnalysisItem);
    FAnalysisItem->Initialize();
    FAnalysisItem->UpdateRating();
}

int TQVProject::TotalErrorsCount() const
{
    int count = 0;
    for (const TsviValueItem *group : *FAnalysisItem->GetItems()) {
        for (const TsviValueItem *check : *group->GetSubItems()) {
            // A check with sub-items is counted through them alone: with three, two of them not
            // optimized, it adds 2 whatever its own status.
            if (check->GetSubItems()->IsEmpty()) {
                count += check->GetOptimizationStatus() == osNotoptimized;
                continue;
            }
            for (const TsviValueItem *sub : *check->GetSubItems())
                count += sub->GetOptimizationStatus() == osNotoptimized;
        }
    }
    return count;
}

void TQVProject::UpdateSubmissionRec()
{
    const double now = NowAsDayNumber();
    for (TEngineSubmissionItem *item : *FEngineSubmissionItems) {
        const bool notListed = item->GetIndexStatus() == isUnknown || item->GetIndexStatus() == isNotFound;
        // Whole days count: 30.9 days truncate to 30 and do not select, 31 do. An engine never
        // submitted has 0 and so lies far beyond the limit. The earlier selection is overwritten
        // either way.
        item->SetSelected(notListed && std::trunc(now - item->GetLastSubmitted()) > 30);
    }
}

void TQVProject::UpdateSummary()
{
    int errors = 0;
    // Only the checks directly in this group count, by their own status; without the group the
    // result is 0.
    if (const TsviValueItem *group = FAnalysisItem->FindItem(0x700))
        for (const TsviValueItem *check : *group->GetSubItems())
            errors += check->GetOptimizationStatus() == osNotoptimized;
    FSummary->SEOErrors = errors;
}

void TQVProject::LoadFromFile(const QString &fileName)
{
    // Cleared before the load, because Loaded sets it when it replaces the identifier.
    FProjectIDRenewed = false;
    TBaseComponentStorage::LoadFromFile(fileName);
    // Anything but a project record would open as an empty project and be saved over.
    if (LastLoad().outcome == TLoadOutcome::NoStream
        || LastLoad().className != QLatin1String(staticMetaObject.className()))
        throw EStorageError(QStringLiteral("\"%1\" is not a project file.").arg(fileName));
    // A renewed identifier names the data folder from now on: it must reach the file.
    if (FProjectIDRenewed)
        SetModified(true);
}

void TQVProject::SaveToFile(const QString &fileName)
{
    // The signal follows the writing, so an exception from it leaves Saved unsent.
    SaveOwnerOnly(*this, fileName);
    emit Saved();
}

void TQVProject::SaveToStream(QIODevice &stream)
{
    KeepLastAnalysisOnly();
    TBaseComponentStorage::SaveToStream(stream);
}

// Deletes from the front until one component is left: of A, B and C only C remains. FAnalysisItem
// may have pointed at A or B, hence the new assignment. With nothing owned it stays unchanged.
void TQVProject::KeepLastAnalysisOnly()
{
    QList<QObject *> owned = OwnedComponents();
    while (owned.size() > 1)
        delete owned.takeFirst();
    if (!owned.isEmpty())
        if (auto *analysis = qobject_cast<TSiteAnalysisItem *>(owned.last()))
            FAnalysisItem = analysis;
}

void TQVProject::Loaded()
{
    // The identifier names a folder that is created and deleted recursively: anything but the
    // form NewProjectID makes is replaced.
    if (!IsValidProjectID(FProjectID)) {
        FProjectID = NewProjectID();
        // Only noted here; LoadFromFile marks the project modified once the load is over.
        FProjectIDRenewed = true;
    }
    // Must come first: it moves FAnalysisItem from the constructor's analysis to the one read from
    // the file, which the next two calls then prepare. If the file had none, the constructor's
    // stays.
    KeepLastAnalysisOnly();
    FAnalysisItem->Initialize();
    FAnalysisItem->UpdateRating();
}

QList<QObject *> TQVProject::GetChildren() const { return {FAnalysisItem}; }

QObject *TQVProject::CreateChildComponent(const QString &className)
{
    if (className != QLatin1String(TSiteAnalysisItem::staticMetaObject.className()))
        return nullptr;
    // Only the last analysis of a file is kept: an earlier one goes as the next begins, so a file
    // of many analyses holds no more than two at a time.
    KeepLastAnalysisOnly();
    // FAnalysisItem still points at the analysis just kept, not at this new one, until the next
    // pruning.
    return TBaseComponentStorage::CreateChildComponent(className);
}

// Not owned: setting another project deletes nothing, and nullptr stands for no current project.
static TQVProject *g_CurrentProject = nullptr;

TQVProject *CurrentProject() { return g_CurrentProject; }

void SetCurrentProject(TQVProject *project) { g_CurrentProject = project; }

QString HighlightKeywords(const QString &text)
{
    // Without a project no word is marked, but the text is still escaped and its line breaks
    // converted.
    return HighlightKeywords(text, g_CurrentProject ? g_CurrentProject->AllKeywords() : QStringList());
}

QString GetProjectDataFolder(TQVProject *project)
{
    if (!project)
        return TempFolder;
    // The identifier becomes the folder's name, so it is put right before the path is built, and
    // the project is marked modified so that the new one gets saved.
    if (!IsValidProjectID(project->GetProjectID())) {
        project->SetProjectID(NewProjectID());
        project->SetModified(true);
    }
    return ProjectDataFolderOf(project->GetProjectID());
}

bool DeleteProjectDataFolder(const TQVProject *project)
{
    // A null project gives false and deletes nothing.
    return project && DeleteProjectDataFolderOf(project->GetProjectID());
}
