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

// A cut or damaged state shows only the pages before the damage, which look complete. The user
// is told, and the file is kept aside before the part read is saved over it.
void TellDamagedState(const QString &fileName, int pagesRead)
{
    QString text = AnalyzerText("DamagedState", {fileName, QString::number(pagesRead)});
    if (const QString kept = qv::KeepDamagedTableFile(fileName); !kept.isEmpty())
        text += u' ' + AnalyzerText("DamagedStateKept", {kept});
    qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), text);
}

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

void TAnalyzerRun::InitProject()
{
    const QString folder = GetDataFolder();
    if (CurrentProject() && QDir().mkpath(folder) && QFile::exists(folder + kStateFile)) {
        try {
            SiteCheckManager->LoadFromFile(folder + kStateFile);
            if (SiteCheckManager->LastLoad().outcome != TSiteCheckManager::TLoadOutcome::Complete)
                TellDamagedState(folder + kStateFile, int(SiteCheckManager->GetXMLUrlItems()->Count()));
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

void TAnalyzerRun::FormHide()
{
    TQVProject *project = CurrentProject();
    if (!project)
        return;
    try {
        Call(FHooks.StorePageKeywords);
        if (SiteCheckManager->IsBaseURL(project->GetURL()))
            SaveAnalysisData();
    } catch (const std::exception &) {
        // Leaving the view never fails.
    }
}

void TAnalyzerRun::CloseProject()
{
    FCurrentFileName.clear();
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
