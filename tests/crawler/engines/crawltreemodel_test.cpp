// The crawl tree model announces the nodes it gathers to its views in a way a view can follow:
// a row is inserted only under a parent the view already knows; it shows long texts cut and
// gives them whole to the exports.

#include "engines/qvCrawlTreeModel.h"
#include "engines/qvHeapTrim.h"
#include "data/qvUtilsExport.h"
#include "reports/qvTreeReport.h"
#include "web/qvUtilsText.h"

#include <QCoreApplication>
#include <QHash>
#include <QSortFilterProxyModel>
#include <gtest/gtest.h>

using qvSiteMapTypes::TCrawlTreeModel;
using qvSiteMapTypes::TTreeNode;

namespace {

// Follows the model's signals as a view does and records every insertion under a parent it
// has not been told of.
class TViewMirror {
public:
    explicit TViewMirror(TCrawlTreeModel &model) : FModel(model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { FKnown.clear(); });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
                         [this](const QModelIndex &parent, int first, int) {
                             const void *key = parent.internalPointer();
                             if (parent.isValid() && !FKnown.contains(key))
                                 ++Unknown;
                             else if (first != FKnown.value(key))
                                 ++Unknown;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &parent, int first, int last) {
                             FKnown[parent.internalPointer()] = last + 1;
                             for (int row = first; row <= last; ++row)
                                 Learn(FModel.index(row, 0, parent));
                         });
    }

    int Unknown = 0;

private:
    void Learn(const QModelIndex &index)
    {
        const int rows = FModel.rowCount(index);
        FKnown[index.internalPointer()] = rows;
        for (int row = 0; row < rows; ++row)
            Learn(FModel.index(row, 0, index));
    }

    TCrawlTreeModel &FModel;
    QHash<const void *, int> FKnown; // node (null: the root) -> rows the view was told of
};

} // namespace

// Catches the program vanishing while the SEO analyzer loaded a saved crawl: when a new folder
// and its new pages were gathered in one batch, the pages could be announced under the folder
// before the folder itself, depending on the order of a hash set, and the views below the
// model read beyond their rows. Many batches, so that every order comes up.
TEST(CrawlTreeModel, NewFoldersAreAnnouncedBeforeTheirPages)
{
    for (int batch = 0; batch < 200; ++batch) {
        TCrawlTreeModel model;
        QSortFilterProxyModel sorter; // the analyzer's tree sits behind a sorting proxy
        sorter.setSourceModel(&model);
        TViewMirror view(model);
        TTreeNode *root = model.AddChild(nullptr, false);
        model.Flush();
        // One batch: folders two levels deep below the shown root, each with pages.
        for (int folder = 0; folder < 4; ++folder) {
            TTreeNode *outer = model.AddChild(root, false);
            for (int inner = 0; inner < 3; ++inner) {
                TTreeNode *middle = model.AddChild(outer, false);
                for (int page = 0; page < 3; ++page)
                    model.AddChild(middle, true);
            }
        }
        model.Flush();
        ASSERT_EQ(view.Unknown, 0) << "batch " << batch;
        ASSERT_EQ(sorter.rowCount(sorter.index(0, 0)), 4);
    }
}

