// TfrmMain: creation, actions, menus and tool bar, showing and destruction.

#include "qvMainForm.h"

#include "app/qvBaseForm.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "app/qvViewCommands.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "engines/qvSiteMapWorker.h"
#include "host/qvShellHost.h"
#include "platform/qvRegistry.h"
#include "qvHelp.h"
#include "qvNavigation.h"
#include "qvShellHooks.h"
#include "qvStatusPanels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QSessionManager>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cfenv>

namespace {

// MakeAction passes an action's own name as the key, while menus and links pass the key that
// Titled stores for them.
QString MainFormSetupMainText(const QString &key) { return qv::qvText(QStringLiteral("qvMainForm"), key); }

// Menus and links keep the key of their text, so that a language change can set it again.
constexpr char kTextKey[] = "qvTextKey";
// Only stores the key and hands the same pointer back, so a creation call can be wrapped in place.
// The item stays without text until RetranslateMenus finds the property and fills it in.
template <class MenuOrAction>
MenuOrAction *Titled(MenuOrAction *item, const QString &key)
{
    item->setProperty(kTextKey, key);
    return item;
}

// The standard edit actions work on whichever editing control has the focus; line edits,
// text editors and the source editors all offer these slots.
void EditFocused(const char *slot)
{
    // The slot is called by its bare name, "undo" and not "undo()". A widget without such a slot
    // is left alone, since invokeMethod then just returns false.
    if (QWidget *focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

// A view's own command bound to the Delete key on the focused widget (the projects list
// deletes projects); none for text editors, which delete text themselves.
QAction *FocusedDeleteAction(QWidget *focus)
{
    if (!focus)
        return nullptr;
    const QKeySequence key(Qt::Key_Delete);
    // Looks only at actions added to the focused widget itself, not to its parents. A disabled
    // action counts as none, so Delete then goes on as an ordinary key press.
    for (QAction *action : focus->actions())
        if (action->shortcut() == key && action->isEnabled())
            return action;
    return nullptr;
}

// indexOfMethod compares full signatures, so the name needs its parentheses here: "cut()" is found
// where "cut" would give -1. Inherited slots count too, and a null widget offers nothing.
bool HasSlot(const QWidget *widget, const char *slot)
{
    return widget && widget->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot)) >= 0;
}

// The edit items act on the focused widget, so they are enabled by what it offers. The items
// are held apart from the window's action table: focus moves while the window is destroyed.
struct TEditItems {
    // The QPointers turn null when the window deletes its actions, and Update skips those. The
    // slot names are string literals, so copies of this struct may keep the bare pointers.
    QList<QPair<QPointer<QAction>, const char *>> bySlot;
    QPointer<QAction> remove;

    // Looks the actions up by name once, so it may only be built after MakeAction has run for all
    // six edit actions.
    explicit TEditItems(const TfrmMain &main)
    {
        for (const auto &[name, slot] : {std::pair{"acEditUndo", "undo()"}, std::pair{"acEditCut", "cut()"},
                                         std::pair{"acEditCopy", "copy()"}, std::pair{"acEditPaste", "paste()"},
                                         std::pair{"acEditSelectAll", "selectAll()"}})
            bySlot.append({main.Action(QString::fromLatin1(name)), slot});
        remove = main.Action(QStringLiteral("acEditDelete"));
    }
    void Update() const
    {
        // Without a focused widget HasSlot is false for each name, so all the edit items are
        // disabled.
        QWidget *focus = QApplication::focusWidget();
        for (const auto &[action, slot] : bySlot)
            if (action)
                action->setEnabled(HasSlot(focus, slot));
        // Delete has no slot of its own to look for. A cut() slot marks a text editor, and a
        // widget without one still gets the item if it has an enabled Delete action.
        if (remove)
            remove->setEnabled(HasSlot(focus, "cut()") || FocusedDeleteAction(focus));
    }
};

// Tries the widget's own command first, matching the test that enables the item in
// TEditItems::Update.
void DeleteInFocused()
{
    QWidget *focus = QApplication::focusWidget();
    if (QAction *own = FocusedDeleteAction(focus)) {
        own->trigger();
    } else if (focus) {
        // Text editors delete by handling the key, so a key press is sent straight to the widget.
        // sendEvent returns after the event is handled, which is why it can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
    }
}

} // namespace

