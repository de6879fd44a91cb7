// TfrmTemplates: construction, the lists, settings, status texts and the store watch.

#include "qvLists.h"

#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "host/qvShellWatch.h"
#include "model/qvClassesTemplates.h"
#include "platform/qvRegistry.h"
#include "qvListsModel.h"
#include "qvListsView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qv;

namespace {

const QString kSettingsSection = QStringLiteral("Projects\\Templates");
// While a modal dialog may hold an item of a store, a reload waits this long and looks again.
constexpr int kReloadRetryMs = 500;

// One row per template kind, read with int(kind) as the index, so the rows must stay in the order
// of the enum's values.
struct TListInfo {
    const char *tab;
    const char *list;
};
// Tab order; the list names are also the settings' value names.
const TListInfo kListInfo[kTemplateKindCount] = {
    {"tsWebsites", "lvWebsites"}, {"tsKeywords", "lvKeywords"}, {"tsCustomers", "lvCustomers"},
    {"tsSubmission", "lvSubmission"}, {"tsAccess", "lvAccess"}, {"tsReports", "lvReports"},
};

} // namespace

QString ListsText(const char *key) { return qvText(QStringLiteral("qvLists"), QString::fromLatin1(key)); }

TfrmTemplates::TfrmTemplates(QWidget *parent) : TQVCustomForm(parent)
{
    setObjectName(QStringLiteral("frmTemplates"));
    setWindowTitle(ListsText("Caption"));
    SetHelpContext(30);
    FormCreate();
}

// The callbacks handed over in FormCreate capture this window, so they are replaced by empty ones
// before it goes away.
TfrmTemplates::~TfrmTemplates() { SetTemplatesWatchControl({}); }

// Builds the window once, from the constructor. The order matters: the lists must exist before
// CurrentList is used, and the actions before UpdateActions looks them up by name.
void TfrmTemplates::FormCreate()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    PageControl = new QTabWidget(this);
    layout->addWidget(PageControl, 1);
    const QIcon rowIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon keywordIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (TTemplateKind kind : TemplateKinds()) {
        const TListInfo &info = kListInfo[int(kind)];
        QStringList headers{ListsText("colName")};
        for (const QString &key : TemplateColumnKeys(kind))
            headers << qvText(QStringLiteral("qvLists"), key);
        auto *list = new TTemplateListView(QString::fromLatin1(info.list), headers,
                                           kind == TTemplateKind::Keywords ? keywordIcon : rowIcon, PageControl);
        FLists.insert(int(kind), list);
        // The tab's position must equal the kind's value, because CurrentKind casts the current
        // tab index straight to a kind.
        PageControl->addTab(list, ListsText(info.tab));
        connect(list, &TTemplateListView::SelectionChanged, this, [this](bool selected) {
            lvSelectItem(selected);
            UpdateActions();
        });
        connect(list, &TTemplateListView::RowDoubleClicked, this, &TfrmTemplates::lvDblClick);
        connect(list, &TTemplateListView::PopupRequested, this, [this](const QPoint &pos) {
            // Runs before the menu opens, so that whatever it changes in the menu is there when it
            // appears.
            pmTemplatePopup();
            pmTemplate->popup(pos);
        });
    }
    PageControl->setCurrentIndex(int(TTemplateKind::Website));
    // Connected only after the tabs are added: the first addTab already changes the current tab,
    // and UpdateActions would then run before any action exists.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        UpdateActions();
        ShowCounts();
    });
    BuildActions();
    BuildToolBar(toolBar);
    BuildPopup();
    UpdateActions();

    ShellChangeNotifierX1 = new TQVShellChangeNotifier(this);
    ShellChangeNotifierX1->SetWatchSubTree(false); // the stores lie in the folder itself
    ShellChangeNotifierX1->SetNotifyFilters({TNotifyFilter::nfWriteChange});
    ShellChangeNotifierX1->SetRoot(AppDataFolder);
    ShellChangeNotifierX1->SetOnChange([this] { StoresChanged(); });
    // Lets code outside this window pause the watch, or point it at another folder. The second
    // callback stops the watch before changing the root and then starts it on the new folder.
    SetTemplatesWatchControl({[this] { ShellChangeNotifierX1->Stop(); },
                              [this](const QString &folder) {
                                  ShellChangeNotifierX1->Stop();
                                  ShellChangeNotifierX1->SetRoot(folder);
                                  ShellChangeNotifierX1->Start();
                              }});
}

void TfrmTemplates::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    FormShow();
}

