/*
 * Shows a crawl tree model as a list and turns what the user selects or clicks into work on the
 * records behind the rows. SelectedRecords is the common start: opening, copying, the properties
 * and "Open with..." commands and their enabling go through it. A header click passes through
 * FSort to the model, which reorders its top-level nodes by the comparison given at construction.
 * AddPageCommands must run before UpdatePageCommands, which uses the actions it stores without a
 * null check.
 */
#include "qvCrawlListView.h"

#include "qvCrawlViewTools.h"
#include "qvSiteMapURLEditor.h"
#include "reports/qvOpenWithMenu.h"
#include "reports/qvReportViewTools.h"

#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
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
    // The address column takes the width the window gains; the other columns keep theirs.
    header()->setStretchLastSection(false);
    // Qt takes a resize mode only for a section that exists, so this needs the model set above and
    // at least one column in it.
    if (tree->columnCount() > 0)
        header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(header(), &QHeaderView::sectionClicked, this, &TCrawlListView::SortBy);
}

// The order is the selection model's, not necessarily that of the rows on screen; callers that act
// on one page take the first entry as it comes.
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
    // The click settles column and direction first, since the comparison and the header arrow
    // below both read FSort.Order.
    FSort.Click(column);
    const bool ascending = FSort.Order == Qt::AscendingOrder;
    FTree->SortTopLevel([&](const TTreeNode *a, const TTreeNode *b) {
        if (!a->Record || !b->Record)
            return false;
        const qint64 order = FCompare(column, a->Record, b->Record);
        // Equal pages give false in both directions, as a strict ordering needs. An order of 3
        // gives false ascending and true descending.
        return ascending ? order < 0 : order > 0;
    });
    header()->setSortIndicator(column, FSort.Order);
}

// Touches just the header arrow and FSort, so the next click starts afresh; this call moves no
// rows.
void TCrawlListView::ResetSort()
{
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    FSort = {};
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
    // Filled each time it opens, so the menu follows the selection and project of that moment; the
    // project function must stay callable as long as the menu lives.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, project] {
        const auto records = SelectedRecords();
        qv::FillOpenWithMenu(menu, project(), records.isEmpty() ? QString() : records.first()->Loc);
    });
    return menu->menuAction();
}

bool TCrawlListView::CanOpenWith(TQVProject *project) const
{
    const auto records = SelectedRecords();
    // The order of the tests matters: first() needs a non-empty list, and the project is checked
    // for null before it is asked anything.
    return !records.isEmpty() && project && !project->GetNoAccess() && SameHost(records.first()->Loc, project->GetURL());
}

std::tuple<QAction *, QAction *, QAction *, QAction *, QAction *>
TCrawlListView::AddPageCommands(QWidget *view, const QString &unit, std::function<TQVProject *()> project)
{
    // Holds unit by value because the find command calls it again long after this method has
    // returned.
    const auto text = [unit](const char *key) { return qv::qvText(unit, QString::fromLatin1(key)); };
    FProps = qv::MakeCommand(view, text("acLinkProps"),
                             [this] { qvSiteMapURLEditor::EditURLProperties(SelectedRecords(), false, false); });
    FNavigate = qv::MakeCommand(view, text("acLinkNavigate"), [this] { OpenSelected(); });
    FCopy = qv::MakeCommand(view, text("acLinkCopy"), [this] { CopySelected(); });
    FFind = qv::MakeCommand(view, text("acLinkFind"), [this, view, text] {
        qv::RunFindDialog(view, {text("acLinkFind"), text("chkMatchCase"), text("chkUp")},
                          [this, text](const QString &find, bool forward, bool matchCase) {
                              FindPageInTree(this, *FTree, find, forward, matchCase, text("IDS_TextNotFound"));
                          });
    });
    FFind->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    FEditWith = MakeOpenWithMenu(text("tbEditWith"), std::move(project));
    // With the ActionsContextMenu policy the view's actions are its context menu, in this order;
    // the returned tuple has a different one.
    addActions({FProps, FNavigate, FEditWith, FCopy, FFind});
    return {FProps, FNavigate, FCopy, FFind, FEditWith};
}

void TCrawlListView::UpdatePageCommands(TQVProject *project)
{
    const bool selected = !SelectedRecords().isEmpty();
    for (QAction *command : {FNavigate, FCopy, FProps})
        command->setEnabled(selected);
    FFind->setEnabled(FTree->TopLevelCount() > 0);
    FEditWith->setEnabled(CanOpenWith(project));
}

void TCrawlListView::LoadColumnWidths(const TRegistryIniFile &registry, const QString &section)
{
    // A column without a saved value keeps its present width. Keys go by column number, so
    // reordering the model's columns would hand saved widths to the wrong ones.
    for (int c = 0; c < model()->columnCount(); ++c)
        setColumnWidth(c, registry.ReadInteger(section, QStringLiteral("Col_%1").arg(c), columnWidth(c)));
}

void TCrawlListView::SaveColumnWidths(TRegistryIniFile &registry, const QString &section) const
{
    for (int c = 0; c < model()->columnCount(); ++c)
        registry.WriteInteger(section, QStringLiteral("Col_%1").arg(c), columnWidth(c));
}

} // namespace qvCrawler
