/*
 * Builds and runs the main window: a navigation tree, an area that docks one view at a time, and a
 * status bar. A choice in the tree passes through NavBarSelectItem to ShowSection, which gets the
 * view by its window id, docks it with AttachView and records the visit. Back and forward enter
 * through NavigateHistory and take the same path with recording switched off. FCurrentSection and
 * FCurrentView hold the current place and steer the bold entry in the tree. The constructor
 * installs the handlers through which other code reaches the window, and the destructor removes
 * them before the views are freed.
 */
#include "qvMainForm.h"

#include "app/qvBaseForm.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "qvAnalysisRegistration.h"
#include "qvCrawlerRegistration.h"
#include "qvGeneralReport.h"
#include "qvLists.h"
#include "qvNavigation.h"
#include "qvOffpageRegistration.h"
#include "qvPlaceholderView.h"
#include "qvProjects.h"
#include "qvRankingsRegistration.h"
#include "qvStatusBarPanels.h"
#include "reports/qvReports.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set at the very start of the constructor, so code that runs while the window is being built
// already finds it through Instance.
TfrmMain *g_mainForm = nullptr;

// Roles in column 0 of the tree items for the section and view number; a view of -1 marks a group
// header.
constexpr int kSectionRole = Qt::UserRole;
constexpr int kViewRole = Qt::UserRole + 1;

QString MainFormMainText(const char *key) { return qv::qvText(QStringLiteral("qvMainForm"), QString::fromLatin1(key)); }

// What the feature views reach of the main window through the view host.
void InstallViewHost(TfrmMain *form)
{
    // The handlers keep the bare window pointer and must not outlive it, which is why the
    // destructor installs an empty set.
    qv::ViewHostHandlers host;
    host.selectNavItem = [form](int section, int view) { form->SelectNavItem(section, view); };
    host.action = [form](const QString &name) { return form->Action(name); };
    host.progress = [form](int position, int max) {
        form->SetProgressMax(max);
        form->SetProgress(position);
    };
    host.filtered = [form](bool filtered) { form->SetFiltered(filtered); };
    host.initializeProject = [form] { form->InitializeProject(); };
    host.saveProject = [form] { form->SaveProject(); };
    host.newProject = [form](const QString &siteAddress) {
        form->NewProjectAddress = siteAddress;
        // The address is meant for this one trigger, whose handlers run before trigger returns.
        // The guard clears it on every way out, an exception included, so a project started by
        // hand later does not inherit it.
        const auto forget = qScopeGuard([form] { form->NewProjectAddress.clear(); });
        form->Action(QStringLiteral("acNewProject"))->trigger();
    };
    host.openView = [form](const QString &windowId) { return form->ViewOf(windowId); };
    qv::SetViewHostHandlers(std::move(host));
}

} // namespace

