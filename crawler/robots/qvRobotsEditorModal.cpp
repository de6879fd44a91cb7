/*
 * Runs the shared editor frame in a dialog with its own status bar. EditRobotsFileModal prepares
 * the frame, loads the file and returns the frame's FUpdated flag once the dialog is closed, while
 * closing passes through CanCloseFile so that unsaved edits raise a question.
 */
#include "qvRobotsEditorModal.h"

#include "qvRobotsEditorFrame.h"

#include <QStatusBar>
#include <QVBoxLayout>

namespace qvRobots {

TfrmRobotsEditorModal::TfrmRobotsEditorModal(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(RobotsEditorText("Caption"));
    StatusBar = new QStatusBar;
    FFrame = new TRobotsEditorFrame(true, StatusBar, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFrame);
    layout->addWidget(StatusBar);
    resize(760, 560);
}

void TfrmRobotsEditorModal::InitializeFile(const QString &AFileName) { FFrame->InitializeFile(AFileName); }
bool TfrmRobotsEditorModal::CanCloseFile() { return FFrame->CanCloseFile(); }
bool TfrmRobotsEditorModal::SaveFile() { return FFrame->SaveFile(); }
bool TfrmRobotsEditorModal::IntSaveFile(const QString &AFileName) { return FFrame->IntSaveFile(AFileName); }

void TfrmRobotsEditorModal::reject()
{
    // The close button and Escape both end here.
    if (CanCloseFile())
        QDialog::reject();
}

bool EditRobotsFileModal(const QString &AFileName, const QString &RemoteName, TsviValueItem *Item, bool IsRemote)
{
    TfrmRobotsEditorModal form;
    // Set before InitializeFile, which hides the new, open and save-as commands for a remote file.
    form.Frame()->FIsRemote = IsRemote;
    form.Frame()->FRemoteName = RemoteName;
    form.FItem = Item;
    form.InitializeFile(AFileName);
    form.Frame()->FModified = false;
    form.exec();
    // Still true when a later edit was dropped, because an earlier save has already reached its
    // target.
    return form.Frame()->FUpdated;
}

} // namespace qvRobots
