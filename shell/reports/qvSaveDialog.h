#pragma once
// A save-file dialog that keeps its settings between uses (title, filter, file name, default
// extension), as the report and export commands expect. Execute goes through a delegate:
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
    QString FileName;
    QString DefaultExt; // without the dot; added to a chosen name without extension
    QWidget *Parent = nullptr;

    // True when the user chose a file; FileName then holds it.
    bool Execute();
    // The filter in the form of Qt's file dialogs ("Description (*.pdf);;...").
    QString QtFilter() const;
};

// Answers in place of the user: sets dialog.FileName and returns true, or returns false.
using SaveDialogDelegate = std::function<bool(TSaveDialog &dialog)>;
// An empty delegate restores the desktop's file dialog.
void SetSaveDialogDelegate(SaveDialogDelegate delegate);

} // namespace qv