TfrmMain *TfrmMain::Instance() { return g_mainForm; }

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    g_mainForm = this;
    setObjectName(QStringLiteral("frmMain"));
    // A window id without a registration of its own gets a TfrmNotAvailable made for that id.
    FViews.SetFallback([](const QString &windowId) {
        return TQVCustomForm::Create<TfrmNotAvailable>(windowId);
    });
    FViews.Register(qv::kViewProjects, [] { return TQVCustomForm::Create<TfrmProjects>(); });
    FViews.Register(qv::kViewReports, [] { return TQVCustomForm::Create<qv::TfrmReports>(); });
    FViews.Register(qv::kViewTemplates, [] { return TQVCustomForm::Create<TfrmTemplates>(); });
    FViews.Register(qv::kViewGeneralReport, [] { return TQVCustomForm::Create<qv::TfrmGeneralReport>(); });
    // Uses Existing, so asking for a view here does not build it; the openView handler of the view
    // host goes through ViewOf, which does.
    qv::SetViewLookup([this](const QString &windowId) { return FViews.Existing(windowId); });
    qv::SetHelpHandler([this](int context) { ShowHelp(context); });
    // Only panels 0 and 1 take a text this way, and other numbers are ignored. Panel 1 goes
    // through SetMessageText so that its tool tip changes with it.
    qv::SetStatusTextHandler([this](int panel, const QString &text) {
        if (panel == 1)
            SetMessageText(text);
        else if (panel == 0)
            FHintPanel->setText(text);
    });
    qv::SetCaptionRefreshHandler([this] {
        // The docked view may have renamed itself (a view with tabs names the active one).
        if (FAttachedView)
            FHeaderLabel->setText(FAttachedView->windowTitle());
        UpdateStatus();
    });
    qv::SetReportTemplateMenuFiller([this](QMenu *menu) { LoadReportTempates(menu); });
    InstallViewHost(this);
    qvCrawler::RegisterCrawler(FViews);
    qvRankings::RegisterRankings(FViews);
    qvAnalysis::RegisterAnalysis(FViews);
    qvOffpage::RegisterOffpage(FViews);
    // Ticks once a second when running; these lines only set the timer up.
    FTimerSchedule.setInterval(1000);
    FTimerSchedule.setSingleShot(false);
    connect(&FTimerSchedule, &QTimer::timeout, this, &TfrmMain::TimerScheduleTimer);
    // Called when the views are registered and the handlers installed, so it may rely on both.
    FormCreate();
    qv::SetEditPopup(FEditPopup);
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
    // The handlers capture this window, so they are emptied before FreeAll; a view that calls out
    // while it is being destroyed then no longer reaches a window that is closing down.
    qv::SetViewLookup({});
    qv::SetHelpHandler({});
    qv::SetStatusTextHandler({});
    qv::SetCaptionRefreshHandler({});
    qv::SetReportTemplateMenuFiller({});
    qv::SetViewHostHandlers({});
    FViews.FreeAll();
    // Cleared only while it still names this window, since a window built later would have put
    // itself there.
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

void TfrmMain::CreateClientArea()
{
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FNavBar = new QTreeWidget(FSplitter);
    FNavBar->setObjectName(QStringLiteral("NavBar"));
    FNavBar->setHeaderHidden(true);
    FNavBar->setColumnCount(1);
    FNavBar->setRootIsDecorated(false);
    FNavBar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FNavBar->setSelectionBehavior(QAbstractItemView::SelectRows);
    FNavBar->setSelectionMode(QAbstractItemView::SingleSelection);
    FNavBar->setMinimumWidth(200);
    // Listens to the selection and not to clicks, so the keyboard works too. Code that changes the
    // selection itself, such as MarkNavItem and ApplyQVMode, blocks the tree's signals so as not
    // to open a view from here.
    connect(FNavBar, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = FNavBar->selectedItems();
        if (!selected.isEmpty())
            NavBarSelectItem(selected.first());
    });

    FMainPanel = new QWidget(FSplitter);
    FMainPanel->setObjectName(QStringLiteral("pnlMain"));
    auto *mainLayout = new QVBoxLayout(FMainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    auto *header = new QWidget(FMainPanel);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(8, 4, 8, 4);
    FHeaderLabel = new QLabel(header);
    FHeaderLabel->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = FHeaderLabel->font();
    // Scaled from the label's own font, so 10 points become 14 and a larger system font gives a
    // larger header.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    headerFont.setBold(true);
    FHeaderLabel->setFont(headerFont);
    headerLayout->addWidget(FHeaderLabel);
    mainLayout->addWidget(header);
    auto *viewArea = new QWidget(FMainPanel);
    FViewLayout = new QVBoxLayout(viewArea);
    FViewLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(viewArea, 1);

    FSplitter->addWidget(FNavBar);
    FSplitter->addWidget(FMainPanel);
    // Only the main panel, index 1, has a stretch factor, so widening the window leaves the
    // navigation bar at its width. The sizes below set the starting proportion.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({251, 769});
    setCentralWidget(FSplitter);
}

namespace {
constexpr int kHintPanelMinWidth = 100;
constexpr int kHintPanelMaxWidth = 400;
} // namespace

