// The keyword manager view: the lists, the keyword tree and every command on them.

#include "keywords/qvKeywordManager.h"

#include "keywords/qvAddKeywords.h"
#include "keywords/qvKeywordListRules.h"
#include "keywords/qvKeywordProps.h"
#include "keywords/qvKeywordTools.h"
#include "search/qvKeywordAnalyzer.h"

#include "dialogs/qvClipImport.h"
#include "dialogs/qvInputQueryDlg.h"
#include "host/qvShellHost.h"
#include "reports/qvReportViewTools.h"
#include "templates/qvTemplateProperties.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsSystem.h"
#include "app/qvViewCommands.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesTemplates.h"
#include "model/qvRankEngines_v7.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace qvKeywords {

namespace {

const QString kKeywordManagerUnit = QStringLiteral("qvKeywordManager");
// The registry section shared by LoadSettings and SaveSettings.
const QString kSection = QStringLiteral("Keywords");
constexpr int kStatusPanel = 1;
// Column 0 of a row holds the TKeywordItem pointer under this role, on keyword rows and on their
// address rows alike. The row does not own the item, so rows must go or be refilled when their
// item goes.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kSortRole = Qt::UserRole + 2; // the row's place in collection order

// Filled only while acCreateProjectExecute is creating a project and empty otherwise;
// NewProjectSiteURL reads it.
QString g_newProjectSiteURL;

// Gives null for a null row and for a row that never got the pointer, so callers can test the
// result.
TKeywordItem *ItemOf(const QTreeWidgetItem *row)
{
    return row ? static_cast<TKeywordItem *>(row->data(0, kItemRole).value<void *>()) : nullptr;
}

} // namespace

QString NewProjectSiteURL() { return g_newProjectSiteURL; }

QString TfrmKeywordManager::T(const char *key) const { return qv::qvText(kKeywordManagerUnit, QString::fromLatin1(key)); }

TKeywordItem *TfrmKeywordManager::RowItem(const QTreeWidgetItem *row) { return ItemOf(row); }

// The tree has two levels: keywords at the top and their top addresses as children, so having a
// parent is enough to tell them apart.
bool TfrmKeywordManager::IsTopURLRow(const QTreeWidgetItem *row) { return row && row->parent(); }

