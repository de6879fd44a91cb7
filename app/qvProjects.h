#pragma once
// TfrmProjects: the docked view of the projects folder. A folder tree on the left, the folders
// and project files of the selected folder on the right (title and URL read from the start of
// each file only), and the open project's summary below. File operations go through the shell
// kit (qvProjectFiles, qvProjectNames), so refusals and scheduled runs follow one set of rules.

#include "app/qvBaseForm.h"
#include "app/qvViewCommands.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QModelIndex;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTextBrowser;
class QTreeView;
class QUrl;
class TQVLocalItem;
class TQVLocalStorage;

namespace qv {
class TQVShellChangeNotifier;
}

// What the view needs of the main window. Defaults reach TfrmMain; tests install their own.
struct TProjectsHost {
    std::function<QString()> openProjectFile;              // empty when none is open
    std::function<void(const QString &file)> openProject;  // closes the current one first; raises
    std::function<void()> closeProject;
    std::function<void(const QString &actionName)> runAction;
    std::function<void(const QString &text)> showStatus;
    std::function<void(const QUrl &url)> openUrl;         // links of the summary that are not its commands
};

class TfrmProjects : public TQVCustomForm, public qv::IProjectsView {
    Q_OBJECT
public:
    explicit TfrmProjects(QWidget *parent = nullptr);
    ~TfrmProjects() override;

    // Sort state shared by every instance.
    static int SortColumn;
    static int SortDirection;

    void SetHost(TProjectsHost host);

    // qv::IProjectsView; AddNewProject takes AProject over, saves it and has the main window open it.
    void AddNewProject(TQVProject *AProject, const QString &AFileName) override;
    void RefreshSummary() override;
    void RefreshList() override;

    // TQVCustomForm
    bool Attach(int AView) override { Q_UNUSED(AView); return true; }
    bool Deattach() override { return true; }
    void CloseProject() override;
    void LoadSettings() override;
    void SaveSettings() override;

    // Caption, commands and column headers in the program's language; again on every change.
    void SetStrings();
    // Rescans the projects folder (g_DocumentsPath) and rebuilds the tree.
    void FormShow();
    void UpdateActions();

    // Selection, by full path (tests and the start-up opening use these).
    bool SelectFolder(const QString &path);
    void SelectFiles(const QStringList &paths);
    QStringList SelectedFiles() const;
    QString OpenDir() const { return FOpenDir; }
    // The list's rows as shown: one list of column texts per row.
    QList<QStringList> Rows() const;
    void SortBy(int column); // as a click on the column header

    // Commands; message boxes go through qv::AskUser.
    void acOpenProjectExecute();
    void acEditProjectExecute();
    void acDuplicateProjectExecute();
    void acDeleteProjectExecute(bool treeFocused = false);
    void acNewFolderExecute();
    void acClearCacheExecute();
    void acUpdateScreenShotExecute();
    void acRefreshExecute();
    // Renames a list row (`text` without ".sit"); false when refused or failed.
    bool RenameRow(const QString &path, const QString &text);
    bool RenameFolder(const QString &path, const QString &text);
    // Moves entries into a folder under their own names; entries that may not go there
    // (locked, already there, or the folder itself or one below it) are left out.
    bool DropItems(const QStringList &paths, const QString &targetFolder);
    // The folder a drop over the list lands in: the folder row, else the selected tree folder.
    QString ListDropTarget(const QModelIndex &row) const;

    QTextBrowser *SummaryBrowser() const { return FSummary; }
    QAction *Action(const QString &name) const { return FActions.value(name); }
    void SummaryLinkClicked(const QUrl &url);
    // Shows the tabs whose actions are checked; the pane hides when neither is.
    void UpdateBottomPane();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildUi();
    void BuildMenus(class QToolBar *toolBar);
    QAction *MakeAction(const QString &name, const QString &shortcut, void (TfrmProjects::*handler)());
    void BuildTree();
    void AddTreeNodes(QStandardItem *parent, TQVLocalItem *item);
    void ListFolder(const QString &folder);
    void FillProjectRow(TQVLocalItem *item);
    TQVLocalItem *SelectedTreeItem() const;
    QList<TQVLocalItem *> SelectedRows() const;
    TQVLocalItem *ItemOfRow(int row) const;
    QString OpenProjectFile() const;
    bool IsOpenProjectFile(const QString &path) const;
    void UpdateStatusText();
    bool CanDropItem(TQVLocalItem *item, TQVLocalItem *target) const;
    void StartupOpening();
    void Warn(const QString &caption, const QString &text) const;

    TProjectsHost FHost;
    QHash<QString, QAction *> FActions;
    QSplitter *FVertical = nullptr;
    QSplitter *FHorizontal = nullptr;
    QTreeView *tvProjects = nullptr;
    QTreeView *lvProjects = nullptr;
    QStandardItemModel *FTreeModel = nullptr;
    QStandardItemModel *FListModel = nullptr;
    QTextBrowser *FSummary = nullptr;
    QTabWidget *pcBottom = nullptr;       // the summary and check list tabs
    QWidget *tsSEOCheckList = nullptr;
    QPointer<TQVCustomForm> FCheckListPane; // the registry's view, placed in tsSEOCheckList
    qv::TQVShellChangeNotifier *FWatcher = nullptr;
    TQVLocalStorage *FLocalStorage = nullptr; // owned
    QString FSelectedFolder;
    QString FSelectedFile;
    QString FOpenDir;
    bool FViewSummary = true;
    bool FViewSEOCheckList = false;
    bool FRebuilding = false; // the models are being refilled: their changes are no edits
};
