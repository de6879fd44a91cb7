// The sitemap generator's list rules: which crawled pages start checked, the order of the
// outputs, and when the list belongs to the project.

#include "QStringPrinter.h"

#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"
#include "sitemaps/qvSiteMapList.h"

#include <gtest/gtest.h>

using namespace qvSiteMapTypes;
using namespace qvSiteMapList;

// Guards the starting check: only completed HTML pages that answered 200 go into a sitemap;
// server errors, redirections and refusals do not.
TEST(SitemapList, OnlyCompletedHtmlPagesThatAnsweredWellStartChecked)
{
    const struct {
        const char *loc;
        TThreadStatus status;
        int code;
        bool checked;
    } rows[] = {
        {"http://a.test/page.html", tsCompleted, 200, true},
        {"http://a.test/folder/", tsCompleted, 200, true},
        {"http://a.test/picture.png", tsCompleted, 200, false},
        {"http://a.test/missing.html", tsCompleted, 404, false},
        {"http://a.test/broken.html", tsCompleted, 500, false},
        {"http://a.test/moved.html", tsCompleted, 301, false},
        {"http://a.test/refused.html", tsCompleted, 403, false},
        {"http://a.test/pending.html", tsPending, 0, false},
        {"http://a.test/failed.html", tsFailed, 200, false},
    };
    TLinkCheckManager manager;
    for (const auto &row : rows) {
        TXMLUrlItem record;
        record.Loc = QString::fromLatin1(row.loc);
        record.Status = row.status;
        record.StatusCode = row.code;
        EXPECT_EQ(ShouldCheck(manager, record), row.checked) << row.loc;
    }
}

// Guards the output order: checked rows only, and "Descending" runs Z to A whatever order the
// rows are in.
TEST(SitemapList, OutputTakesCheckedRowsInTheChosenOrder)
{
    TLinkCheckManager manager;
    TCrawlTreeModel tree;
    manager.SetVirtualTree(&tree);
    const char *rows[] = {"http://a.test/m", "http://a.test/z", "http://a.test/a", "http://a.test/skip"};
    for (const char *loc : rows) {
        TTreeNode *node = tree.AddChild(nullptr, true);
        node->Check = QByteArray(loc).endsWith("skip") ? Qt::Unchecked : Qt::Checked;
        manager.NewNode(QString::fromLatin1(loc), node);
    }
    const auto locs = [&](TOutputOrder order) {
        QStringList out;
        for (const TXMLUrlItem *record : OutputRecords(tree, order))
            out << record->Loc.section(u'/', -1);
        return out.join(u',');
    };
    EXPECT_EQ(locs(ooDefault), QStringLiteral("m,z,a"));
    EXPECT_EQ(locs(ooAscending), QStringLiteral("a,m,z"));
    EXPECT_EQ(locs(ooDescending), QStringLiteral("z,m,a"));
}

// Guards the stored list: a crawl of another site (or an empty list) is never the project's.
TEST(SitemapList, OnlyAListOfTheProjectsOwnSiteIsStored)
{
    TLinkCheckManager manager;
    manager.SetBaseURL(QStringLiteral("http://a.test"));
    EXPECT_FALSE(BelongsToProject(manager, QStringLiteral("http://a.test"))) << "empty list";
    manager.NewNode(QStringLiteral("http://a.test/"), nullptr);
    EXPECT_TRUE(BelongsToProject(manager, QStringLiteral("http://a.test")));
    EXPECT_TRUE(BelongsToProject(manager, QStringLiteral("http://a.test/")));
    manager.SetBaseURL(QStringLiteral("http://other.test/"));
    EXPECT_FALSE(BelongsToProject(manager, QStringLiteral("http://a.test")));
}