TfrmKeywordManager::TfrmKeywordManager(TKeywordsTemplatesStorage *store, QWidget *parent)
    : TQVCustomForm(parent), FStore(store)
{
    // A store passed in takes precedence over the shared one. FStore can still be null afterwards,
    // which is why the list commands and SaveStore check it.
    if (!FStore && qv::SharedStores())
        FStore = qv::SharedStores()->Keywords;
    setWindowTitle(T("Caption"));
    SetHelpContext(55);

    // The key serves as both the text table key and the object name. The action is added to the
    // view itself, so its shortcut works while the focus is anywhere inside the view.
    const auto action = [this](const char *key, const QKeySequence &keys = {}) {
        auto *a = new QAction(T(key), this);
        a->setObjectName(QString::fromLatin1(key));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    acNewList = action("acNewList");
    acDeleteList = action("acDeleteList");
    acRenameList = action("acRenameList");
    acAddKeyword = action("acAddKeyword", QKeySequence(Qt::CTRL | Qt::Key_N));
    acPasteKeywords = action("acPasteKeywords", QKeySequence(Qt::CTRL | Qt::Key_V));
    acLoadKeywordsFile = action("acLoadKeywordsFile", QKeySequence(Qt::CTRL | Qt::Key_O));
    acLoadKewordsURL = action("acLoadKewordsURL", QKeySequence(Qt::CTRL | Qt::Key_U));
    acSuggestKeywords = action("acSuggestKeywords");
    acWebServices = action("acWebServices");
    acCompetitor = action("acCompetitor");
    acGenerateCombs = action("acGenerateCombs");
    acAnalyzeSelected = action("acAnalyzeSelected", QKeySequence(Qt::Key_F9));
    acAnalyzeAll = action("acAnalyzeAll", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A));
    acDeleteKeyword = action("acDeleteKeyword", QKeySequence(QKeySequence::Delete));
    acDeleteKeyword->setShortcutContext(Qt::WidgetShortcut); // the tree's, not the list box's
    acRenameKeyword = action("acRenameKeyword", QKeySequence(Qt::Key_F2));
    acKeywordProperties = action("acKeywordProperties", QKeySequence(Qt::ALT | Qt::Key_Return));
    acOpenInBrowser = action("acOpenInBrowser");
    acCopyToClipboard = action("acCopyToClipboard");
    acSiteScanner = action("acSiteScanner");
    acCreateProject = action("acCreateProject");
    acSelectAll = action("acSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    acExpandAll = action("acExpandAll");
    acCollapseAll = action("acCollapseAll");
    acExportCSV = action("acExportCSV");
    acExportTXT = action("acExportTXT");
    acExportExcel = action("acExportExcel");
    acExportWord = action("acExportWord");
    acExportClipboard = action("acExportClipboard");

    cbActiveList = new QListWidget;
    cbActiveList->setObjectName(QStringLiteral("cbActiveList"));
    cbActiveList->setContextMenuPolicy(Qt::CustomContextMenu);
    pmActiveList = new QMenu(this);
    pmActiveList->addActions({acNewList, acDeleteList, acRenameList});
    connect(cbActiveList, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The action states are refreshed first, as the menu shows the same actions.
        UpdateActions();
        pmActiveList->popup(cbActiveList->viewport()->mapToGlobal(pos));
    });
    // This signal also fires when code changes the list box. Such code either sets
    // FListBoxUpdating or blocks the signals, then calls cbActiveListChange itself if the tree
    // must be reloaded.
    connect(cbActiveList, &QListWidget::currentRowChanged, this, [this] { cbActiveListChange(); });

    vtKeywords = new QTreeWidget;
    vtKeywords->setObjectName(QStringLiteral("vtKeywords"));
    vtKeywords->setColumnCount(kcColumnCount);
    vtKeywords->setHeaderLabels({T("colKeyword"), T("colTopURLs"), T("colResults"), T("colKEI"), T("colUpdated")});
    vtKeywords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtKeywords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtKeywords->setContextMenuPolicy(Qt::CustomContextMenu);
    // A widget-only shortcut answers only on widgets that hold the action, so the tree needs it
    // added directly for the Delete key to work there.
    vtKeywords->addAction(acDeleteKeyword);
    // Wide enough for a phrase of a few words.
    for (const auto &[column, width] : {std::pair{int(kcKeyword), 240}, {int(kcTopURLs), 220}, {int(kcResults), 110},
                                        {int(kcKEI), 70}, {int(kcUpdated), 130}})
        vtKeywords->setColumnWidth(column, width);
    vtKeywords->header()->setSectionsClickable(true);
    // A click on a new column sorts it ascending. Another click on the same column turns it
    // descending, and a third turns it ascending again.
    connect(vtKeywords->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortTree(column, column == FSortColumn && !FSortDescending); });
    connect(vtKeywords, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // A double click opens the properties only when UpdateActions finds exactly one keyword row
    // selected; on an address row the action is disabled and nothing happens.
    connect(vtKeywords, &QTreeWidget::itemDoubleClicked, this, [this] {
        UpdateActions();
        if (acKeywordProperties->isEnabled())
            acKeywordProperties->trigger();
    });
    // itemChanged fires for every cell written by code as well. FRenaming is set only for an edit
    // started by acRenameKeywordExecute, so filling the rows is not taken for a rename.
    connect(vtKeywords, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row, int column) {
        if (FRenaming && column == kcKeyword)
            vtKeywordsNewText(row, row->text(column));
    });
    connect(vtKeywords, &QTreeWidget::customContextMenuRequested, this, &TfrmKeywordManager::vtKeywordsContextPopup);
    pmKeywords = new QMenu(this);
    pmKeywords->addActions({acAnalyzeSelected, acSelectAll, acExpandAll, acCollapseAll, acDeleteKeyword,
                            acRenameKeyword, acKeywordProperties});
    pmURLs = new QMenu(this);
    pmURLs->addActions({acOpenInBrowser, acCopyToClipboard, acSiteScanner, acCreateProject, acSelectAll,
                        acExpandAll, acCollapseAll});
    pmReportExport = new QMenu(this);
    pmReportExport->addActions({acExportCSV, acExportTXT, acExportExcel, acExportWord, acExportClipboard});

    cbEngines = new QComboBox;
    cbEngines->setObjectName(QStringLiteral("cbEngines"));
    cbEngines->setSizeAdjustPolicy(QComboBox::AdjustToContents); // "Google (DE)" whole
    // `activated` reports the user's choice only, so refilling the box in LoadEnginesFile does not
    // overwrite the remembered engine.
    connect(cbEngines, &QComboBox::activated, this, [this] { g_LastUsedEngine = cbEngines->currentText(); });
    seMaxMatches = new QSpinBox;
    seMaxMatches->setRange(10, 30);
    seMaxMatches->setValue(10);

    auto *listBar = new QToolBar;
    listBar->addActions({acNewList, acDeleteList, acRenameList});
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(T("lblLists")));
    leftLayout->addWidget(cbActiveList, 1);
    leftLayout->addWidget(listBar);

    auto *tbKeywordAnalyzer = new QToolBar;
    tbKeywordAnalyzer->setObjectName(QStringLiteral("tbKeywordAnalyzer"));
    tbKeywordAnalyzer->addActions({acAddKeyword, acPasteKeywords, acLoadKeywordsFile, acLoadKewordsURL});
    tbKeywordAnalyzer->addSeparator();
    tbKeywordAnalyzer->addWidget(cbEngines);
    tbKeywordAnalyzer->addWidget(seMaxMatches);
    tbKeywordAnalyzer->addActions({acAnalyzeSelected, acAnalyzeAll});
    auto *exportButton = new QToolButton;
    exportButton->setText(T("btnExport"));
    exportButton->setMenu(pmReportExport);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    tbKeywordAnalyzer->addWidget(exportButton);
    auto *tbKeywordTools = new QToolBar;
    tbKeywordTools->setObjectName(QStringLiteral("tbKeywordTools"));
    tbKeywordTools->addActions({acSuggestKeywords, acWebServices, acCompetitor, acGenerateCombs});

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(tbKeywordAnalyzer);
    rightLayout->addWidget(tbKeywordTools);
    rightLayout->addWidget(vtKeywords, 1);
    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(split);

    connect(acNewList, &QAction::triggered, this, &TfrmKeywordManager::acNewListExecute);
    connect(acDeleteList, &QAction::triggered, this, &TfrmKeywordManager::acDeleteListExecute);
    connect(acRenameList, &QAction::triggered, this, &TfrmKeywordManager::acRenameListExecute);
    connect(acAddKeyword, &QAction::triggered, this, &TfrmKeywordManager::acAddKeywordExecute);
    connect(acPasteKeywords, &QAction::triggered, this, &TfrmKeywordManager::acPasteKeywordsExecute);
    connect(acLoadKeywordsFile, &QAction::triggered, this, &TfrmKeywordManager::acLoadKeywordsFileExecute);
    connect(acLoadKewordsURL, &QAction::triggered, this, &TfrmKeywordManager::acLoadKewordsURLExecute);
    // The position in this list is the page number handed to ShowKeywordTools, 0 for
    // acSuggestKeywords up to 3 for acGenerateCombs, so the order here must match the pages there.
    int tag = 0;
    for (QAction *tool : {acSuggestKeywords, acWebServices, acCompetitor, acGenerateCombs}) {
        // A constant per round is captured because `tag` moves on before any action is triggered.
        const int page = tag++;
        connect(tool, &QAction::triggered, this, [this, page] { acSuggestKeywordsExecute(page); });
    }
    connect(acAnalyzeSelected, &QAction::triggered, this, &TfrmKeywordManager::acAnalyzeSelectedExecute);
    connect(acAnalyzeAll, &QAction::triggered, this, &TfrmKeywordManager::acAnalyzeAllExecute);
    connect(acDeleteKeyword, &QAction::triggered, this, &TfrmKeywordManager::acDeleteKeywordExecute);
    connect(acRenameKeyword, &QAction::triggered, this, &TfrmKeywordManager::acRenameKeywordExecute);
    connect(acKeywordProperties, &QAction::triggered, this, &TfrmKeywordManager::acKeywordPropertiesExecute);
    connect(acOpenInBrowser, &QAction::triggered, this, &TfrmKeywordManager::acOpenInBrowserExecute);
    connect(acCopyToClipboard, &QAction::triggered, this, &TfrmKeywordManager::acCopyToClipboardExecute);
    connect(acSiteScanner, &QAction::triggered, this, &TfrmKeywordManager::acSiteScannerExecute);
    connect(acCreateProject, &QAction::triggered, this, &TfrmKeywordManager::acCreateProjectExecute);
    connect(acSelectAll, &QAction::triggered, vtKeywords, &QTreeWidget::selectAll);
    connect(acExpandAll, &QAction::triggered, vtKeywords, &QTreeWidget::expandAll);
    connect(acCollapseAll, &QAction::triggered, vtKeywords, &QTreeWidget::collapseAll);
    // The export commands share ExportTree and differ in the dialog key, the extension and the
    // writer they pass. The CSV and text writers also open the finished file.
    connect(acExportCSV, &QAction::triggered, this, [this] {
        ExportTree("SaveCSV", QStringLiteral("csv"), [this](const QString &file) {
            qv::ExportTreeToCSV(*vtKeywords->model(), file, 0);
            qv::OpenDocument(file);
        });
    });
    connect(acExportTXT, &QAction::triggered, this, [this] {
        ExportTree("SaveTXT", QStringLiteral("txt"), [this](const QString &file) {
            qv::ExportTreeToTextList(*vtKeywords->model(), file, 0);
            qv::OpenDocument(file);
        });
    });
    connect(acExportExcel, &QAction::triggered, this, [this] {
        ExportTree("SaveXLS", QStringLiteral("xlsx"),
                   [this](const QString &file) { qv::ExportTreeToWorkbook(*vtKeywords->model(), file, T("IDS_31"), 0); });
    });
    connect(acExportWord, &QAction::triggered, this, [this] {
        ExportTree("SaveDOC", QStringLiteral("rtf"),
                   [this](const QString &file) { qv::ExportTreeToWorkbookFormat(*vtKeywords->model(), file, T("IDS_31"), 0); });
    });
    connect(acExportClipboard, &QAction::triggered, this, &TfrmKeywordManager::acExportClipboardExecute);
    // Must come last: it reads the list box and the tree and sets the state of the actions created
    // above.
    UpdateActions();
}

