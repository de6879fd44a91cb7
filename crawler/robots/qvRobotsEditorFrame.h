#pragma once
// The body both robots.txt editors share: the structured view (vtRobots) and the source text
// (meFile) of one document kept in step through Parse and Generate, the toolbar commands, and
// loading and saving with the copy or upload to the site for the modal editor.

#include "qvRobots.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeView;
class QsciScintilla;

namespace qvRobots {

class TRobotsTreeModel;

QString RobotsEditorText(const char *key);

class TRobotsEditorFrame : public QWidget {
    Q_OBJECT
public:
    // modal: the editor of EditRobotsFileModal, which reports the error count in `statusBar`;
    // the docked one reports the number of elements in the main window's status bar.
    TRobotsEditorFrame(bool modal, QStatusBar *statusBar, QWidget *parent = nullptr);
    ~TRobotsEditorFrame() override;

    void InitializeFile(const QString &AFileName);
    // True when closing may go on: nothing to save, saved, or the user chose not to save.
    bool CanCloseFile();
    // False when the file was not written, copied or uploaded (the user was told).
    bool SaveFile();
    bool IntSaveFile(const QString &AFileName);
    // Empties the document and both views.
    void CloseDocument();

    void TextToStructure();
    void StructureToText();
    // Refresh: pushes the view that has the focus into the other.
    void RefreshInactiveView();

    void NewFile();
    void OpenFile();
    bool SaveFileAs();
    void NewElement();
    void EditElement();
    void DeleteElement();
    void ImportFromFile();
    void ExportToFile();
    void UpdateActions();

    QAction *Action(const QString &name) const { return FActions.value(name); }
    TQVRobotsFile &RobotsFile() { return FRobotsFile; }
    TRobotsTreeModel *Model() const { return FModel; }
    QString StatusText() const { return FStatusText; }

    QString FLocalFile;
    QString FRemoteName;
    bool FIsRemote = false;
    bool FModified = false;
    bool FUpdated = false;

    QToolBar *ToolBar = nullptr;
    QTreeView *vtRobots = nullptr;
    QTabWidget *PageControl = nullptr;
    QsciScintilla *meFile = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    QAction *MakeAction(const char *name, const std::function<void()> &run);
    void FocusChanged(QWidget *old, QWidget *now);
    void TextChanged();
    void SetText(const QString &text);
    // Runs edit with the text editor writable, as the program's own change of the text.
    void WithTextWritable(const std::function<void()> &edit);
    void UndoRedo(bool undo);
    // The text's line breaks: what the file had, what typing adds, what a save writes.
    void UseLineBreaks(const QString &lineBreak);
    void RebuildTree();
    void UpdateStatus();
    void FitColumns();
    bool TextHasFocus() const;
    bool TreeHasFocus() const;
    // Projects opened read-only are not written; without a project the docked editor works
    // on local files alone, the modal one on nothing.
    bool Writable() const;
    void Warn(const QString &text);
    // Pushes the focused view into the other, then runs a dialog of an element command.
    bool RunElementDialog(TQVRobotsElement &element, bool isNew);

    const bool FModal;
    QStatusBar *FStatusBar; // not owned; the modal window's
    TQVRobotsFile FRobotsFile;
    TRobotsTreeModel *FModel = nullptr;
    TRobotsText FTextFormat; // how the file was stored, kept by saves
    bool FLoading = false;
    // Set while a dialog of an element command is open: the command holds an element, and
    // the focus moving to the dialog must not parse the text over it.
    bool FInDialog = false;
    QString FStatusText;
    QHash<QString, QAction *> FActions;
};

} // namespace qvRobots