void TfrmMain::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    FHintPanel = new QLabel(bar);
    // Up to 400 pixels for a hint; without one the panel gives its room to the message panel,
    // whose texts (the site checker's averages) are longer than what is left beside 400.
    FHintPanel->setMinimumWidth(kHintPanelMinWidth);
    FHintPanel->setMaximumWidth(kHintPanelMaxWidth);
    FMessagePanel = new QLabel(bar);
    FMessagePanel->setMinimumWidth(0);
    FFilterPanel = new qv::TFilterPanel(bar);
    FProgressPanel = new qv::TProgressPanel(bar);
    auto *last = new QLabel(bar);
    last->setFixedWidth(50);
    // Widgets added this way stand on the left and may be covered by a temporary message; the
    // permanent ones stay visible on the right. The stretch of 1 gives the message panel the width
    // left over.
    bar->addWidget(FHintPanel);
    bar->addWidget(FMessagePanel, 1);
    bar->addPermanentWidget(FFilterPanel);
    bar->addPermanentWidget(FProgressPanel);
    bar->addPermanentWidget(last);
    // Panel 0 shows the hint of whatever the mouse is over (the application's hint).
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString &message) {
        // Qt also sends this with an empty text when the message is removed, which clears the
        // panel again.
        FHintPanel->setText(message);
    });
}

// Numbers follow the order of the panels in the bar. The third one, number 2, shows the filter
// state and has no text to return, so it gives an empty string like any unknown number.
QString TfrmMain::StatusText(int panel) const
{
    switch (panel) {
    case 0: return FHintPanel->text();
    case 1: return FMessagePanel->text();
    case 3: return FProgressPanel->Text();
    default: return QString();
    }
}

void TfrmMain::SetMessageText(const QString &text)
{
    FMessagePanel->setText(text);
    FMessagePanel->setToolTip(text); // the whole text, also where a narrow window cuts it
}

void TfrmMain::SetFiltered(bool AValue)
{
    FFiltered = AValue;
    FFilterPanel->SetFiltered(AValue);
}

// Position and maximum arrive through separate setters, so each stores its own value and hands the
// panel the pair.
void TfrmMain::SetProgress(int AValue)
{
    FProgress = AValue;
    FProgressPanel->SetProgress(FProgress, FProgressMax);
}

void TfrmMain::SetProgressMax(int AValue)
{
    FProgressMax = AValue;
    FProgressPanel->SetProgress(FProgress, FProgressMax);
}

void TfrmMain::ApplyQVMode()
{
    // Clearing the tree can change its selection; unblocked, that would reach the selection
    // handler while the items are being replaced.
    const QSignalBlocker block(FNavBar);
    FNavBar->setUpdatesEnabled(false);
    FNavBar->clear();
    for (const qv::NavGroup &group : qv::NavigationTable()) {
        auto *groupItem = new QTreeWidgetItem(FNavBar, {MainFormMainText(group.key)});
        // Enabled but not selectable, so a header cannot become the selected entry. The view
        // number -1 below is what NavBarSelectItem tests for as well.
        groupItem->setFlags(Qt::ItemIsEnabled);
        groupItem->setData(0, kSectionRole, group.section);
        groupItem->setData(0, kViewRole, -1);
        QFont groupFont = groupItem->font(0);
        groupFont.setBold(true);
        groupItem->setFont(0, groupFont);
        for (const qv::NavItem &item : group.items) {
            auto *child = new QTreeWidgetItem(groupItem, {MainFormMainText(item.key)});
            child->setData(0, kSectionRole, group.section);
            child->setData(0, kViewRole, item.view);
        }
    }
    FNavBar->expandAll();
    FNavBar->setUpdatesEnabled(true);
    // The new items know nothing of the current view, so its bold mark is set again from
    // FCurrentSection and FCurrentView.
    UpdateNavFonts();
}

