// The page list of the crawl tool views: its header sort, the selected pages, its page commands, and when
// "Open with..." may reach the site's own files.

#include "QStringPrinter.h"

#include "engines/qvCrawlListView.h"
#include "engines/qvCrawlViewTools.h"

#include "model/qvClassesProject.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <gtest/gtest.h>

#include <array>

using namespace qvSiteMapTypes;
using qvCrawler::TCrawlListView;

namespace {

class CrawlListView : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::array<std::pair<const char *, qint64>, 3> rows = {
            {{"http://a.test/b.html", 30}, {"http://a.test/", 10}, {"http://other.test/c.html", 20}}};
        for (size_t i = 0; i < rows.size(); ++i) {
            records[i].Loc = QString::fromLatin1(rows[i].first);
            records[i].DocSize = rows[i].second;
            tree.AddChild(nullptr, false)->Record = &records[i];
        }
        tree.AddChild(nullptr, false)->Caption = QStringLiteral("a folder, no page");
        tree.Flush();
    }
    QStringList Order() const
    {
        QStringList addresses;
        for (int i = 0; i < tree.TopLevelCount(); ++i)
            if (tree.TopLevel(i)->Record)
                addresses << tree.TopLevel(i)->Record->Loc;
        return addresses;
    }
    void Select(const QList<int> &rows)
    {
        list.selectionModel()->clear();
        for (int row : rows)
            list.selectionModel()->select(tree.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::array<TXMLUrlItem, 3> records;
    TCrawlTreeModel tree;
    TCrawlListView list{&tree, [](int column, TXMLUrlItem *a, TXMLUrlItem *b) -> qint64 {
                            return column == 1 ? a->DocSize - b->DocSize : a->Loc.compare(b->Loc);
                        }};
};

} // namespace

// Catches a second click that does not turn the order, a new column that starts descending,
// a header that shows another order than the list's, and a reset that leaves the old one.
TEST_F(CrawlListView, HeaderClicksSortAndTurnTheOrder)
{
    const QString a = records[0].Loc, home = records[1].Loc, other = records[2].Loc;
    struct TStep {
        int column;
        QStringList order;
        Qt::SortOrder shown;
    };
    const TStep steps[] = {{1, {home, other, a}, Qt::AscendingOrder},
                           {1, {a, other, home}, Qt::DescendingOrder},
                           {0, {home, a, other}, Qt::AscendingOrder},
                           {1, {home, other, a}, Qt::AscendingOrder}};
    for (const TStep &step : steps) {
        emit list.header()->sectionClicked(step.column);
        EXPECT_EQ(Order(), step.order) << step.column;
        EXPECT_EQ(list.header()->sortIndicatorSection(), step.column);
        EXPECT_EQ(list.header()->sortIndicatorOrder(), step.shown);
    }
    list.ResetSort();
    EXPECT_EQ(list.header()->sortIndicatorSection(), -1);
    list.SortBy(1);
    EXPECT_EQ(Order(), QStringList({home, other, a})) << "after a reset the first click sorts ascending";
}

// Catches rows without a page among the selected records, and "Open with..." offered for no
// project, a project without access, or a page of another host.
TEST_F(CrawlListView, SelectedPagesAndOpenWith)
{
    Select({1, 3});
    ASSERT_EQ(list.SelectedRecords().size(), 1);
    EXPECT_EQ(list.SelectedRecords().first(), &records[1]);

    TQVProject project;
    project.SetURL(QStringLiteral("http://a.test/"));
    struct TRow {
        QList<int> selected;
        bool withProject, noAccess, allowed;
    };
    const TRow rows[] = {{{0}, true, false, true},    {{}, true, false, false},  {{0}, false, false, false},
                         {{0}, true, true, false},    {{2}, true, false, false}, {{2, 0}, true, false, false}};
    for (const TRow &row : rows) {
        Select(row.selected);
        project.SetNoAccess(row.noAccess);
        EXPECT_EQ(list.CanOpenWith(row.withProject ? &project : nullptr), row.allowed)
            << row.selected.size() << row.withProject << row.noAccess;
    }
}

// Catches a page command offered without a selected page, find offered on an empty list, and
// a context menu that leaves a command out or mixes up their order.
TEST_F(CrawlListView, PageCommandsFollowTheSelection)
{
    QWidget view;
    const auto [props, navigate, copy, find, editWith] =
        list.AddPageCommands(&view, QStringLiteral("qvWebsiteScanner"), []() -> TQVProject * { return nullptr; });
    EXPECT_EQ(list.actions(), QList<QAction *>({props, navigate, editWith, copy, find}));

    TQVProject project;
    project.SetURL(QStringLiteral("http://a.test/"));
    Select({3}); // the row without a page
    list.UpdatePageCommands(&project);
    for (QAction *command : {props, navigate, copy, editWith})
        EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
    EXPECT_TRUE(find->isEnabled());

    Select({0});
    list.UpdatePageCommands(&project);
    for (QAction *command : {props, navigate, copy, editWith, find})
        EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();

    tree.Clear();
    list.UpdatePageCommands(&project);
    EXPECT_FALSE(find->isEnabled());
    EXPECT_FALSE(navigate->isEnabled());
}

// Catches a row drawn without a picture, and so lower than the others: the desktop's icon for
// a file type it does not know, and the style's warning icon without an icon theme, are empty.
TEST(CrawlListIcons, EveryPageStateHasAPicture)
{
    struct TRow {
        const char *loc;
        TThreadStatus status;
        int code;
        const char *type;
    };
    const TRow rows[] = {
        {"http://a.test/", tsCompleted, 200, "text/html"},
        {"http://a.test/style.css", tsCompleted, 200, "text/css"},
        {"http://a.test/data.qvunknown", tsCompleted, 200, "application/x-unknown"},
        {"http://a.test/error", tsCompleted, 500, "text/html"},
        {"http://a.test/missing", tsFailed, 404, ""},
        {"http://a.test/stopped", tsAborted, 0, ""},
        {"http://a.test/next", tsPending, 0, ""},
    };
    for (const TRow &row : rows) {
        TXMLUrlItem record;
        record.Loc = QString::fromLatin1(row.loc);
        record.Status = row.status;
        record.StatusCode = row.code;
        record.ContentType = QString::fromLatin1(row.type);
        EXPECT_FALSE(qvCrawler::PageIcon(record).pixmap(QSize(16, 16)).isNull()) << row.loc;
    }
}