TfrmKeywordManager::~TfrmKeywordManager() = default;

// Runs the whole refresh at each show, so lists and engines that changed while the view was hidden
// are picked up.
void TfrmKeywordManager::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    FormShow();
}

bool TfrmKeywordManager::Attach(int AView)
{
    SetActiveView(AView);
    return true;
}

// Rebuilds the list box, makes sure a list is selected if there is one, and then loads the tree.
// The engines are refilled here too, keeping the engine last used.
void TfrmKeywordManager::FormShow()
{
    UpdateKeywordDir();
    if (cbActiveList->count() > 0 && cbActiveList->currentRow() < 0) {
        // Signals are blocked so that the tree is loaded once, by the explicit call below, and not
        // a second time by the selection change.
        const QSignalBlocker block(cbActiveList);
        cbActiveList->setCurrentRow(0);
    }
    cbActiveListChange();
    LoadEnginesFile();
    UpdateView();
}

void TfrmKeywordManager::SetActiveView(int AValue)
{
    TQVCustomForm::SetActiveView(AValue);
    // Painting is held back until the caption and the counts are both up to date.
    setUpdatesEnabled(false);
    UpdateView();
    ShowListCounts();
    setUpdatesEnabled(true);
}

void TfrmKeywordManager::UpdateView()
{
    // View 1 shows the caption and help of the keyword tools; any other value gets those of the
    // analyzer.
    if (GetActiveView() == 1) {
        SetHelpContext(56);
        setWindowTitle(T("tbKeywordTools"));
    } else {
        SetHelpContext(55);
        setWindowTitle(T("IDS_9") + QLatin1Char(' ') + T("tbKeywordAnalyzer"));
    }
    qv::RefreshCaption();
}

