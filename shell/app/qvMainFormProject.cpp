// TfrmMain: the open project's life cycle: open, save, close, the lock and the recent files.

#include "qvMainForm.h"

#include "qvBaseForm.h"
#include "qvOptions.h"
#include "qvShellHost.h"
#include "qvTextTable.h"
#include "qvViewCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

namespace {
QString MainText(const QString &key) { return qv::qvText(QStringLiteral("qvMainForm"), key); }
}

bool TfrmMain::HasProject() const { return false; }

void TfrmMain::UpdateStatus()
{
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(FCurrentFile.isEmpty() ? title : title + QStringLiteral(" - ") + FCurrentFile);
}

void TfrmMain::OpenProject(const QString &AFileName)
{
    throw std::runtime_error(MainText(QStringLiteral("IDS_6")).arg(AFileName).toStdString());
}

void TfrmMain::ReleaseProject() { FCurrentFile.clear(); }

void TfrmMain::CloseProject()
{
    for (TQVCustomForm *view : FViews.Views())
        view->CloseProject();
    ReleaseProject();
    SelectNavItem(0, 0);
    UpdateStatus();
}

bool TfrmMain::FormCloseQuery() { return true; }

void TfrmMain::StartProjectOrSchedule()
{
    // The project list view does this on its creation; until it is there, the window does.
    if (dynamic_cast<qv::IProjectsView *>(FViews.Existing(qv::kViewProjects)))
        return;
    if (qv::IsUnattendedRun()) {
        move(-5000, y());
        FTimerSchedule.start();
    }
}

void TfrmMain::UpdateActions() {}
void TfrmMain::FormCreateStores() {}
void TfrmMain::FreeSharedStores() {}