void TfrmMain::UpdateNavFonts()
{
    // Visits the children only, so group headers stay bold. Each child is set to bold or normal,
    // which also takes the mark off the former entry.
    for (int g = 0; g < FNavBar->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = FNavBar->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem *item = group->child(i);
            QFont font = item->font(0);
            font.setBold(item->data(0, kSectionRole).toInt() == FCurrentSection
                         && item->data(0, kViewRole).toInt() == FCurrentView);
            item->setFont(0, font);
        }
    }
}

// Compares the entries below the groups, not the headers. On null, MarkNavItem leaves the tree
// without a selection and SelectNavItem opens nothing.
QTreeWidgetItem *TfrmMain::FindNavItem(int AGroup, int AView) const
{
    for (int g = 0; g < FNavBar->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = FNavBar->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem *item = group->child(i);
            if (item->data(0, kSectionRole).toInt() == AGroup && item->data(0, kViewRole).toInt() == AView)
                return item;
        }
    }
    return nullptr;
}

void TfrmMain::MarkNavItem(int AGroup, int AView)
{
    // Without the blocker, marking an entry would run the selection handler and open the view,
    // though this method is only to show where we are.
    const QSignalBlocker block(FNavBar);
    FNavBar->clearSelection();
    if (QTreeWidgetItem *item = FindNavItem(AGroup, AView)) {
        item->setSelected(true);
        FNavBar->setCurrentItem(item);
    }
}

// Marks the entry silently and then opens it by a direct call. The view is thus opened once, and
// also when its entry was selected already, in which case the tree would send no signal.
void TfrmMain::SelectNavItem(int AGroup, int AView)
{
    MarkNavItem(AGroup, AView);
    if (QTreeWidgetItem *item = FindNavItem(AGroup, AView))
        NavBarSelectItem(item);
}

void TfrmMain::NavBarSelectItem(QTreeWidgetItem *item)
{
    const int view = item->data(0, kViewRole).toInt();
    if (view < 0)
        return; // a group header
    BeforeNavClick();
    ShowSection(item->data(0, kSectionRole).toInt(), view);
}

void TfrmMain::BeforeNavClick()
{
    // Forward entries lose their meaning only on a fresh choice. While NavigateHistory moves
    // through the list, the flag keeps them, or going back would leave nothing to go forward to.
    if (!FHistoryUpdating)
        FHistory.DropForward();
}

TQVCustomForm *TfrmMain::GetSectionView(int ASection, int AView)
{
    const QString windowId = qv::WindowIdOf(ASection, AView);
    // Null means that no window belongs to this pair of numbers; ShowSection then undocks the old
    // view and docks nothing.
    return windowId.isEmpty() ? nullptr : ViewOf(windowId);
}

TQVCustomForm *TfrmMain::ViewOf(const QString &windowId)
{
    // Has to be asked before View, which builds a missing view; afterwards a new one could not be
    // told from an old one, and InitProject would run again for views that already have the
    // project.
    const bool built = FViews.Existing(windowId) != nullptr;
    TQVCustomForm *view = FViews.View(windowId);
    // Views are built on first use: one built after the project opened gets it as the
    // views built before did.
    if (view && !built && FProject)
        view->InitProject(FProject.get());
    return view;
}

QString TfrmMain::HeaderText() const { return FHeaderLabel->text(); }