// Rebuilds the list box from the store in collection order, so a row number equals the template's
// Index(); the new, delete and rename commands rely on this. The selection is restored by name.
// FCurrentList is not touched, so a caller that changes the selected list must call
// cbActiveListChange afterwards.
void TfrmKeywordManager::UpdateKeywordDir()
{
    // Clearing and reselecting both change the current row; the flag makes cbActiveListChange
    // return at once meanwhile.
    FListBoxUpdating = true;
    const QString current = cbActiveList->currentItem() ? cbActiveList->currentItem()->text() : QString();
    cbActiveList->clear();
    if (FStore) {
        TBaseTemplates *lists = FStore->GetTemplates();
        for (int i = 0; i < lists->Count(); ++i) {
            auto *entry = new QListWidgetItem(lists->GetItem(i)->GetName(), cbActiveList);
            // The entry keeps a plain pointer to the template, so the box has to be rebuilt when
            // the collection changes.
            entry->setData(Qt::UserRole, QVariant::fromValue<void *>(lists->GetItem(i)));
        }
    }
    const auto found = cbActiveList->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        cbActiveList->setCurrentItem(found.first());
    FListBoxUpdating = false;
}

// Offers only the engines whose names begin with "Bing" or "Google" or are exactly "Yahoo", letter
// case ignored. "Google (DE)" gets in, while "Yahoo UK" does not. Without the data module the box
// stays empty.
void TfrmKeywordManager::LoadEnginesFile()
{
    cbEngines->clear();
    if (!qv::DM || !qv::DM->RankEngines)
        return;
    TEnginesCollection *engines = qv::DM->RankEngines->GetEngines();
    for (int i = 0; i < engines->Count(); ++i) {
        TEngineInfo *engine = engines->GetItem(i);
        const QString name = engine->GetText();
        if (name.startsWith(QLatin1String("Bing"), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("Google"), Qt::CaseInsensitive) ||
            name.compare(QLatin1String("Yahoo"), Qt::CaseInsensitive) == 0)
            cbEngines->addItem(name, QVariant::fromValue<void *>(engine));
    }
    // findText gives -1 when the remembered engine is not in the box; then the first entry is
    // taken, or none if the box is empty.
    const int last = cbEngines->findText(g_LastUsedEngine);
    cbEngines->setCurrentIndex(last >= 0 ? last : (cbEngines->count() > 0 ? 0 : -1));
}

// Null when the box has no current entry, so the analysis commands test it before they start.
TEngineInfo *TfrmKeywordManager::SelectedEngine() const
{
    return static_cast<TEngineInfo *>(cbEngines->currentData().value<void *>());
}

void TfrmKeywordManager::cbActiveListChange()
{
    if (FListBoxUpdating)
        return;
    // The old rows point at items of the previous list, so they go before FCurrentList changes.
    // With no entry selected FCurrentList becomes null and InitTrees leaves the tree empty.
    vtKeywords->clear();
    const QListWidgetItem *entry = cbActiveList->currentItem();
    FCurrentList = entry ? static_cast<TKeywordsTemplateItem *>(entry->data(Qt::UserRole).value<void *>()) : nullptr;
    InitTrees();
}

// Builds the tree anew from FCurrentList: rows are added in collection order, then sorted by the
// remembered column, and the counts and action states follow from the finished tree.
void TfrmKeywordManager::InitTrees()
{
    vtKeywords->clear();
    if (FCurrentList) {
        TKeywordItems *items = FCurrentList->GetKeywordItems();
        for (int i = 0; i < items->Count(); ++i)
            AddRow(items->GetItem(i));
    }
    SortTree(FSortColumn, FSortDescending);
    ShowListCounts();
    UpdateActions();
}

// The row is appended at the end of the tree; callers run SortTree once after adding their rows
// rather than after each one.
QTreeWidgetItem *TfrmKeywordManager::AddRow(TKeywordItem *item)
{
    auto *row = new QTreeWidgetItem(vtKeywords);
    UpdateNode(row, item);
    return row;
}

