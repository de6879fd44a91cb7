// The crawl tree model announces the nodes it gathers to its views in a way a view can follow:
// a row is inserted only under a parent the view already knows.

#include "engines/qvCrawlTreeModel.h"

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