void TfrmMain::ShowSection(int ASection, int AView)
{
    // The new place is entered before the view is docked, so the old pair is kept for the case
    // that docking is refused.
    const int previousSection = FCurrentSection, previousView = FCurrentView;
    FCurrentSection = ASection;
    FCurrentView = AView;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    // The guard also covers the early return below. Qt stacks override cursors, so each one set
    // needs its own restore.
    const auto restore = qScopeGuard([this] {
        setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    FHintPanel->clear();
    FMessagePanel->clear();
    SetProgress(0);

    TQVCustomForm *form = nullptr;
    try {
        form = GetSectionView(ASection, AView);
    } catch (...) {
        return; // a view that cannot be built is not docked; the old one stays
    }
    // Three outcomes: a docked view is activated and recorded, a refused one puts the old place
    // back, and without a form neither branch runs.
    if (AttachView(form, AView) && form) {
        form->SetActiveView(AView);
        if (form->focusPolicy() != Qt::NoFocus)
            form->setFocus();
        // A history move has already set its index, so recording it as a visit would enter the
        // same place again.
        if (!FHistoryUpdating)
            FHistory.Visit(form->windowTitle(), qv::PackSection(ASection, AView));
        UpdateNavControls();
    } else if (form) {
        // A refused view leaves the docked one current, in the navigation bar too.
        FCurrentSection = previousSection;
        FCurrentView = previousView;
        MarkNavItem(previousSection, previousView);
    }
    UpdateNavFonts();
}

bool TfrmMain::AttachView(TQVCustomForm *AForm, int AView)
{
    try {
        // The view is docked already and is only told which of its parts to show; taking it out
        // and putting it back is not needed.
        if (AForm && AForm == FAttachedView)
            return AForm->Attach(AView);
        // The old view is asked first, then the new one, and either may refuse. Up to that point
        // nothing in the layout has changed.
        if (FAttachedView && !FAttachedView->Deattach())
            return false;
        if (AForm && !AForm->Attach(AView))
            return false;
        // Hidden and not deleted: the view stays in the registry and can be docked again as it was
        // left.
        if (FAttachedView)
            FAttachedView->hide();
        FAttachedView = AForm;
        if (AForm) {
            // Makes the form a plain child widget instead of a window. Changing the flags hides a
            // widget, so show has to follow.
            AForm->setWindowFlags(Qt::Widget);
            FViewLayout->addWidget(AForm);
            AForm->show();
            FHeaderLabel->setText(AForm->windowTitle()); // the header names the docked view
        }
        return true;
    } catch (...) {
        // An exception from a view counts as a refusal, so ShowSection handles both in one branch.
        return false;
    }
}

void TfrmMain::GoBack(int packed) { NavigateHistory(true, packed); }
void TfrmMain::GoForward(int packed) { NavigateHistory(false, packed); }

void TfrmMain::NavigateHistory(bool back, int packed)
{
    // Holds for the whole move and is cleared on every way out. Meanwhile BeforeNavClick keeps the
    // forward entries and ShowSection records no visit.
    FHistoryUpdating = true;
    const auto clear = qScopeGuard([this] { FHistoryUpdating = false; });
    if (FAttachedView && !FAttachedView->Deattach())
        return;
    if (FHistory.Entries().isEmpty())
        return;
    FHistory.SetIndex(back ? FHistory.BackTarget(packed) : FHistory.ForwardTarget(packed));
    // Each entry keeps section and view in one number, joined by PackSection at the visit and
    // taken apart again below.
    const int target = FHistory.Entries().at(FHistory.Index()).packed;
    SelectNavItem(qv::UnpackSection(target), qv::UnpackView(target));
    // The index has moved even if no view was docked, and ShowSection refreshes the menus only
    // after docking, so they are refreshed here too.
    UpdateNavControls();
}

void TfrmMain::UpdateNavControls()
{
    // Without the back menu nothing is updated, neither the forward menu nor the two actions.
    if (!FBackMenu)
        return;
    FBackMenu->clear();
    for (const qv::HistoryEntry &entry : FHistory.BackMenu()) {
        // Copied for the handler, because the entry no longer exists when the user picks the menu
        // line.
        const int packed = entry.packed;
        FBackMenu->addAction(entry.caption, this, [this, packed] { GoBack(packed); });
    }
    FForwardMenu->clear();
    for (const qv::HistoryEntry &entry : FHistory.ForwardMenu()) {
        const int packed = entry.packed;
        FForwardMenu->addAction(entry.caption, this, [this, packed] { GoForward(packed); });
    }
    Action(QStringLiteral("acBack"))->setEnabled(FHistory.CanGoBack());
    Action(QStringLiteral("acForward"))->setEnabled(FHistory.CanGoForward());
}