// Fills a keyword row and rebuilds its address rows from the item. It serves new rows as well as
// rows whose item has changed. The old address rows are deleted, so pointers to them must not be
// used after this call.
void TfrmKeywordManager::UpdateNode(QTreeWidgetItem *row, TKeywordItem *item)
{
    // Each write below fires itemChanged. The flag is off meanwhile so that none of them counts as
    // a rename, and it gets its former value back at the end.
    const bool renaming = FRenaming;
    FRenaming = false;
    qDeleteAll(row->takeChildren());
    row->setData(0, kItemRole, QVariant::fromValue<void *>(item));
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    for (int column = 0; column < kcColumnCount; ++column) {
        QString text;
        // The guard is per column, so one failing figure leaves the other cells filled.
        try {
            text = KeywordCellText(*item, column, T("IDS_14"), T("IDS_19"));
        } catch (...) {
            // An unreadable figure shows as an empty cell.
        }
        row->setText(column, text);
    }
    for (int i = 0; i < item->GetTops()->Count(); ++i) {
        auto *child = new QTreeWidgetItem(row);
        // Address rows carry the keyword's pointer as well, so ItemOf gives the keyword for a
        // selected address.
        child->setData(0, kItemRole, QVariant::fromValue<void *>(item));
        for (int column = 0; column < kcColumnCount; ++column)
            child->setText(column, TopURLCellText(*item, i, column));
    }
    FRenaming = renaming;
}

// Remembers the order for later reloads, takes all top rows out, sorts them and puts them back.
// The address rows move along with their keyword because they stay its children.
void TfrmKeywordManager::SortTree(int column, bool descending)
{
    FSortColumn = column;
    FSortDescending = descending;
    QList<QTreeWidgetItem *> rows;
    while (vtKeywords->topLevelItemCount() > 0)
        rows << vtKeywords->takeTopLevelItem(0);
    // A stable sort keeps rows that compare equal in the order they had, so sorting by results
    // after sorting by keyword leaves equal results in keyword order.
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int order = CompareKeywordItems(*ItemOf(a), *ItemOf(b), column);
        // Equal rows must give false in both directions, as std::stable_sort demands; negating the
        // ascending test for a descending sort would break that.
        return descending ? order > 0 : order < 0;
    });
    vtKeywords->addTopLevelItems(rows);
}

void TfrmKeywordManager::ShowListCounts()
{
    int analyzed = 0;
    if (FCurrentList) {
        TKeywordItems *items = FCurrentList->GetKeywordItems();
        for (int i = 0; i < items->Count(); ++i)
            analyzed += items->GetItem(i)->GetLU() > 1 ? 1 : 0;
    }
    QString text = T("IDS_6");
    // Each round replaces the first "%d" still in the text, so the order of the numbers matters.
    // With 5 rows and 2 of them analysed, a text "%d / %d" becomes "5 / 2". A text with fewer
    // placeholders takes only as many numbers.
    for (const int number : {vtKeywords->topLevelItemCount(), analyzed})
        if (const qsizetype at = text.indexOf(QLatin1String("%d")); at >= 0)
            text.replace(at, 2, QString::number(number));
    qv::SetStatusText(kStatusPanel, text);
}

// Returns the selected keyword and address rows in display order. UpdateActions and the context
// menu depend on this, because the first row decides which commands apply.
QList<QTreeWidgetItem *> TfrmKeywordManager::SelectedRows() const
{
    QList<QTreeWidgetItem *> rows = vtKeywords->selectedItems();
    // In tree order, as the user sees them.
    std::sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        // The rank is the place of the keyword, then 0 for the keyword itself or the address
        // number from 1. The third keyword ranks (2, 0), its first address (2, 1), and the fourth
        // keyword (3, 0) comes after both.
        const auto rank = [this](QTreeWidgetItem *row) {
            QTreeWidgetItem *top = row->parent() ? row->parent() : row;
            return std::pair(vtKeywords->indexOfTopLevelItem(top), row->parent() ? top->indexOfChild(row) + 1 : 0);
        };
        return rank(a) < rank(b);
    });
    return rows;
}

// Derives the state of the selection-dependent actions from the tree, the list box and
// FCurrentList. It must run after any change to one of these that does not itself fire a selection
// signal.
void TfrmKeywordManager::UpdateActions()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    // In a mixed selection the first row in tree order counts, so a keyword selected with its own
    // addresses is still a keyword selection.
    const bool firstIsKeyword = !rows.isEmpty() && !IsTopURLRow(rows.first());
    const bool oneKeyword = rows.size() == 1 && !IsTopURLRow(rows.first());
    const bool oneURL = rows.size() == 1 && IsTopURLRow(rows.first());
    acAnalyzeSelected->setEnabled(firstIsKeyword);
    acDeleteKeyword->setEnabled(firstIsKeyword);
    acKeywordProperties->setEnabled(oneKeyword);
    acRenameKeyword->setEnabled(oneKeyword);
    // The address commands work on exactly one address row and check this again when they run.
    for (QAction *a : {acOpenInBrowser, acCopyToClipboard, acSiteScanner, acCreateProject})
        a->setEnabled(oneURL);
    const bool listSelected = cbActiveList->currentItem() != nullptr;
    acDeleteList->setEnabled(listSelected);
    acRenameList->setEnabled(listSelected);
    for (QAction *a : {acAddKeyword, acLoadKeywordsFile, acLoadKewordsURL, acPasteKeywords, acSuggestKeywords,
                       acWebServices, acCompetitor, acGenerateCombs})
        a->setEnabled(FCurrentList != nullptr);
    acAnalyzeAll->setEnabled(FCurrentList != nullptr && vtKeywords->topLevelItemCount() > 0);
}

void TfrmKeywordManager::SaveStore()
{
    if (FStore)
        FStore->SaveToFile();
}

