// The three trees of the optimisation list: filling them from the analysis, their texts,
// pictures and sorting, and the cell focus rules of the problems tree.

#include "qvOptimization.h"

#include "shared/qvAnalysisAccess.h"
#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvColumnWidths.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"
#include "host/qvShellHost.h"
#include "host/qvStatusImages.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace qvOptimization {

using qvSiteMapTypes::TTreeNode;

namespace {

QString OptimizationTreesText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvOptimization"), QString::fromLatin1(key)); }

// These numbers are the column positions and must match the header labels set in CreateTrees.
enum TSimpleColumn { colProblem, colCategory, colDocument, colSimpleImportance };
// Columns 1 to 3 are also what the free function CellFinding maps to the checks 0x101 to 0x103, so
// a new order here needs a new order there.
enum TProblemsColumn { colURL, colHTML, colLinks, colSize };

// Findings below this identifier belong to the site's pages; from it on they concern the
// whole site and name the project's address as their document.
constexpr int kSiteWideChecks = 0x600;
// Findings with one of these fix actions get the file picture in ShowAnalysisNode when they have
// no engine logo.
constexpr int kSubmissionFixActions[] = {1, 9};

// Serves both as the text of a cell without errors and as the mark by which ProblemsCurrentChanged
// knows a cell that takes no focus.
const QString kDash = QStringLiteral("-");

// Stores a bare pointer without ownership. The analysis owns the item, so the nodes must go before
// it does.
QVariant ItemData(TsviValueItem *item) { return QVariant::fromValue(static_cast<void *>(item)); }

// A node that sorts by its finding's values rather than by its texts.
class TFindingNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Says which column enumeration the sort column is read by: false for the overall tree, true
    // for the flat list, where AddSimpleNode sets it.
    bool Simple = false;

    TsviValueItem *Item() const { return static_cast<TsviValueItem *>(data(0, Qt::UserRole).value<void *>()); }

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const TsviValueItem *a = Item();
        // The cast requires that both trees hold nodes of this class alone.
        const TsviValueItem *b = static_cast<const TFindingNode &>(other).Item();
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // A node is put into its tree before its item pointer is set, so a comparison can meet one
        // without an item. False in both directions makes the two equal.
        if (!a || !b)
            return false;
        if (Simple) {
            switch (column) {
            case colProblem:
                return QString::localeAwareCompare(a->GetData(), b->GetData()) < 0;
            case colSimpleImportance:
                return a->GetImportance() < b->GetImportance();
            default:
                return QString::localeAwareCompare(a->GetTitle(), b->GetTitle()) < 0;
            }
        }
        switch (column) {
        case colElement:
            return QString::localeAwareCompare(a->GetTitle(), b->GetTitle()) < 0;
        case colDescription:
            return QString::localeAwareCompare(a->GetDescription(), b->GetDescription()) < 0;
        case colImportance:
            // Importance and status sort by their numbers, not by the alphabet of the shown words.
            return a->GetImportance() < b->GetImportance();
        case colStatus:
            return a->GetOptimizationStatus() < b->GetOptimizationStatus();
        // The value column has no order here, which is why SortByHeader ignores clicks on it.
        default:
            return false;
        }
    }
};

QIcon ImportanceIcon(int importance)
{
    const int index = qv::ImportanceImage(importance);
    // A negative index means that there is no picture for this importance.
    return index < 0 ? QIcon() : qv::StatusIcon(index);
}

