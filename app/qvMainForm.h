#pragma once
// TfrmMain: the program's only top-level window. A navigation bar on the left lists the
// sections and their views; the right side docks one view (a TQVCustomForm) at a time under
// a header. It owns the open project (qvMainFormProject.cpp), the shared stores and the
// commands of its menus (qvMainFormCommands.cpp); this file holds layout, navigation,
// docking, history and the status bar.

#include "app/qvRunMode.h"
#include "app/qvUtilsLock.h"
#include "app/qvViewRegistry.h"
#include "qvNavHistory.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TQVCustomForm;
class TQVProject;

namespace qv {
class TProgressPanel;
class TFilterPanel;
class TSharedStores;
struct ShellHooks;
}

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The program-wide main window (nullptr before it exists and after it ends).
    static TfrmMain *Instance();

    // --- navigation and views
    qv::ViewRegistry &Views() { return FViews; }
    void SelectNavItem(int AGroup, int AView);
    void ShowSection(int ASection, int AView);
    TQVCustomForm *GetSectionView(int ASection, int AView);
    // The view of a window identifier, built on first use and then given the open project.
    TQVCustomForm *ViewOf(const QString &windowId);
    bool AttachView(TQVCustomForm *AForm, int AView);
    TQVCustomForm *AttachedView() const { return FAttachedView; }
    int CurrentSection() const { return FCurrentSection; }
    int CurrentView() const { return FCurrentView; }
    QString HeaderText() const;
    const qv::TNavHistory &History() const { return FHistory; }
    void GoBack(int packed = -1);
    void GoForward(int packed = -1);
    QTreeWidget *NavBar() const { return FNavBar; }

    // --- status bar
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool AValue);
    int Progress() const { return FProgress; }
    void SetProgress(int AValue);
    int ProgressMax() const { return FProgressMax; }
    void SetProgressMax(int AValue);
    QString StatusText(int panel) const;
    void SetMessageText(const QString &text); // panel 1

    // --- project lifecycle (qvMainFormProject.cpp)
    TQVProject *CurrentProject() const { return FProject.get(); }
    QString CurrentFile() const { return FCurrentFile; }
    bool HasProject() const;
    bool CanCloseProject();
    void CloseProject();
    bool CanOpenProject(const QString &AFileName);
    // Raises in unattended runs when the project cannot be opened; shows why otherwise.
    void OpenProject(const QString &AFileName);
    // The open command's chain for one file: lock check, reading the file, save question,
    // close, open. A file that is refused or declined leaves the open project as it was.
    void OpenProjectFile(const QString &AFileName);
    void NewProject();
    // Raises when the project cannot be saved.
    void SaveProject();
    // Saves under a new name, which then holds the lock; the open project's own file (under any
    // name) is a plain save. Raises, writing nothing, when another process holds the name's lock.
    void SaveProjectAs(const QString &AFileName);
    void InitializeProject();
    void UpdateStatus();
    void AddToMRU(const QString &AFileName);
    const QStringList &RecentFiles() const { return FRecentFiles; }
    // Takes over a project as the open one under AFileName with its lock (taken here when
    // none is given); the project list view files new projects through it.
    void AdoptProject(TQVProject *AProject, const QString &AFileName, TProjectLock ALock = {});
    // Frees the open project and releases its lock, without asking or telling the views.
    void ReleaseProject();
    // True while the open project came from a damaged file: saving over it asks first.
    bool OpenedDamaged() const { return FOpenedDamaged; }
    // A project read from its file with its lock, not yet the open one.
    struct TReadProject {
        std::unique_ptr<TQVProject> project;
        TProjectLock lock;
        bool damaged = false;
    };
    // Reads the file and takes its lock; a damaged file only when the user agrees. Raises
    // with the message to show, which names the file.
    TReadProject ReadProject(const QString &AFileName);
    void AdoptReadProject(TReadProject read, const QString &AFileName);
    void ImportOldProject(const QString &AFileName);
    // Whether the converter of old projects is there; says which one is missing when not.
    static bool CanImportOldProjects();
    // Whether the converter library is there, without asking anyone.
    static bool HasOldProjectConverter();
    void LoadReportTempates(QMenu *AMenu);
    void MenuReportTemplateClick(const QString &ATemplateName);
    // The address preset for the next new project (the keyword manager's command).
    QString NewProjectAddress;
    // Answers of the save-changes question.
    static constexpr int kAnswerCancel = 0, kAnswerSave = 1, kAnswerDoNotSave = 2;
    // Replaces the question (tests); empty means the dialog asks.
    std::function<int()> AskSaveChanges;

    // --- commands (qvMainFormCommands.cpp)
    QAction *Action(const QString &name) const { return FActions.value(name); }
    void LoadUIStyle();
    void SetStrings();
    void ApplyQVMode();
    // Starts the update service with "/bg" when the automatic check is due and no service runs;
    // true if started.
    bool RunAutomaticUpdateCheck();
    void StartWebsiteAnalysis();
    QTimer *TimerSchedule() { return &FTimerSchedule; }
    // The update service program; empty means "skupdater" beside this program.
    static QString UpdaterPath;
    static QString UpdaterPathOrDefault();
    // Where the unattended job's steps run the open project's action.
    void RunUnattendedAction(qv::TUnattendedAction action);
    // A later start's arguments: the window comes forward and opens the project file given.
    void ComeForward(const QStringList &arguments);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void CreateActions();
    void CreateMenus();
    // Gives the menus and the support links their titles in the current language.
    void RetranslateMenus();
    void CreateToolBar();
    void CreateClientArea();
    void CreateStatusBar();
    void LoadLayout();
    void SaveLayout();
    bool FormCloseQuery();
    void StartProjectOrSchedule();
    void NavBarSelectItem(QTreeWidgetItem *item);
    void BeforeNavClick();
    void NavigateHistory(bool back, int packed);
    void UpdateNavControls();
    void UpdateNavFonts();
    QTreeWidgetItem *FindNavItem(int AGroup, int AView) const;
    // Selects the item without showing its view again.
    void MarkNavItem(int AGroup, int AView);
    void UpdateActions();
    void TimerScheduleTimer();
    void WMAfterShow();
    QAction *MakeAction(const QString &name, const QString &shortcut = QString());
    void Connect(const QString &name, std::function<void()> handler);
    void ConnectCommands();
    void ShowOptions();
    void ShowHelp(int context);
    void ConnectProjectCommands();
    // Runs a save; a failure is shown naming the file it was to write.
    void RunSaveCommand(const QString &AFileName, const std::function<void()> &save);
    void PublishProject();
    int AskSaveChangesDialog();
    void UpdateReopenMenu();
    void LoadMRU();
    // Docks the view of a pair for an unattended command; raises when it lacks the command.
    template <class Commands>
    Commands *ShowViewFor(int section, int view, const char *windowId, const char *missingKey);

    qv::ViewRegistry FViews;
    QHash<QString, QAction *> FActions;
    QTreeWidget *FNavBar = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *FMainPanel = nullptr;
    QLabel *FHeaderLabel = nullptr;
    QVBoxLayout *FViewLayout = nullptr;
    QLabel *FHintPanel = nullptr;
    QLabel *FMessagePanel = nullptr;
    qv::TFilterPanel *FFilterPanel = nullptr;
    qv::TProgressPanel *FProgressPanel = nullptr;
    QMenu *FBackMenu = nullptr;
    QMenu *FForwardMenu = nullptr;
    QMenu *FReopenMenu = nullptr;
    QMenu *FEditPopup = nullptr; // pmSynEdit: the one edit popup of every source editor

    TQVCustomForm *FAttachedView = nullptr; // owned by FViews
    int FCurrentSection = -1;
    int FCurrentView = -1;
    qv::TNavHistory FHistory;
    bool FHistoryUpdating = false;
    bool FFiltered = false;
    int FProgress = 0;
    int FProgressMax = 0;
    int FNavBarWidth = 251; // kept while the bar is hidden
    bool FShownOnce = false;
    bool FLanguageNoteShown = false;

    std::unique_ptr<TQVProject> FProject;
    QString FCurrentFile;
    TProjectLock FLock;
    bool FOpenedDamaged = false;
    QStringList FRecentFiles;
    QTimer FActionUpdater;
    QTimer FTimerSchedule;

public:
    QMenu *EditPopup() const { return FEditPopup; }
};