// Adds the texts that AddKeywordToList accepts to the current list, with a row for each, and
// returns how many got in; without a current list that is 0. Saving and refreshing the counts is
// left to the caller.
int TfrmKeywordManager::AddKeywords(const QStringList &texts, bool trim)
{
    int added = 0;
    if (FCurrentList) {
        for (const QString &text : texts)
            if (TKeywordItem *item =
                    AddKeywordToList(*FCurrentList->GetKeywordItems(), trim ? TrimmedASCIIWhiteSpace(text) : text)) {
                AddRow(item);
                ++added;
            }
    }
    // Rows were appended at the end, so one sort puts them all in place; with nothing added the
    // order still holds.
    if (added > 0)
        SortTree(FSortColumn, FSortDescending);
    UpdateActions();
    return added;
}

void TfrmKeywordManager::acAddKeywordExecute()
{
    QStringList keywords;
    if (EnterKeywords(keywords))
        AddKeywords(keywords, true);
    SaveStore();
    ShowListCounts();
}

void TfrmKeywordManager::acPasteKeywordsExecute()
{
    QStringList keywords;
    if (qv::ClipImportExecute(this, keywords))
        AddKeywords(keywords, false);
    SaveStore();
    ShowListCounts();
}

void TfrmKeywordManager::acLoadKeywordsFileExecute()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), QString(), T("OpenDialogFilter"));
    if (!fileName.isEmpty())
        LoadKeywordsFromFile(fileName);
}

// Checks in order of cost: the text test first, then the size question, and only then the reading.
// The user is therefore not asked about a large file that would be refused anyway. Each refusal
// has its own message, and the list changes only after all checks have passed.
void TfrmKeywordManager::LoadKeywordsFromFile(const QString &fileName)
{
    const auto fail = [this](const QString &text) { qv::AskUser(qv::TAskKind::Warning, T("IDS_35"), text); };
    try {
        if (!IsTextFile(fileName))
            return fail(T("IDS_30"));
        const qint64 size = QFileInfo(fileName).size();
        // A file of exactly 102400 bytes loads without a question.
        if (size > kKeywordFileAskSize) {
            // The size is shown in units of 1024 bytes with two decimals: 153600 bytes give
            // "150.00".
            const QString text = T("IDS_32").replace(QStringLiteral("%f"), QString::number(double(size) / 1024.0, 'f', 2));
            if (!qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), text))
                return;
        }
        QStringList lines;
        switch (ReadKeywordFile(fileName, lines)) {
        case TKeywordFileResult::Invalid:
            return fail(T("IDS_30"));
        case TKeywordFileResult::Empty:
            return fail(T("IDS_33"));
        case TKeywordFileResult::LinesTooLong:
            return fail(T("IDS_34"));
        case TKeywordFileResult::Ok:
            break;
        }
        AddKeywords(lines, true);
        SaveStore();
        ShowListCounts();
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
}

void TfrmKeywordManager::acLoadKewordsURLExecute()
{
    QString url;
    if (!qv::InputQueryMRU(T("IDS_24"), T("IDS_25"), url, QString()))
        return;
    QStringList keywords;
    // Nothing is added or saved when the analysis returns false or finds no keywords.
    if (RunKeywordAnalyzerOnURL(url, keywords) && !keywords.isEmpty()) {
        AddKeywords(keywords, true);
        SaveStore();
    }
    ShowListCounts();
}

// `page` selects the tool page to open with; the four tool actions all arrive here with different
// numbers.
void TfrmKeywordManager::acSuggestKeywordsExecute(int page)
{
    QStringList keywords;
    if (!ShowKeywordTools(this, keywords, page))
        return;
    AddKeywords(keywords, false);
    SaveStore();
    ShowListCounts();
}

void TfrmKeywordManager::acAnalyzeSelectedExecute()
{
    TEngineInfo *engine = SelectedEngine();
    if (!engine)
        return;
    TKeywordItemsArray items;
    for (QTreeWidgetItem *row : SelectedRows())
        if (TKeywordItem *item = ItemOf(row); item && !items.contains(item))
            items << item;
    if (!items.isEmpty() && RunKeywordAnalyzerOnItems(items, engine, seMaxMatches->value())) {
        // The walk goes over the top rows and not over the selection, because UpdateNode deletes
        // address rows that may be among those selected.
        for (int i = 0; i < vtKeywords->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = vtKeywords->topLevelItem(i);
            if (items.contains(ItemOf(row)))
                UpdateNode(row, ItemOf(row));
        }
        SaveStore();
    }
    ShowListCounts();
}

// Takes the keywords in the order shown. When the analysis returns true the whole tree is rebuilt,
// which also sorts the rows by their new figures; otherwise rows and store are left alone.
void TfrmKeywordManager::acAnalyzeAllExecute()
{
    TEngineInfo *engine = SelectedEngine();
    if (!engine || !FCurrentList || vtKeywords->topLevelItemCount() == 0)
        return;
    TKeywordItemsArray items;
    for (int i = 0; i < vtKeywords->topLevelItemCount(); ++i)
        items << ItemOf(vtKeywords->topLevelItem(i));
    if (RunKeywordAnalyzerOnItems(items, engine, seMaxMatches->value())) {
        InitTrees();
        SaveStore();
    }
    ShowListCounts();
}

