/*
 * Hosts a TRobotsEditorFrame as a docked form. The frame is built in its non-modal mode without a
 * status bar of its own and holds the document, so the file calls pass straight through to it.
 */
#include "qvRobotsEditor.h"

#include "qvRobotsEditorFrame.h"

#include "host/qvShellHost.h"

#include <QVBoxLayout>

namespace qvRobots {

TfrmRobotsEditor::TfrmRobotsEditor(QWidget *parent) : TQVCustomForm(parent)
{
    setWindowTitle(RobotsEditorText("Caption"));
    FFrame = new TRobotsEditorFrame(false, nullptr, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFrame);
}

void TfrmRobotsEditor::InitializeFile(const QString &AFileName) { FFrame->InitializeFile(AFileName); }
bool TfrmRobotsEditor::CanCloseFile() { return FFrame->CanCloseFile(); }
bool TfrmRobotsEditor::SaveFile() { return FFrame->SaveFile(); }
bool TfrmRobotsEditor::IntSaveFile(const QString &AFileName) { return FFrame->IntSaveFile(AFileName); }

void TfrmRobotsEditor::CloseProject()
{
    // Empties the document without asking about unsaved edits; that question belongs to
    // CanCloseFile.
    FFrame->CloseDocument();
    TQVCustomForm::CloseProject();
}

bool TfrmRobotsEditor::Attach(int AView)
{
    // The status bar shows this editor's count while it is docked.
    qv::SetStatusText(1, FFrame->StatusText());
    return TQVCustomForm::Attach(AView);
}

} // namespace qvRobots