// Catches a child list that loses or reorders children as it grows or closes a gap, a node
// whose row no longer names its place after a delete, a check state that spills into the
// neighbouring fields it shares a word with, and a cleared tree that cannot be filled again.
TEST(CrawlTreeModel, ChildListsKeepOrderRowsAndChecks)
{
    TCrawlTreeModel model;
    QStringList expected;
    for (int i = 0; i < 300; ++i) { // past several growth steps of the list
        TTreeNode *node = model.AddChild(nullptr, i % 2 == 0);
        node->Caption = QStringLiteral("n%1").arg(i);
        expected << node->Caption;
    }
    TTreeNode *folder = model.TopLevel(7);
    for (const char *leaf : {"a", "b", "c"})
        model.AddChild(folder)->Caption = QString::fromLatin1(leaf);
    model.Flush();

    const auto checkOrder = [&] {
        ASSERT_EQ(model.TopLevelCount(), expected.size());
        for (int row = 0; row < model.TopLevelCount(); ++row) {
            const TTreeNode *node = model.TopLevel(row);
            ASSERT_EQ(node->Caption, expected[row]);
            ASSERT_EQ(model.IndexOf(node).row(), row);
            ASSERT_EQ(model.index(row, 0).data().toString(), expected[row]);
        }
    };
    // Every other node has a check box; the others refuse a check.
    const Qt::CheckState states[] = {Qt::Checked,   Qt::Checked, Qt::PartiallyChecked,
                                     Qt::Checked,   Qt::Unchecked, Qt::Checked};
    for (int row = 0; row < 6; ++row) {
        const QModelIndex index = model.index(row, 0);
        const bool checkable = row % 2 == 0;
        EXPECT_EQ(model.setData(index, states[row], Qt::CheckStateRole), checkable);
        EXPECT_EQ(index.data(Qt::CheckStateRole), checkable ? QVariant(int(states[row])) : QVariant());
    }
    checkOrder();

    for (const int row : {0, 298, 150, 5}) { // first, last, middle, just before the folder
        model.DeleteNode(model.TopLevel(row));
        expected.removeAt(row);
        checkOrder();
    }
    EXPECT_EQ(model.TopLevel(0)->Caption, "n1");
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole), QVariant());
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole), QVariant(int(Qt::PartiallyChecked)));
    EXPECT_EQ(model.index(3, 0).data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    EXPECT_EQ(model.FindChild(nullptr, "N7", Qt::CaseInsensitive), folder);
    EXPECT_EQ(model.FindChild(nullptr, "n0", Qt::CaseSensitive), nullptr);
    QStringList leaves;
    for (const TTreeNode *leaf : folder->Children)
        leaves << leaf->Caption;
    EXPECT_EQ(leaves.join(' '), "a b c");
    model.DeleteNode(folder->Children[1]);
    EXPECT_EQ(model.IndexOf(folder->Children[1]).row(), 1);
    EXPECT_EQ(folder->Children[1]->Caption, "c");

    model.Clear();
    EXPECT_EQ(model.TopLevelCount(), 0);
    model.AddChild(nullptr)->Caption = QStringLiteral("again");
    model.Flush();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "again");
    qvSiteMapTypes::WaitForHeapTrim(); // the cleared nodes go on the trim thread
}

// Catches a crawl list that lays out a page address or title of megabytes whole (a 10 MiB
// start address kept the Site Scanner busy for a minute), and exports or reports that write
// the cut form a list shows instead of the whole text.
TEST(CrawlTreeModel, LongTextsShowCutAndExportWhole)
{
    const QString address = QStringLiteral("http://127.0.0.1:9/") + QString(100000, u'p');
    const QString title(3 * kShownTextChars, u't');
    TCrawlTreeModel plain;
    plain.AddChild(nullptr)->Caption = address;
    plain.Flush();
    EXPECT_TRUE(plain.index(0, 0).data().toString() == CutForDisplay(address));
    EXPECT_FALSE(plain.index(0, 0).data(Qt::ToolTipRole).isValid());
    EXPECT_TRUE(qv::CollectTreeTextList(plain, -1) == QStringList{address});

    TCrawlTreeModel columns;
    columns.SetColumns({"URL", "Title", "Size"}, [&](const TTreeNode *node, int column, int role) -> QVariant {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        return column == 0 ? QVariant(node->Caption.Text()) : column == 1 ? QVariant(title) : QVariant(42);
    });
    columns.AddChild(nullptr)->Caption = address;
    columns.Flush();
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
        EXPECT_TRUE(columns.index(0, 0).data(role).toString() == CutForDisplay(address)) << role;
        EXPECT_TRUE(columns.index(0, 1).data(role).toString() == CutForDisplay(title)) << role;
        EXPECT_EQ(columns.index(0, 2).data(role), QVariant(42)) << role;
    }
    EXPECT_TRUE(qv::WholeText(columns.index(0, 0)) == address);
    EXPECT_TRUE(qv::WholeText(columns.index(0, 1)) == title);
    EXPECT_EQ(qv::WholeText(columns.index(0, 2)), "42");
    const QString report = qv::BuildLinksTable(columns, {.BreakAddresses = false});
    EXPECT_TRUE(report.contains(address) && report.contains(title)) << report.size() << " characters";
}
