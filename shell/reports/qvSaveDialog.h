#pragma once
// A save-file dialog that keeps its settings between uses (title, filter, file name, default
// extension), as the report and export commands expect. A proposed name without a folder is
// proposed in the reports folder (the open project's, else the program's), where the user
// looks for reports, rather than in the working folder. Execute goes through a delegate:
// the program's default asks with the desktop's file dialog; tests install their own.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qv {

class TSaveDialog {
public:
    QString Title;
    // "Description|pattern|Description|pattern", as stored in the window texts.
    QString Filter;
    QString FileName; // a bare name is completed with the reports folder by Execute
    QString DefaultExt; // without the dot; added to a chosen name without extension
    QWidget *Parent = nullptr;

    // True when the user chose a file; FileName then holds it.
    bool Execute();
    // FileName as the dialog proposes it: with its folder, the reports folder for a bare name.
    QString ProposedFileName() const;
    // The filter in the form of Qt's file dialogs ("Description (*.pdf);;...").
    QString QtFilter() const;
};

// Answers in place of the user: sets dialog.FileName and returns true, or returns false.
using SaveDialogDelegate = std::function<bool(TSaveDialog &dialog)>;
// An empty delegate restores the desktop's file dialog.
void SetSaveDialogDelegate(SaveDialogDelegate delegate);

} // namespace qv
