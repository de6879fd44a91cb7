// TfrmProjects: the open project: taking over a new one, closing, and the summary page.

#include "qvProjects.h"
#include "qvProjects_p.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvDataModule.h"
#include "model/qvProjectTypes.h"
#include "projects/qvProjectFacts.h"
#include "projects/qvProjectNames.h"
#include "projects/qvProjectSummary.h"
#include "web/qvUtilsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>

#include <memory>

using namespace qv::projects;

namespace {

// A day number (days since 1899-12-30) of the summary as a date; invalid below day 1.


} // namespace

void TfrmProjects::AddNewProject(TQVProject *AProject, const QString &AFileName)
{
    const QString folder = FOpenDir.isEmpty() ? g_DocumentsPath : QDir(FOpenDir).absolutePath() + QLatin1Char('/');
    const QString file = qv::UniqueProjectFileName(folder, qv::ProjectNameOf(AFileName));
    // Saved here, then opened by the main window from the file, which takes the lock.
    const std::unique_ptr<TQVProject> project(AProject);
    bool saved = false;
    try {
        if (FHost.closeProject)
            FHost.closeProject();
        project->SaveToFile(file);
        saved = true;
        g_LastProject = file;
        FHost.openProject(file);
    } catch (const std::exception &e) {
        // A failed save is no failed load: say which of the two went wrong.
        Warn(QString(), LoadFailure(saved ? "IDS_6" : "IDS_SaveNew", file, QString::fromUtf8(e.what())));
    }
    FSelectedFile = file;
    FSelectedFolder = FOpenDir;
    FLocalStorage->Refresh();
    BuildTree();
    RefreshSummary();
}

void TfrmProjects::CloseProject()
{
    FSelectedFile = OpenProjectFile();
    if (TQVLocalItem *item = FLocalStorage->FindItem(FSelectedFile))
        item->LockedBy.clear();
    RefreshSummary();
    if (!FOpenDir.isEmpty())
        ListFolder(FOpenDir);
}

void TfrmProjects::RefreshSummary()
{
    if (!FViewSummary || !FSummary)
        return;
    TQVProject *project = CurrentProject();
    const QString file = OpenProjectFile();
    if (!project) {
        FSummary->clear();
        FSummary->setSource(QUrl());
        return;
    }
    qv::TSummaryData data;
    data.FileName = file;
    data.ScreenshotFile = qv::ShownProjectScreenshot(*project);
    data.Title = project->GetTitle();
    data.URL = project->GetURL();
    const QFileInfo info(file);
    data.FileFound = info.isFile();
    data.FileSize = info.size();
    data.FileModified = info.lastModified();
    data.Summary = project->GetSummary();
    QString css;
    if (qv::DM) {
        try {
            qv::DM->PrepareReportFiles(TempFolder);
            css = qv::DM->GetCSSString();
        } catch (const std::exception &) {
            // the page shows unstyled
        }
    }
    const QString page = TempFolder + QStringLiteral("summary.html");
    QFile out(page);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    out.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                             "<link rel=\"stylesheet\" type=\"text/css\" href=\"%3\">"
                             // the report's page margins would take a narrow pane's room
                             "<style>.container { margin: 0; padding: 4px; }</style></head>"
                             "<body><div class=\"container\"><div id=\"id_content\">%2</div></div></body></html>")
                  .arg(QCoreApplication::applicationName().toHtmlEscaped(), qv::BuildSummaryHTML(data), css.toHtmlEscaped())
                  .toUtf8());
    out.close();
    // The browser does not load the address it shows again by itself: the page of the project
    // opened before would stay.
    const QUrl url = QUrl::fromLocalFile(page);
    if (FSummary->source() == url)
        FSummary->reload();
    else
        FSummary->setSource(url);
}

void TfrmProjects::SummaryLinkClicked(const QUrl &url)
{
    const QUrl page = FSummary->source();
    const QUrl target = page.resolved(url);
    static const char *const actions[] = {nullptr, "acWebsiteAnalysis", "acBacklinksDetails", "acRankingQuery", "acCheckLinks"};
    const qv::TSummaryCommand command = qv::SummaryLinkCommand(target, page);
    if (command == qv::TSummaryCommand::None) {
        if (FHost.openUrl)
            FHost.openUrl(target);
        return;
    }
    if (FHost.runAction)
        FHost.runAction(QString::fromLatin1(actions[int(command)]));
}