// A three-way result, -1, 0 or 1, which ProblemsLess can read in either direction: Compare(2, 5)
// is -1.
template <class T> int Compare(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Folders (nodes without a page) come before pages in either direction; pages order by the
// column's value, folders by their caption on the address column only.
bool ProblemsLess(const TTreeNode *a, const TTreeNode *b, int column, Qt::SortOrder order)
{
    const qvSiteMapTypes::TXMLUrlItem *pageA = a->Record.data();
    const qvSiteMapTypes::TXMLUrlItem *pageB = b->Record.data();
    // Decided before the order is looked at, so that a descending sort does not move the folders
    // to the end.
    if (!pageA != !pageB)
        return !pageA;
    int result = 0;
    if (!pageA) {
        result = column == colURL ? QString::localeAwareCompare(a->Caption, b->Caption) : 0;
    } else {
        switch (column) {
        case colURL:
            result = QString::localeAwareCompare(pageA->Loc, pageB->Loc);
            break;
        case colHTML:
            result = Compare(pageA->HTMLErrors, pageB->HTMLErrors);
            break;
        case colLinks:
            result = Compare(pageA->LinkErrors, pageB->LinkErrors);
            break;
        case colSize:
            result = Compare(pageA->GetFullSize(), pageB->GetFullSize());
            break;
        default:
            break;
        }
    }
    // Both directions use a strict comparison, so equal nodes give false either way. Merely
    // negating the ascending result would call each of two equal nodes less than the other and
    // break the sort.
    return order == Qt::AscendingOrder ? result < 0 : result > 0;
}

// The logo of the submission engine a finding stands for; null when it has none.
QImage EngineLogo(const TsviValueItem *item)
{
    const TEngineSubmissionItem *engine = item->EngineData;
    // Covers a missing data module, a finding without an engine and an index outside the list;
    // with 10 logos the indexes 0 to 9 are good and 10 is not.
    if (!qv::DM || !engine || engine->ImageIndex < 0 || engine->ImageIndex >= qv::DM->imlLogos.size())
        return {};
    return qv::DM->imlLogos.at(engine->ImageIndex);
}

// The style's pictures, made once: asking the icon provider for each of many findings or
// cells costs more than the rest of the list.
const QIcon &FileIcon()
{
    // Made at the first call and not at program start, when the application object an icon needs
    // would not exist yet.
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
    return icon;
}

const QIcon &FolderIcon()
{
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::Folder);
    return icon;
}

const QIcon &SiteIcon()
{
    static const QIcon icon = QFileIconProvider().icon(QFileIconProvider::Network);
    return icon;
}

QString ProblemsCount(int count, const char *key)
{
    // Zero gives the dash, and with it a cell that the focus skips.
    return count > 0 ? qv::FormatText(OptimizationTreesText(key), {QString::number(count)}) : kDash;
}

} // namespace

// The model FProblems and the actions must exist before this call, since the trees are connected
// to both here.
void TfrmOptimization::CreateTrees()
{
    vtAnalysis = new QTreeWidget(this);
    vtAnalysis->setColumnCount(colAnalysisCount);
    vtAnalysis->setHeaderLabels({OptimizationTreesText("colElement"), OptimizationTreesText("colDescription"), OptimizationTreesText("colImportance"), OptimizationTreesText("colStatus"),
                                 OptimizationTreesText("colValue")});
    vtAnalysis->setContextMenuPolicy(Qt::ActionsContextMenu);

    vtAnalysisSimple = new QTreeWidget(this);
    vtAnalysisSimple->setRootIsDecorated(false);
    vtAnalysisSimple->setColumnCount(4);
    vtAnalysisSimple->setHeaderLabels({OptimizationTreesText("colProblem"), OptimizationTreesText("colCategory"), OptimizationTreesText("colDocument"), OptimizationTreesText("colImportance")});
    vtAnalysisSimple->setContextMenuPolicy(Qt::ActionsContextMenu);

    vtProblems = new QTreeView(this);
    vtProblems->setSelectionBehavior(QAbstractItemView::SelectItems);
    vtProblems->setContextMenuPolicy(Qt::ActionsContextMenu);
    FProblems->SetColumns({OptimizationTreesText("colURL"), OptimizationTreesText("colHTMLValidator"), OptimizationTreesText("colLinkValidator"), OptimizationTreesText("colTotalSize")},
                          [this](const TTreeNode *node, int column, int role) -> QVariant {
                              // The tooltip repeats the cell's text, so a long address can be read
                              // in full when the column cuts it off.
                              if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                                  return ProblemsCellText(FProblems->IndexOf(node).siblingAtColumn(column));
                              if (role == Qt::DecorationRole && column == colURL) {
                                  // A page counts as a folder when it has children or when its
                                  // address ends in a slash or backslash, so "/shop/" shows a
                                  // folder even with nothing below it.
                                  const bool folder = !node->Record || !node->Children.empty()
                                                      || node->Record->Loc.endsWith(u'/') || node->Record->Loc.endsWith(u'\\');
                                  if (!node->Parent)
                                      return SiteIcon();
                                  return folder ? FolderIcon() : FileIcon();
                              }
                              return {};
                          });
    vtProblems->setModel(FProblems);
    vtProblems->header()->setSectionsClickable(true);
    // No arrow until the first click, as the tree keeps the order it was loaded in until then.
    vtProblems->header()->setSortIndicatorShown(false);
    connect(vtProblems->header(), &QHeaderView::sectionClicked, this, &TfrmOptimization::SortProblems);
    connect(vtProblems->header(), &QHeaderView::sectionResized, this, [this](int column) {
        // Only a change made outside FitProblemsAddressColumn counts as the user's own width. From
        // then on the column is no longer fitted automatically.
        if (column == colURL && !FFittingProblemsAddress)
            FProblemsAddressWidthOwn = true;
    });
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would belong to the old one.
    connect(vtProblems->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmOptimization::ProblemsCurrentChanged);

    for (QTreeWidget *tree : {vtAnalysis, vtAnalysisSimple}) {
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->header()->setSectionsClickable(true);
        tree->header()->setSortIndicatorShown(true);
        connect(tree->header(), &QHeaderView::sectionClicked, this, [this, tree](int column) { SortByHeader(tree, column); });
        connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, tree] { SelectionChanged(tree); });
        // The method is called directly and not through the action, so the enabled state has to be
        // asked for here.
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (acFix->isEnabled())
                acFixExecute();
        });
    }
    // All three trees share the same action objects, so enabling or disabling one acts on every
    // context menu.
    for (QWidget *tree : {static_cast<QWidget *>(vtAnalysis), static_cast<QWidget *>(vtAnalysisSimple),
                          static_cast<QWidget *>(vtProblems)})
        tree->addActions({acFix, acSetOptimized, acExclude, acReset, acOpenURL});
    vtProblems->addActions({acLinkCopy, acLinkNavigate});
}

