#include "qvCrawlListView.h"

#include "reports/qvOpenWithMenu.h"

#include "app/qvUtilsSystem.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>

namespace qvCrawler {

using namespace qvSiteMapTypes;

TCrawlListView::TCrawlListView(TCrawlTreeModel *tree, TCompare compare, QWidget *parent)
    : QTreeView(parent), FTree(tree), FCompare(std::move(compare))
{
    setModel(tree);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder); // unsorted until a header click
    connect(header(), &QHeaderView::sectionClicked, this, &TCrawlListView::SortBy);
}

QList<TXMLUrlItem *> TCrawlListView::SelectedRecords() const
{
    QList<TXMLUrlItem *> records;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        if (const TTreeNode *node = FTree->NodeAt(index); node && node->Record)
            records << node->Record.data();
    return records;
}

void TCrawlListView::SortBy(int column)
{
    FSortOrder = column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FSortColumn = column;
    const bool ascending = FSortOrder == Qt::AscendingOrder;
    FTree->SortTopLevel([&](const TTreeNode *a, const TTreeNode *b) {
        if (!a->Record || !b->Record)
            return false;
        const qint64 order = FCompare(column, a->Record, b->Record);
        return ascending ? order < 0 : order > 0;
    });
    header()->setSortIndicator(column, FSortOrder);
}

void TCrawlListView::ResetSort()
{
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    FSortColumn = -1;
}

void TCrawlListView::OpenSelected() const
{
    for (const TXMLUrlItem *record : SelectedRecords())
        qv::OpenURL(record->Loc);
}

void TCrawlListView::CopySelected() const
{
    if (const auto records = SelectedRecords(); !records.isEmpty())
        QApplication::clipboard()->setText(records.first()->Loc);
}

QAction *TCrawlListView::MakeOpenWithMenu(const QString &caption, std::function<TQVProject *()> project)
{
    auto *menu = new QMenu(caption, this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, project] {
        const auto records = SelectedRecords();
        qv::FillOpenWithMenu(menu, project(), records.isEmpty() ? QString() : records.first()->Loc);
    });
    return menu->menuAction();
}

bool TCrawlListView::CanOpenWith(TQVProject *project) const
{
    const auto records = SelectedRecords();
    return !records.isEmpty() && project && !project->GetNoAccess() && SameHost(records.first()->Loc, project->GetURL());
}

} // namespace qvCrawler