// The name serves three times: as text key, as object name and as the key in FActions, by which
// menus, tool bar and handlers find the action. The window is the parent and deletes it. A second
// action of the same name would take over the table entry while the first stayed alive.
QAction *TfrmMain::MakeAction(const QString &name, const QString &shortcut)
{
    auto *action = new QAction(MainFormSetupMainText(name), this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    FActions.insert(name, action);
    return action;
}

// The action must already be in FActions, because an unknown name gives a null sender and no
// connection is made. The wrapper drops the checked flag of triggered, so a handler that needs it
// asks the action. With this window as context the connection ends with it.
void TfrmMain::Connect(const QString &name, std::function<void()> handler)
{
    connect(FActions.value(name), &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// Makes the actions first and binds handlers afterwards, since Connect, TEditItems and the direct
// lookups below all rely on filled entries in FActions.
void TfrmMain::CreateActions()
{
    MakeAction(QStringLiteral("acNewProject"), QStringLiteral("Ctrl+N"));
    MakeAction(QStringLiteral("acOpenProject"), QStringLiteral("Ctrl+O"));
    MakeAction(QStringLiteral("acSaveProject"), QStringLiteral("Ctrl+S"));
    MakeAction(QStringLiteral("acSaveProjectAs"));
    MakeAction(QStringLiteral("acCloseProject"));
    MakeAction(QStringLiteral("acProjectProperties"), QStringLiteral("F9"));
    MakeAction(QStringLiteral("acImportOld"));
    MakeAction(QStringLiteral("acExit"), QStringLiteral("Ctrl+Q"));
    for (const char *name : {"acEditUndo", "acEditCut", "acEditCopy", "acEditPaste", "acEditDelete", "acEditSelectAll"})
        MakeAction(QString::fromLatin1(name));
    // These keys come from the platform's standard bindings, or from a key code for Delete, so
    // they are set here and not as text through MakeAction.
    FActions[QStringLiteral("acEditUndo")]->setShortcut(QKeySequence::Undo);
    FActions[QStringLiteral("acEditCut")]->setShortcut(QKeySequence::Cut);
    FActions[QStringLiteral("acEditCopy")]->setShortcut(QKeySequence::Copy);
    FActions[QStringLiteral("acEditPaste")]->setShortcut(QKeySequence::Paste);
    FActions[QStringLiteral("acEditDelete")]->setShortcut(QKeySequence(Qt::Key_Delete));
    FActions[QStringLiteral("acEditSelectAll")]->setShortcut(QKeySequence::SelectAll);
    // With the default window-wide context these actions would compete with the focused widget for
    // the keys. Delete would also clash with a view's own Delete action, such as the one
    // FocusedDeleteAction looks for.
    for (QAction *edit : {FActions[QStringLiteral("acEditUndo")], FActions[QStringLiteral("acEditCut")],
                          FActions[QStringLiteral("acEditCopy")], FActions[QStringLiteral("acEditPaste")],
                          FActions[QStringLiteral("acEditDelete")], FActions[QStringLiteral("acEditSelectAll")]})
        edit->setShortcutContext(Qt::WidgetShortcut); // the focused editor keeps its own keys
    MakeAction(QStringLiteral("acBack"));
    MakeAction(QStringLiteral("acForward"));
    MakeAction(QStringLiteral("acNavBar"))->setCheckable(true);
    for (const qv::NavCommand &command : qv::NavigationCommands()) {
        QAction *action = MakeAction(QString::fromLatin1(command.name));
        // A command that is not visible still gets its action, so CreateMenus can look up every
        // navigation command by name.
        action->setVisible(command.visible);
        // Plain copies, because the handler runs long after the loop and must not hold a reference
        // to its command.
        const int section = command.section, view = command.view;
        connect(action, &QAction::triggered, this, [this, section, view] { SelectNavItem(section, view); });
    }
    for (const char *name : {"acHTMLEditor", "acEngineWizard", "acExportEngines", "acTestConnect",
                             "acBulkProjects", "acConfigDirectory", "acHelpContent", "acReadHelp",
                             "acSearchForUpdates", "acAbout"})
        MakeAction(QString::fromLatin1(name));
    // F1 opens the docked view's topic, as the help key of every window.
    Action(QStringLiteral("acReadHelp"))->setShortcut(QKeySequence::HelpContents);
    MakeAction(QStringLiteral("acOptions"), QStringLiteral("F11"));

    Connect(QStringLiteral("acEditUndo"), [] { EditFocused("undo"); });
    Connect(QStringLiteral("acEditCut"), [] { EditFocused("cut"); });
    Connect(QStringLiteral("acEditCopy"), [] { EditFocused("copy"); });
    Connect(QStringLiteral("acEditPaste"), [] { EditFocused("paste"); });
    Connect(QStringLiteral("acEditSelectAll"), [] { EditFocused("selectAll"); });
    Connect(QStringLiteral("acEditDelete"), [] { DeleteInFocused(); });
    const TEditItems editItems(*this);
    // The lambda keeps its own copy of the items. The Delete action is the context object, so
    // focus changes stop arriving here once that action is gone.
    connect(qApp, &QApplication::focusChanged, Action(QStringLiteral("acEditDelete")), [editItems] { editItems.Update(); });
    // Sets the first state, as no focus change may have come yet.
    editItems.Update();
    Connect(QStringLiteral("acBack"), [this] { GoBack(); });
    Connect(QStringLiteral("acForward"), [this] { GoForward(); });
    Connect(QStringLiteral("acNavBar"), [this] {
        // Keeps the current width before the bar may be hidden. A bar dragged shut has width 0 and
        // is passed over, so the last usable width survives.
        if (!FNavBar->isHidden() && FSplitter->sizes().value(0) > 0)
            FNavBarWidth = FSplitter->sizes().value(0);
        // The action is checkable and toggles before triggered is sent, so isChecked already holds
        // the wanted state.
        FNavBar->setVisible(Action(QStringLiteral("acNavBar"))->isChecked());
        // Gives the bar its old width and the rest to the other pane: 251 in a splitter 1020 wide
        // gives 251 and 769. In one only 200 wide the rest would be -51, which is raised to 0.
        if (!FNavBar->isHidden())
            FSplitter->setSizes({FNavBarWidth, std::max(0, FSplitter->width() - FNavBarWidth)});
    });
    // The close is queued, so it starts from the event loop after the menu or shortcut that
    // triggered the action has finished.
    Connect(QStringLiteral("acExit"), [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    ConnectCommands();
    ConnectProjectCommands();
    Connect(QStringLiteral("acImportOld"), [this] {
        if (!CanImportOldProjects())
            return; // before the user picks files that cannot be converted
        // A set hook supplies the file list in place of the dialog. Cancelling the dialog gives an
        // empty list, and the loop then does nothing.
        const QStringList files = qv::Hooks().importProjects
            ? qv::Hooks().importProjects()
            : QFileDialog::getOpenFileNames(this, QString(), g_DocumentsPath, QStringLiteral("*.sit"));
        for (const QString &file : files)
            ImportOldProject(file);
    });
}

// Needs CreateActions to have run. Menus and tool bar share the same action objects, so enabling
// or retitling an action shows in both. Menus and links start with empty titles and carry only
// their key.
void TfrmMain::CreateMenus()
{
    QMenu *file = Titled(menuBar()->addMenu(QString()), QStringLiteral("mnuFile"));
    file->addAction(Action(QStringLiteral("acNewProject")));
    file->addAction(Action(QStringLiteral("acOpenProject")));
    FReopenMenu = Titled(file->addMenu(QString()), QStringLiteral("mnuReopen"));
    file->addAction(Action(QStringLiteral("acSaveProject")));
    file->addAction(Action(QStringLiteral("acSaveProjectAs")));
    file->addAction(Action(QStringLiteral("acCloseProject")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("acProjectProperties")));
    file->addAction(Action(QStringLiteral("acImportOld")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("acExit")));
    file->setToolTipsVisible(true); // the import says there why it cannot work

    QMenu *edit = Titled(menuBar()->addMenu(QString()), QStringLiteral("mnuEdit"));
    // Opening the menu checks again, because a view's own Delete action can be enabled or disabled
    // without the focus moving.
    connect(edit, &QMenu::aboutToShow, edit, [items = TEditItems(*this)] { items.Update(); }); // the selection may have changed
    // This popup hangs on the window and not on the menu bar. It has no title and no text key, so
    // RetranslateMenus passes over it.
    FEditPopup = new QMenu(this);
    FEditPopup->setObjectName(QStringLiteral("pmSynEdit"));
    for (QMenu *menu : {edit, FEditPopup}) {
        menu->addAction(Action(QStringLiteral("acEditUndo")));
        menu->addSeparator();
        menu->addAction(Action(QStringLiteral("acEditCopy")));
        menu->addAction(Action(QStringLiteral("acEditCut")));
        menu->addAction(Action(QStringLiteral("acEditPaste")));
        menu->addSeparator();
        menu->addAction(Action(QStringLiteral("acEditDelete")));
        menu->addSeparator();
        menu->addAction(Action(QStringLiteral("acEditSelectAll")));
    }

    QMenu *view = Titled(menuBar()->addMenu(QString()), QStringLiteral("mnuView"));
    view->addAction(Action(QStringLiteral("acBack")));
    view->addAction(Action(QStringLiteral("acForward")));
    view->addAction(Action(QStringLiteral("acNavBar")));
    // A new submenu starts whenever the section number changes, so commands must come grouped by
    // section: 0, 0, 1 gives two submenus, but 0, 1, 0 would give three. The start value -1
    // matches no table index, so the first command always opens a submenu.
    int lastSection = -1;
    QMenu *sectionMenu = nullptr;
    for (const qv::NavCommand &command : qv::NavigationCommands()) {
        if (command.section != lastSection) {
            lastSection = command.section;
            sectionMenu = Titled(view->addMenu(QString()), QString::fromLatin1(qv::NavigationTable().at(command.section).key));
        }
        sectionMenu->addAction(Action(QString::fromLatin1(command.name)));
    }

    QMenu *tools = Titled(menuBar()->addMenu(QString()), QStringLiteral("mnuTools"));
    for (const char *name : {"acHTMLEditor", "acEngineWizard", "acExportEngines", "acTestConnect", "acBulkProjects"})
        tools->addAction(Action(QString::fromLatin1(name)));
    tools->addSeparator();
    tools->addAction(Action(QStringLiteral("acConfigDirectory")));
    tools->addAction(Action(QStringLiteral("acOptions")));

    QMenu *help = Titled(menuBar()->addMenu(QString()), QStringLiteral("mnuHelp"));
    help->addAction(Action(QStringLiteral("acHelpContent")));
    help->addAction(Action(QStringLiteral("acReadHelp")));
    help->addSeparator();
    QMenu *support = Titled(help->addMenu(QString()), QStringLiteral("mnuSupport"));
    for (const char *item : {"mnuEmail", "mnuForum", "mnuKnowledgeBase"}) {
        const QString key = QString::fromLatin1(item);
        // The one key names both the link to open and the text to show. It is captured by value
        // because the loop variable is gone when the user clicks.
        Titled(support->addAction(QString(), this, [key] { qv::OpenSupportLink(key); }), key);
    }
    QMenu *products = Titled(help->addMenu(QString()), QStringLiteral("mnuProducts"));
    for (const char *item : {"mnuProductQuorvane", "mnuProductUpdater"}) {
        const QString key = QString::fromLatin1(item);
        Titled(products->addAction(QString(), this, [key] { qv::OpenSupportLink(key); }), key);
    }
    help->addAction(Action(QStringLiteral("acSearchForUpdates")));
    help->addSeparator();
    help->addAction(Action(QStringLiteral("acAbout")));
}

// Searches all descendants, nested submenus included, and touches only those that Titled has
// marked. Actions from MakeAction carry no such key and keep their text here.
void TfrmMain::RetranslateMenus()
{
    for (QMenu *menu : findChildren<QMenu *>())
        if (const QString key = menu->property(kTextKey).toString(); !key.isEmpty())
            menu->setTitle(MainFormSetupMainText(key));
    for (QAction *action : findChildren<QAction *>())
        if (const QString key = action->property(kTextKey).toString(); !key.isEmpty())
            action->setText(MainFormSetupMainText(key));
}

void TfrmMain::CreateToolBar()
{
    QToolBar *bar = addToolBar(MainFormSetupMainText(QStringLiteral("tbMain")));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    Action(QStringLiteral("acBack"))->setIcon(icon(QStyle::SP_ArrowBack));
    Action(QStringLiteral("acForward"))->setIcon(icon(QStyle::SP_ArrowForward));
    Action(QStringLiteral("acNewProject"))->setIcon(icon(QStyle::SP_FileIcon));
    Action(QStringLiteral("acOpenProject"))->setIcon(icon(QStyle::SP_DialogOpenButton));
    Action(QStringLiteral("acSaveProject"))->setIcon(icon(QStyle::SP_DialogSaveButton));
    Action(QStringLiteral("acOptions"))->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    Action(QStringLiteral("acProjectProperties"))->setIcon(icon(QStyle::SP_FileDialogInfoView));
    FBackMenu = new QMenu(this);
    FForwardMenu = new QMenu(this);
    // Back and Forward need a button of their own to combine two behaviours: a click triggers the
    // action, while the arrow beside it opens the menu. The default action also passes its icon
    // and enabled state on to the button.
    for (const auto &[name, menu] : {std::pair{QStringLiteral("acBack"), FBackMenu},
                                     std::pair{QStringLiteral("acForward"), FForwardMenu}}) {
        auto *button = new QToolButton(bar);
        button->setDefaultAction(Action(name));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->addWidget(button);
    }
    bar->addSeparator();
    for (const char *name : {"acNewProject", "acOpenProject", "acSaveProject", "acOptions", "acProjectProperties"})
        bar->addAction(Action(QString::fromLatin1(name)));
}

// The order matters: the actions must exist before the menus and tool bar that show them, and the
// navigation bar before its width is loaded. Unattended runs skip the saved layout, the recent
// list and the update timer, but still get the stores and texts.
void TfrmMain::FormCreate()
{
    // Floating-point faults give infinities or NaN instead of traps, rounding to nearest.
    std::fenv_t environment;
    // The saved environment is not put back, so these settings stay in force on this thread after
    // the method returns.
    std::feholdexcept(&environment);
    std::fesetround(FE_TONEAREST);

    resize(1020, 715);
    setMinimumSize(800, 600);
    CreateActions();
    CreateClientArea();
    CreateStatusBar();
    CreateMenus();
    CreateToolBar();
    if (qv::IsUnattended()) {
        // The window still goes through showing and gets its show event, so FormShow runs as
        // usual, but nothing appears on the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
    } else {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The default is nine tenths of the free screen area, centred. An area of 1920 by 1040
            // at the origin gives 1728 by 936, placed at 96, 52.
            resize(qv::RoundHalfEven(area.width() * 0.9), qv::RoundHalfEven(area.height() * 0.9));
            move(area.center() - rect().center());
        }
        // Comes after the default geometry, so that a saved position can replace it.
        LoadLayout();
        LoadMRU();
        // Enabling of the project commands follows the project's modified flag.
        connect(&FActionUpdater, &QTimer::timeout, this, &TfrmMain::UpdateActions);
        // Polls four times a second.
        FActionUpdater.start(250);
        // When the desktop session ends, a project that may not be closed holds up the logout.
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
            if (!CanCloseProject())
                manager.cancel();
        });
    }
    // Brings the check mark in line with the loaded layout. setChecked does not send triggered, so
    // the handler that shows or hides the bar is not run.
    Action(QStringLiteral("acNavBar"))->setChecked(!FNavBar->isHidden());
    qv::CreateSharedStores();
    // The data module only gets a pointer into the shared stores, which is why they are created
    // first and why FormDestroy clears it before freeing them.
    if (qv::DM)
        qv::DM->ReportTemplates = qv::SharedStores()->Reports; // reports follow the project's template
    // An unattended run empties a cache of its own at its end, never the one of a program
    // the user works with at the same time.
    if (qv::IsUnattended())
        qvSiteMapTypes::UsePrivatePageCache();
    // The cache is chosen above before its folder is asked for. mkpath also succeeds when the
    // folder already exists.
    QDir().mkpath(qvSiteMapTypes::PageCacheFolder());
    SetStrings();
    ApplyQVMode();
    if (qv::DM)
        connect(qv::DM, &qv::TDM::LanguageChanged, this, [this] {
            SetStrings();
            ApplyQVMode();
        });
    UpdateNavControls();
    // Sets the first state at once; in an unattended run no timer would do it later.
    UpdateActions();
}

// The position is restored first because the splitter sizes are worked out from the window's
// width. With no saved value the bar gets 251, so a window 1020 wide leaves 769 for the other
// pane. A saved width below the bar's minimum is raised to it.
void TfrmMain::LoadLayout()
{
    RestoreFormPosition(this, QStringLiteral("Main"));
    const TRegistryIniFile settings;
    FNavBarWidth = std::max(settings.ReadInteger(QStringLiteral("Main"), QStringLiteral("NavBarWidth"), 251),
                            FNavBar->minimumWidth());
    FSplitter->setSizes({FNavBarWidth, this->width() - FNavBarWidth});
    FNavBar->setVisible(settings.ReadBool(QStringLiteral("Main"), QStringLiteral("NavBarVisible"), true));
}

void TfrmMain::SaveLayout()
{
    TRegistryIniFile settings;
    // A hidden or collapsed bar does not change the stored width, so it comes back at its former
    // size when shown again in a later run.
    if (!FNavBar->isHidden() && FSplitter->sizes().value(0) > 0)
        FNavBarWidth = FSplitter->sizes().value(0);
    settings.WriteInteger(QStringLiteral("Main"), QStringLiteral("NavBarWidth"), FNavBarWidth);
    settings.WriteBool(QStringLiteral("Main"), QStringLiteral("NavBarVisible"), !FNavBar->isHidden());
    settings.UpdateFile();
    SaveFormPosition(this, QStringLiteral("Main"));
}

// Show events come each time the window is shown again, so the flag limits FormShow to the first
// one.
void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShownOnce) {
        FShownOnce = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    ShowSection(0, 0);
    StartProjectOrSchedule();
    UpdateStatus();
    // Queued, so it runs from the event loop after the current show event has been dealt with.
    QMetaObject::invokeMethod(this, &TfrmMain::WMAfterShow, Qt::QueuedConnection);
    UpdateNavControls();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The question comes before anything is saved or hidden, so a refused close leaves the window
    // and its views as they were.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The docked view is left while the window still shows: what it saves on leaving, and a
    // warning when that fails, must not come after the window has gone. Hidden views that kept
    // work after a failed save try again first; the docked one has not failed yet.
    for (TQVCustomForm *view : FViews.Views())
        if (auto *unsaved = dynamic_cast<qv::IUnsavedWorkView *>(view))
            unsaved->SaveUnsavedWork();
    // Hiding is what makes the docked view leave, so it comes after the loop above and before the
    // base class accepts the close.
    if (FAttachedView)
        FAttachedView->hide();
    QMainWindow::closeEvent(event);
}

// Takes things down in dependency order: the project goes first, then the data module drops its
// pointer to the report templates, and only then are the stores freed. Otherwise that pointer
// would outlive what it points to.
void TfrmMain::FormDestroy()
{
    ReleaseProject();
    if (qv::DM)
        qv::DM->ReportTemplates = nullptr;
    // Unattended runs made the stores too.
    qv::FreeSharedStores();
    // The same test as in FormCreate: a run that loaded no layout must not overwrite the user's
    // saved one. SaveLayout reads the splitter and navigation bar, so they must still exist here.
    if (!qv::IsUnattended()) {
        qv::PlayEventSound(qv::seProgramEnd);
        SaveLayout();
    }
    qvSiteMapTypes::EmptyPageCache();
}