void TfrmKeywordManager::acDeleteKeywordExecute()
{
    if (!qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), T("IDS_21")))
        return;
    for (QTreeWidgetItem *row : SelectedRows()) {
        if (IsTopURLRow(row))
            continue;
        try {
            TKeywordItem *item = ItemOf(row);
            item->Collection()->Delete(item->Index());
            delete row;
        } catch (...) {
            // A row that cannot be deleted stays; the others go.
        }
    }
    SaveStore();
    ShowListCounts();
    UpdateActions();
}

// Only starts the edit. The new text comes back through itemChanged, which calls
// vtKeywordsNewText.
void TfrmKeywordManager::acRenameKeywordExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1 || IsTopURLRow(rows.first()))
        return;
    // Must be set before the editor opens, or the finished edit would be ignored. The tree has no
    // edit triggers of its own, so this is the way into editing.
    FRenaming = true;
    vtKeywords->editItem(rows.first(), kcKeyword);
}

// Ends a rename. The editor has already written the typed text into the cell, so each outcome
// refills the row from the item: typing " seo " over "seo" changes nothing and the cell shows
// "seo" again.
void TfrmKeywordManager::vtKeywordsNewText(QTreeWidgetItem *row, const QString &text)
{
    // Cleared first, so that later cell changes do not come back here as another rename.
    FRenaming = false;
    TKeywordItem *item = ItemOf(row);
    if (!FCurrentList || !item || IsTopURLRow(row))
        return;
    switch (RenameKeyword(*FCurrentList->GetKeywordItems(), item, text)) {
    case TRenameResult::Unchanged:
        UpdateNode(row, item);
        return;
    case TRenameResult::Exists:
        UpdateNode(row, item);
        qv::AskUser(qv::TAskKind::Information, windowTitle(), T("IDS_13"));
        return;
    case TRenameResult::Renamed:
        // The rename cleared the figures and top addresses, so this also removes the address rows;
        // the sort then follows, as the row's place may have changed.
        UpdateNode(row, item);
        SortTree(FSortColumn, FSortDescending);
        SaveStore();
        return;
    }
}

void TfrmKeywordManager::acKeywordPropertiesExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1 || IsTopURLRow(rows.first()))
        return;
    // The row is refilled only when the dialog returns true.
    if (ShowKeywordProperties(this, ItemOf(rows.first())))
        UpdateNode(rows.first(), ItemOf(rows.first()));
}

// Creates a list under the store's lock. The new template is added first so that the dialog can
// edit it, and it is deleted again if the user cancels. The unlock at the end is reached after
// success, cancel and a reported error alike.
void TfrmKeywordManager::acNewListExecute()
{
    if (!FStore)
        return;
    try {
        // Another instance holding the store makes Lock fail: nothing is created then.
        FStore->Lock();
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Error, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    try {
        TBaseTemplateItem *item = FStore->GetTemplates()->Add();
        if (qv::EditNewDataTemplate(item)) {
            UpdateKeywordDir();
            {
                const QSignalBlocker block(cbActiveList);
                // Rows follow collection order, so the item's index is its row; the reload is done
                // by the call below.
                cbActiveList->setCurrentRow(item->Index());
            }
            cbActiveListChange();
            SaveStore();
        } else {
            FStore->GetTemplates()->Delete(item->Index());
        }
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    }
    FStore->UnLock();
}

void TfrmKeywordManager::acDeleteListExecute()
{
    QListWidgetItem *entry = cbActiveList->currentItem();
    if (!entry || !FStore || !qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), T("IDS_22")))
        return;
    auto *list = static_cast<TBaseTemplateItem *>(entry->data(Qt::UserRole).value<void *>());
    // The current list pointer and the rows refer to the list about to be deleted, so both are
    // dropped before the collection deletes it.
    FCurrentList = nullptr;
    vtKeywords->clear();
    FStore->GetTemplates()->Delete(list->Index());
    // Deleting the entry moves the current row; the flag keeps that from loading a list halfway
    // through.
    FListBoxUpdating = true;
    delete entry;
    FListBoxUpdating = false;
    UpdateKeywordDir();
    {
        const QSignalBlocker block(cbActiveList);
        // The first remaining list is selected. With none left the row is -1, and
        // cbActiveListChange then sets FCurrentList to null.
        cbActiveList->setCurrentRow(cbActiveList->count() > 0 ? 0 : -1);
    }
    cbActiveListChange();
    SaveStore();
}

void TfrmKeywordManager::acRenameListExecute()
{
    QListWidgetItem *entry = cbActiveList->currentItem();
    if (!entry || !FStore)
        return;
    auto *list = static_cast<TBaseTemplateItem *>(entry->data(Qt::UserRole).value<void *>());
    QString name = list->GetName();
    if (!qv::InputQueryMRU(windowTitle(), T("IDS_11"), name, QString()) || name.trimmed().isEmpty())
        return;
    TBaseTemplateItem *other = FStore->GetTemplates()->FindByName(name);
    // Finding the list itself is no clash, so confirming the name unchanged is accepted.
    if (other && other != list) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), T("IDS_1"));
        return;
    }
    list->SetName(name);
    FListBoxUpdating = true;
    // Emptying the box first means UpdateKeywordDir has no old name to look for; the renamed list
    // is selected by its index below. The tree is not reloaded, as FCurrentList is still the same
    // list.
    cbActiveList->clear();
    FListBoxUpdating = false;
    UpdateKeywordDir();
    {
        const QSignalBlocker block(cbActiveList);
        cbActiveList->setCurrentRow(list->Index());
    }
    SaveStore();
}