// A null node gives a null item, so callers can pass on a current node without testing it.
TsviValueItem *TfrmOptimization::ItemOf(const QTreeWidgetItem *node) const
{
    return node ? static_cast<TsviValueItem *>(node->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// Drops every pointer to findings that the view's tables hold, and so has to run before the
// analysis items are deleted or replaced.
void TfrmOptimization::ReleaseTables()
{
    vtAnalysis->clear();
    vtAnalysisSimple->clear();
    // The map points to nodes that the two calls above have just deleted.
    FNodes.clear();
    FProblems->Clear();
    FTablesBuilt = false;
    ShowDetails(nullptr, false);
}

void TfrmOptimization::LoadTable()
{
    // Done even for a hidden view, so that no node of an earlier analysis stays behind.
    // FTablesBuilt is then false and says that the lists still have to be built.
    ReleaseTables();
    // A hidden view builds its lists when it shows again.
    if (!FProject || !isVisible()) {
        UpdateActions();
        return;
    }
    FTablesBuilt = true;
    FCurrentFileName = FProject->GetFileName();
    TEngineSubmissionItems *engines = FProject->GetEngineSubmissionItems();
    // Loaded once per project, and before the nodes are made, since the pictures of submission
    // findings come from the engine data.
    if (qv::DM && !engines->Loaded)
        qv::DM->LoadEnginesToSubmission(FProject, engines);

    // Without this the trees could repaint while the nodes are being added. Both are switched on
    // again after the last node.
    vtAnalysis->setUpdatesEnabled(false);
    vtAnalysisSimple->setUpdatesEnabled(false);
    TQVProject *project = FProject;
    // The items are initialised during this walk, so their texts and statuses are ready when the
    // nodes below read them.
    const TOptimizationLists lists = BuildLists(
        *FProject->AnalysisItem(), [project](TsviValueItem *item) { qvAnalysis::InitializeItem(item, project); },
        [this](const TsviValueItem *item) { return IsFiltered(item); });
    for (const TListedGroup &group : lists.Groups) {
        QTreeWidgetItem *groupNode = AddAnalysisNode(nullptr, group.Group);
        for (const TListedCheck &check : group.Checks) {
            QTreeWidgetItem *checkNode = AddAnalysisNode(groupNode, check.Check);
            if (check.Check->Disabled)
                checkNode->setDisabled(true);
            for (TsviValueItem *finding : check.SubItems)
                AddAnalysisNode(checkNode, finding);
        }
        // Groups start open and their checks closed.
        groupNode->setExpanded(true);
    }
    for (TsviValueItem *problem : lists.Simple)
        AddSimpleNode(problem);
    vtAnalysis->setUpdatesEnabled(true);
    vtAnalysisSimple->setUpdatesEnabled(true);

    LoadProblems();
    UpdateStatusCounts();
    UpdateActions();
}

QTreeWidgetItem *TfrmOptimization::AddAnalysisNode(QTreeWidgetItem *parent, TsviValueItem *item)
{
    // No parent means a top-level node, that is, a group.
    auto *node = parent ? new TFindingNode(parent) : new TFindingNode(vtAnalysis);
    // The pointer has to be stored first, because ShowAnalysisNode gets the item from the node.
    node->setData(0, Qt::UserRole, ItemData(item));
    FNodes.insert(item, node);
    ShowAnalysisNode(node);
    return node;
}

// Writes the whole row from the item, so it can be called again for an existing node after the
// item has changed.
void TfrmOptimization::ShowAnalysisNode(QTreeWidgetItem *node)
{
    TsviValueItem *item = ItemOf(node);
    if (!item)
        return;
    // A group has no importance, status or value to show, so those cells stay empty.
    if (item->Level() == 0) {
        node->setText(colElement, item->GetTitle());
        node->setText(colDescription, item->GetDescription());
        return;
    }
    const QString category = qvAnalysis::GroupIndexToCategory(item->GetGroupIndex());
    // With category C and title T the cell reads "C: T". Group index 0 or an unknown category
    // leaves just T.
    node->setText(colElement, item->GetGroupIndex() != 0 && !category.isEmpty()
                                  ? category + QStringLiteral(": ") + item->GetTitle()
                                  : item->GetTitle());
    node->setText(colDescription, item->GetDescription());
    node->setText(colImportance, ImportanceText(item->GetImportance()));
    node->setText(colStatus, StatusText(item->GetOptimizationStatus()));
    // A check that has not run has no value of its own: what a rebuild left there is none.
    const bool rated = item->Level() != 1 || item->HasRun();
    // A finding shows its value in any case, a check only after it has run: a value of 80 reads
    // "80 %".
    node->setText(colValue, rated ? QStringLiteral("%1 %").arg(item->GetValue()) : QString());
    node->setIcon(colImportance, ImportanceIcon(item->GetImportance()));
    node->setIcon(colStatus, qv::StatusIcon(qv::OptimizationStatusImage(item->GetOptimizationStatus())));
    // Only findings get a picture in the first column: the engine's logo if there is one, else the
    // file picture for the listed fix actions, else none.
    if (item->Level() == 2) {
        const QImage logo = EngineLogo(item);
        if (!logo.isNull())
            node->setIcon(colElement, QIcon(QPixmap::fromImage(logo)));
        else if (std::ranges::find(kSubmissionFixActions, item->GetFixAction()) != std::end(kSubmissionFixActions))
            node->setIcon(colElement, FileIcon());
    }
    // Comes last, because it copies the texts set above.
    for (int column = 0; column < colAnalysisCount; ++column)
        node->setToolTip(column, node->text(column));
}

void TfrmOptimization::AddSimpleNode(TsviValueItem *item)
{
    auto *node = new TFindingNode(vtAnalysisSimple);
    node->Simple = true;
    node->setData(0, Qt::UserRole, ItemData(item));
    // The flat list mixes findings of level 2 with checks that have no sub-items. For such a check
    // this is null, and it serves as its own category.
    const TsviValueItem *check = item->Level() == 2 ? item->ParentItem() : nullptr;
    QString data = item->GetData();
    // The pair has to be replaced first: "a\r\nb" becomes "a, b", whereas replacing the single
    // characters first would give "a, , b".
    data.replace(QStringLiteral("\r\n"), QStringLiteral(", ")).replace(u'\n', QStringLiteral(", ")).replace(u'\r', QStringLiteral(", "));
    node->setText(colProblem, data);
    node->setText(colCategory, check ? check->GetTitle() : item->GetTitle());
    // A finding of check 0x501 lies below 0x600 and names its own title, a page. One of check
    // 0x601, or a check standing for itself, names the project's address.
    node->setText(colDocument, check && check->GetID() < kSiteWideChecks ? item->GetTitle() : FProject->GetURL());
    node->setText(colSimpleImportance, ImportanceText(item->GetImportance()));
    // The same picture for each row, as BuildLists puts only open problems into this list.
    node->setIcon(colProblem, qv::StatusIcon(qv::kImgError));
    node->setIcon(colSimpleImportance, ImportanceIcon(item->GetImportance()));
    for (int column = 0; column < 4; ++column)
        node->setToolTip(column, node->text(column));
}

void TfrmOptimization::LoadProblems()
{
    auto *analysis = qv::FindViewAs<qvAnalysis::IWebsiteAnalysis>(qv::kViewAnalysis);
    // The pages come from the website analysis view. Without it the tree stays empty, as
    // ReleaseTables left it.
    if (!analysis)
        return;
    qvSiteMapTypes::TLinkCheckManager *manager = analysis->AnalysisRun().LinkCheckManager;
    // With no pages yet, the project's address is put in as the first one, so that the tree has
    // something to show. This changes the manager's own list, not a copy; a base address already
    // set there is kept.
    if (manager->GetXMLUrlItems()->IsEmpty() && !FProject->GetURL().isEmpty()) {
        if (manager->GetBaseURL().isEmpty())
            manager->SetBaseURL(FProject->GetURL());
        manager->GetXMLUrlItems()->Add()->SetLoc(FProject->GetURL());
    }
    manager->LoadHierTree(FProblems);
    // The crawl's tree offers its pages for choosing; here they are only listed.
    FProblems->ForEach([](TTreeNode *node) { node->HasCheckBox = false; });
    FProblems->Flush();
    if (FProblems->TopLevelCount() > 0)
        vtProblems->expand(FProblems->IndexOf(FProblems->TopLevel(0)));
    // Loading brings the manager's order back, so the order the user chose has to be applied
    // again.
    ApplyProblemsSort();
    // Comes after the expanding, because the width is measured on the rows that are open.
    FitProblemsAddressColumn();
}

void TfrmOptimization::FitProblemsAddressColumn()
{
    // Hidden, the tree has no width to measure against: it fits when its tab shows.
    if (FProblemsAddressWidthOwn || !vtProblems->isVisible())
        return;
    // Tells the sectionResized handler that this change is not the user's. The old value returns
    // on every way out of the function.
    const QScopedValueRollback fitting(FFittingProblemsAddress, true);
    // Never wider than most of the view, so that the figures beside stay in sight.
    const int widest = std::max(vtProblems->header()->sectionSize(colURL), static_cast<const QAbstractItemView *>(vtProblems)->sizeHintForColumn(colURL));
    // In a view 900 wide the limit is 600, unless the default width is larger: a content width of
    // 750 is cut to 600, one of 400 stays. As the present width counts too, fitting narrows the
    // column only down to the limit. The cast above is needed because QTreeView makes
    // sizeHintForColumn protected; the call still reaches its version.
    vtProblems->header()->resizeSection(colURL, std::min(widest, std::max(qv::kDefaultColumnWidth, vtProblems->viewport()->width() * 2 / 3)));
}

void TfrmOptimization::SortProblems(int column)
{
    if (column < colURL || column > colSize)
        return;
    // Updates both the column and the direction, so the indicator and the sort below have to read
    // them afterwards.
    FProblemsSort.Click(column);
    vtProblems->header()->setSortIndicator(column, FProblemsSort.Order);
    vtProblems->header()->setSortIndicatorShown(true);
    ApplyProblemsSort();
    // The current page keeps its cell but may have moved out of sight.
    if (vtProblems->currentIndex().isValid())
        vtProblems->scrollTo(vtProblems->currentIndex());
}

void TfrmOptimization::ApplyProblemsSort()
{
    // A negative column means that no header has been clicked yet, and the loaded order stays.
    if (FProblemsSort.Column < 0)
        return;
    const int column = FProblemsSort.Column;
    const Qt::SortOrder order = FProblemsSort.Order;
    FProblems->SortTree([column, order](const TTreeNode *a, const TTreeNode *b) { return ProblemsLess(a, b, column, order); });
}

QString TfrmOptimization::ProblemsCellText(const QModelIndex &index) const
{
    const TTreeNode *node = FProblems->NodeAt(index);
    if (!node)
        return {};
    const qvSiteMapTypes::TXMLUrlItem *page = node->Record.data();
    // The root shows its caption even when it has a page; below it, pages show their full address
    // and folders their caption.
    if (index.column() == colURL)
        return page && node->Parent ? page->Loc : node->Caption.Text();
    if (!page)
        return {};
    switch (index.column()) {
    case colHTML:
        return ProblemsCount(page->HTMLErrors, "IDS_58");
    case colLinks:
        return ProblemsCount(page->LinkErrors, "IDS_59");
    case colSize:
        // 1536 gives "1.50 KB". A size of 0 gives empty text and not the dash, so this column can
        // take the focus in any row.
        return page->GetFullSize() > 0 ? QStringLiteral("%1 KB").arg(page->GetFullSize() / 1024.0, 0, 'f', 2) : QString();
    default:
        return {};
    }
}

TsviValueItem *TfrmOptimization::CellFinding(const QModelIndex &index) const
{
    const TTreeNode *node = FProblems->NodeAt(index);
    if (!FProject || !node || !node->Record)
        return nullptr;
    // The namespace is written out because the member of the same name would hide the free
    // function.
    return qvOptimization::CellFinding(*FProject->AnalysisItem(), node->Record->Loc, index.column());
}

void TfrmOptimization::ProblemsCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // There is no current cell, for instance, once the tree has been cleared.
    if (!current.isValid())
        return;
    FLastTree = vtProblems;
    // The page's caption is no finding: the focus goes on to the row's first cell that shows
    // one. A cell showing "-" takes no focus.
    if (current.column() == colURL || ProblemsCellText(current) == kDash) {
        QModelIndex target;
        // Coming to the address, the search runs from left to right: with "-" for HTML and 3 link
        // errors the focus goes to the links cell. It finds a target in every row, because the
        // size cell does not show the dash.
        if (current.column() == colURL) {
            for (int column = colHTML; column <= colSize && !target.isValid(); ++column)
                if (ProblemsCellText(current.siblingAtColumn(column)) != kDash)
                    target = current.siblingAtColumn(column);
        } else if (previous.isValid() && previous.row() == current.row() && previous.parent() == current.parent()) {
            // Moving along a row onto a dash puts the focus back where it was.
            target = previous;
        } else {
            // Coming from another row onto a dash, the focus goes to the size cell, the one column
            // without dashes.
            target = current.siblingAtColumn(colSize);
        }
        if (target.isValid()) {
            // The move waits until the view has finished the present change, as setting the
            // current cell within its own signal would nest the two. The persistent index follows
            // changes of the model meanwhile, or turns invalid if the row goes.
            const QPersistentModelIndex moveTo(target);
            QMetaObject::invokeMethod(this, [this, moveTo] { FocusProblemsCell(moveTo); }, Qt::QueuedConnection);
        }
        // Details and actions are left alone here; the queued move calls this method again with
        // the final cell.
        return;
    }
    TsviValueItem *finding = CellFinding(current);
    // The finding may be null for a cell without one, which then empties the details as in
    // ReleaseTables.
    ShowDetails(finding, false);
    UpdateActions();
}

void TfrmOptimization::FocusProblemsCell(const QModelIndex &index)
{
    // The row may have gone between the queuing of the move and this call.
    if (!index.isValid())
        return;
    vtProblems->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void TfrmOptimization::SortByHeader(QTreeWidget *tree, int column)
{
    if (tree == vtAnalysis && column == colValue)
        return;
    // Each tree remembers its own column and direction.
    qv::THeaderSort &sort = tree == vtAnalysis ? FAnalysisSort : FSimpleSort;
    sort.Click(column);
    // Sorting is off until the first click, so until then the nodes keep the order of the
    // analysis. Once on, it also orders nodes added by later loads. sortItems follows so that the
    // column and direction from Click are the ones that hold.
    tree->setSortingEnabled(true);
    tree->sortItems(sort.Column, sort.Order);
}

} // namespace qvOptimization
