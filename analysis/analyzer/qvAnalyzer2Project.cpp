// The run's binding to the open project: its saved state "analysis.dat" in the analyzer's
// data folder, the page tree and the project's start page record.

#include "qvAnalyzer2Run.h"

#include "qvAnalyzer2Checks.h"

#include "app/qvInteraction.h"
#include "data/qvClientDataSet.h"
#include "model/qvClassesProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <exception>

namespace qvAnalyzer {

namespace {

const QLatin1String kStateFile("analysis.dat");

} // namespace

QString TAnalyzerRun::GetDataFolder() const
{
    return QDir(GetProjectDataFolder(CurrentProject())).filePath(QStringLiteral("Analysis")) + u'/';
}

void TAnalyzerRun::SaveAnalysisData()
{
    QDir().mkpath(GetDataFolder());
    SiteCheckManager->SaveToFile(GetDataFolder() + kStateFile);
}

bool TAnalyzerRun::SaveAnalysisDataOrWarn()
{
    try {
        SaveAnalysisData();
        return true;
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return false;
    }
}

// A cut or damaged state shows only the pages before the damage, which look complete. The user
// is told, the file is kept aside and the part read becomes the state at once, so that the next
// start finds the pages the notice speaks of. A file that could not be kept aside is not
// written over, then or when the view is left.
void TAnalyzerRun::KeepReadPartOfDamagedState(const QString &fileName)
{
    const int pagesRead = int(SiteCheckManager->GetXMLUrlItems()->Count());
    QString text = AnalyzerText("DamagedState", {fileName, QString::number(pagesRead)});
    const QString kept = qv::KeepDamagedTableFile(fileName);
    if (!kept.isEmpty())
        text += u' ' + AnalyzerText("DamagedStateKept", {kept});
    qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), text);
    FHoldsSavedState = !kept.isEmpty();
    if (FHoldsSavedState)
        SaveAnalysisDataOrWarn();
}

void TAnalyzerRun::InitProject()
{
    const QString folder = GetDataFolder();
    FHoldsSavedState = false;
    if (CurrentProject() && QDir().mkpath(folder) && QFile::exists(folder + kStateFile)) {
        try {
            SiteCheckManager->LoadFromFile(folder + kStateFile);
            FHoldsSavedState = true;
            if (SiteCheckManager->LastLoad().outcome != TSiteCheckManager::TLoadOutcome::Complete)
                KeepReadPartOfDamagedState(folder + kStateFile);
        } catch (const std::exception &) {
            // A state that cannot be opened leaves the pages as they were.
        }
    }
    LoadPageTree();
}

void TAnalyzerRun::LoadPageTree()
{
    vtLinkChecker->Clear();
    ConfigureSiteCheckManager();
    TSiteCheckManager &m = *SiteCheckManager;
    if (m.GetXMLUrlItems()->IsEmpty())
        m.NewNode(m.GetBaseURL(), nullptr);
    m.LoadTree(vtLinkChecker);
    AssignProjectToRootPage();
}

void TAnalyzerRun::AssignProjectToRootPage()
{
    TQVProject *project = CurrentProject();
    TXMLUrlItems *records = SiteCheckManager->GetXMLUrlItems();
    if (!project || records->IsEmpty())
        return;
    TXMLUrlItem *root = records->GetItem(0);
    root->SetLoc(project->GetURL());
    root->OptimKeywords = project->GetKeywords();
    root->PrimaryKeyword = project->GetPrimaryKeyword();
    root->ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME};
}

void TAnalyzerRun::FormShow()
{
    TQVProject *project = CurrentProject();
    const QString fileName = project ? project->GetFileName() : QString();
    if (fileName != FCurrentFileName)
        InitProject();
    else
        AssignProjectToRootPage();
    FCurrentFileName = fileName;
}

bool TAnalyzerRun::FormHide()
{
    if (!CurrentProject())
        return true;
    try {
        Call(FHooks.StorePageKeywords);
    } catch (const std::exception &) {
        // The panel's last edit is lost; the pages are still saved.
    }
    // The user may leave all the same, but is told when what was typed is not on disk.
    return !HoldsProjectPages() || SaveAnalysisDataOrWarn();
}

bool TAnalyzerRun::HoldsProjectPages() const
{
    const TQVProject *project = CurrentProject();
    return project && (FHoldsSavedState || SiteCheckManager->IsBaseURL(project->GetURL()));
}

void TAnalyzerRun::CloseProject()
{
    FCurrentFileName.clear();
    FHoldsSavedState = false;
    Call(FHooks.ClearTop10Grid);
    SiteCheckManager->ClearList();
    vtLinkChecker->Clear();
    for (TSiteCheckManager *manager : {SiteCheckManagerExt, SiteCheckManagerTop10}) {
        manager->ClearList();
        manager->SetBaseURL(QString());
    }
    FTop10URLs.clear();
    Call(FHooks.ClearViews);
    FTop10Date = 0;
}

} // namespace qvAnalyzer