void TfrmKeywordManager::acOpenInBrowserExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    // In an address row this column holds the bare URL, whereas in a keyword row it holds the
    // count text; hence the row test.
    if (rows.size() == 1 && IsTopURLRow(rows.first()))
        qv::OpenURL(rows.first()->text(kcTopURLs));
}

void TfrmKeywordManager::acCopyToClipboardExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() == 1 && IsTopURLRow(rows.first()))
        QApplication::clipboard()->setText(rows.first()->text(kcTopURLs));
}

// Hands the selected address and its keyword to the analyzer view. Both are read before the main
// action runs, so they do not depend on the selection afterwards.
void TfrmKeywordManager::acSiteScannerExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1 || !IsTopURLRow(rows.first()))
        return;
    const QString url = rows.first()->text(kcTopURLs);
    const QString keyword = ItemOf(rows.first())->GetText();
    qv::ExecuteMainAction(QStringLiteral("acSEOAnalyzer"));
    // Null when the view cannot be had as an analyzer; the user is told and nothing is analysed.
    auto *analyzer = qv::OpenViewAs<qv::IAnalyzerCommands>(qv::kViewAnalyzer);
    if (!analyzer) {
        qv::AskUser(qv::TAskKind::Information, windowTitle(), T("strNoAnalyzer"));
        return;
    }
    analyzer->AnalyseURL(url, keyword);
}

// Publishes the site root of the selected address through NewProjectSiteURL for the duration of
// the call, and clears it afterwards even if creating the project failed with a reported error.
void TfrmKeywordManager::acCreateProjectExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.size() != 1 || !IsTopURLRow(rows.first()))
        return;
    g_newProjectSiteURL = SiteRoot(rows.first()->text(kcTopURLs));
    try {
        qv::NewProjectWithAddress(g_newProjectSiteURL);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
    g_newProjectSiteURL.clear();
}

// Runs the save dialog with the given writer and turns an exception that comes out of it into a
// warning, so the export commands need no error handling of their own.
void TfrmKeywordManager::ExportTree(const char *dialogKey, const QString &ext,
                                    const std::function<void(const QString &)> &write)
{
    try {
        qv::RunReportSaveDialog(this, dialogKey, ext, T("IDS_31"), write);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Puts the keyword rows on the clipboard in several forms at once: as plain text, as text/csv in
// UTF-8 and as HTML, so that the receiving program can choose. Rows come in the order shown, and
// the address rows are left out.
void TfrmKeywordManager::acExportClipboardExecute()
{
    QStringList csv, html;
    QStringList header;
    for (int c = 0; c < kcColumnCount; ++c)
        header << vtKeywords->headerItem()->text(c);
    csv << header.join(QLatin1Char(';'));
    html << QStringLiteral("<table><tr><th>") + header.join(QStringLiteral("</th><th>")).toHtmlEscaped() + QStringLiteral("</th></tr>");
    for (int i = 0; i < vtKeywords->topLevelItemCount(); ++i) {
        QStringList cells;
        QStringList escaped;
        for (int c = 0; c < kcColumnCount; ++c) {
            cells << vtKeywords->topLevelItem(i)->text(c);
            escaped << cells.last().toHtmlEscaped();
        }
        csv << cells.join(QLatin1Char(';'));
        html << QStringLiteral("<tr><td>") + escaped.join(QStringLiteral("</td><td>")) + QStringLiteral("</td></tr>");
    }
    html << QStringLiteral("</table>");
    auto *data = new QMimeData;
    data->setText(csv.join(QLatin1Char('\n')));
    data->setData(QStringLiteral("text/csv"), csv.join(QLatin1Char('\n')).toUtf8());
    data->setHtml(html.join(QString()));
    // The clipboard takes ownership of `data`, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

// Brings the actions up to date and picks the menu by the first selected row: the address menu for
// an address, and the keyword menu for a keyword or an empty selection.
void TfrmKeywordManager::vtKeywordsContextPopup(const QPoint &pos)
{
    UpdateActions();
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    QMenu *menu = !rows.isEmpty() && IsTopURLRow(rows.first()) ? pmURLs : pmKeywords;
    menu->popup(vtKeywords->viewport()->mapToGlobal(pos));
}

void TfrmKeywordManager::LoadSettings()
{
    const TRegistryIniFile registry;
    for (int c = 0; c < kcColumnCount; ++c) {
        // The present width is the default, so a column without a stored value keeps the width set
        // in the constructor. The keys run from Col_0 to Col_4, by column number, so reordering
        // TKeywordColumn would give stored widths to the wrong columns.
        const int stored = registry.ReadInteger(kSection, QStringLiteral("Col_%1").arg(c), vtKeywords->columnWidth(c));
        vtKeywords->setColumnWidth(c, qv::StoredColumnWidth(stored));
    }
}

void TfrmKeywordManager::SaveSettings()
{
    TRegistryIniFile registry;
    for (int c = 0; c < kcColumnCount; ++c)
        registry.WriteInteger(kSection, QStringLiteral("Col_%1").arg(c), vtKeywords->columnWidth(c));
    // Called once, after all the widths have been written.
    registry.UpdateFile();
}

} // namespace qvKeywords