// Runs at every show event, so the lists are read again from the stores each time the window
// appears. Refilling drops the selections, hence the update of actions and counts afterwards.
void TfrmTemplates::FormShow()
{
    for (TTemplateKind kind : TemplateKinds())
        FillList(kind);
    UpdateActions();
    ShowCounts();
}

TTemplateKind TfrmTemplates::CurrentKind() const { return TTemplateKind(PageControl->currentIndex()); }

TTemplateListView *TfrmTemplates::CurrentList() const { return List(CurrentKind()); }

// Gives nullptr while there are no shared stores; callers must test for it, as FillList does.
TBaseTemplatesStorage *TfrmTemplates::Store(TTemplateKind kind) const
{
    const TSharedStores *stores = SharedStores();
    return stores ? TemplateStoreOf(*stores, kind) : nullptr;
}

void TfrmTemplates::FillList(TTemplateKind kind)
{
    TTemplateListView *list = List(kind);
    // Cleared before the store is looked up, so a missing store leaves an empty list rather than
    // old rows.
    list->Clear();
    const TBaseTemplatesStorage *store = Store(kind);
    if (!store)
        return;
    const TBaseTemplates *templates = store->GetTemplates();
    for (int i = 0; i < templates->Count(); ++i) {
        TBaseTemplateItem *item = templates->GetItem(i);
        list->AddRow(item, TemplateRowTexts(kind, *item));
    }
}

int TfrmTemplates::TotalRows() const
{
    int total = 0;
    for (const TTemplateListView *list : FLists)
        total += list->RowCount();
    return total;
}

// Shows the number of selected rows, with a separate text for exactly one, or goes back to the row
// counts when the selection is gone.
void TfrmTemplates::lvSelectItem(bool selected)
{
    if (selected)
    {
        const qsizetype count = CurrentList()->SelectedRows().size();
        SetStatusText(1, FormatText(ListsText(count == 1 ? "IDS_1One" : "IDS_1"), {QString::number(count)}));
    }
    else
        ShowCounts();
}

void TfrmTemplates::ShowCounts()
{
    SetStatusText(1, FormatText(ListsText("IDS_2"),
                                 {QString::number(CurrentList()->RowCount()), QString::number(TotalRows())}));
}

// The selection belongs to the current tab's list, so this must run after a tab change as well as
// after a selection change. Action gives nullptr for an unknown name and the result is used
// unchecked, so BuildActions must have made all three.
void TfrmTemplates::UpdateActions()
{
    const bool selected = !CurrentList()->SelectedRows().isEmpty();
    for (const char *name : {"acEditList", "acDeleteList", "acExport"})
        Action(QString::fromLatin1(name))->setEnabled(selected);
}

void TfrmTemplates::LoadSettings()
{
    const TRegistryIniFile settings;
    for (TTemplateKind kind : TemplateKinds()) {
        TTemplateListView *list = List(kind);
        // The list's present style is the default, so a list without a stored value keeps its
        // look. The value is stored under the object name, so renaming a list loses its saved
        // style.
        list->SetViewStyle(settings.ReadInteger(kSettingsSection, list->objectName(), list->ViewStyle()));
    }
}

void TfrmTemplates::SaveSettings()
{
    TRegistryIniFile settings;
    for (TTemplateKind kind : TemplateKinds()) {
        const TTemplateListView *list = List(kind);
        settings.WriteInteger(kSettingsSection, list->objectName(), list->ViewStyle());
    }
}

// Reloads the stores that StoresToReload names and refills only their lists. A store that fails to
// reload keeps its present rows.
void TfrmTemplates::StoresChanged()
{
    const TSharedStores *stores = SharedStores();
    if (!stores)
        return;
    // A modal dialog (the editor, a chooser) may hold an item of a store: reload after it.
    if (QApplication::activeModalWidget()) {
        // Tries again every 500 ms until no modal dialog is open. With this window as the timer's
        // context, a pending call is dropped if the window is destroyed.
        QTimer::singleShot(kReloadRetryMs, this, &TfrmTemplates::StoresChanged);
        return;
    }
    bool reloaded = false;
    for (TTemplateKind kind : StoresToReload(*stores)) {
        if (!ReloadStore(*TemplateStoreOf(*stores, kind)))
            continue;
        FillList(kind);
        reloaded = true;
    }
    // Needed even when the reloaded list is not the current one, because the status text also
    // shows the total of all lists.
    if (reloaded) {
        UpdateActions();
        ShowCounts();
    }
}
