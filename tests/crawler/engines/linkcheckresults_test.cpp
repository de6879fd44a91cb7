// The manager's answers without a crawl: address look-ups against a plain walk, the site's
// bounds, the link rank, the outcome lists, and freed records that must leave no reference.

#include "QStringPrinter.h"

#include "engines/qvLinkCheckManager.h"

#include "app/qvOptions.h"
#include "data/qvUtilsExport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qvSiteMapTypes;

namespace {

// The rule as a walk over the records: what the index must answer. Addresses equal as written
// or in the form addresses are compared in (ComparedAddress).
int WalkIndexOf(const TXMLUrlItems &items, const QString &url, bool asciiRule)
{
    const QString wanted = asciiRule ? url.trimmed() : url;
    const auto lower = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    const auto sameText = [&](const QString &address, const QString &text) {
        if (!asciiRule)
            return address.compare(text, Qt::CaseInsensitive) == 0;
        if (address.size() != text.size())
            return false;
        for (qsizetype i = 0; i < address.size(); ++i)
            if (lower(address[i]) != lower(text[i]))
                return false;
        return true;
    };
    const auto same = [&](const QString &address) {
        return sameText(address, wanted)
               || (!address.isEmpty() && sameText(ComparedAddress(address), ComparedAddress(wanted)));
    };
    for (int i = 0; i < items.Count(); ++i)
        if (same(items.GetItem(i)->Loc) || same(items.GetItem(i)->FOriginalURL))
            return i;
    return -1;
}

void AddLinks(TXMLUrlItem *item, TLinkStore &(TXMLUrlItem::*store)(), const QStringList &urls)
{
    TLinkList &list = (item->*store)().Edit();
    for (const QString &url : urls)
        list.AddRef(list.ForceAdd(url), {QStringLiteral("a"), {}, {}});
}

} // namespace

// Catches an index that answers otherwise than the walk: after edits, deletes, a load, for
// letter case variants (ASCII only for IndexOfURL), surrounding blanks, and first-match order.
TEST(LinkCheckIndex, AnswersAsTheWalkOverTheRecords)
{
    TLinkCheckManager manager;
    const QStringList locs = {QStringLiteral("http://a.test/Page.html"), QStringLiteral("http://a.test/page.html"),
                              QStringLiteral("http://a.test/Straße"), QStringLiteral("http://a.test/ÄRGER"),
                              QStringLiteral("http://a.test/moved.html"), QStringLiteral("http://a.test/x")};
    for (const QString &loc : locs)
        manager.NewNode(loc, nullptr);
    TXMLUrlItems *items = manager.GetXMLUrlItems();
    items->GetItem(4)->SetLoc(QStringLiteral("http://a.test/final.html")); // a redirect
    items->GetItem(5)->SetLoc(QStringLiteral("http://a.test/PAGE.HTML"));
    manager.DeleteURL(0);
    TXMLUrlItem *later = items->Add(); // another tool's record
    later->SetLoc(QStringLiteral("http://a.test/ärger"));

    const QStringList queries = {QStringLiteral("http://a.test/page.html"), QStringLiteral("  http://A.TEST/PAGE.html "),
                                 QStringLiteral("http://a.test/STRASSE"), QStringLiteral("http://a.test/straße"),
                                 QStringLiteral("http://a.test/ärger"), QStringLiteral("http://a.test/ÄRGER"),
                                 QStringLiteral("http://a.test/moved.html"), QStringLiteral("http://a.test/final.html"),
                                 QStringLiteral("http://a.test/x"), QStringLiteral("http://a.test/none"), QString(),
                                 QStringLiteral("http://a.test/stra%C3%9Fe"), QStringLiteral("http://a.test/%C3%A4rger"),
                                 QStringLiteral("HTTP://a.test:80/./x")};
    const auto check = [&](const TLinkCheckManager &m, const char *when) {
        SCOPED_TRACE(when);
        for (const QString &query : queries) {
            EXPECT_EQ(m.IndexOfURL(query), WalkIndexOf(*m.GetXMLUrlItems(), query, true)) << qPrintable(query);
            const int walked = WalkIndexOf(*m.GetXMLUrlItems(), query, false);
            TXMLUrlItem *found = m.FindItemByURL(query);
            EXPECT_EQ(found ? found->Index() : -1, walked) << qPrintable(query);
        }
    };
    check(manager, "after edits");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    manager.SaveToStream(buffer);
    buffer.seek(0);
    TLinkCheckManager loaded;
    loaded.LoadFromStream(buffer);
    check(loaded, "after a load");
}

// Catches an index that loses or keeps filings as records come and go in numbers: removed
// slots are reused and the table shrinks and grows again, and every answer stays the walk's.
TEST(LinkCheckIndex, KeepsAnsweringThroughManyAddsDeletesAndRedirects)
{
    TLinkCheckManager manager;
    TXMLUrlItems *items = manager.GetXMLUrlItems();
    const auto page = [](int i) { return QStringLiteral("http://a.test/p%1.html").arg(i); };
    for (int i = 0; i < 600; ++i)
        manager.NewNode(page(i), nullptr);
    for (int i = items->Count() - 1; i >= 0; i -= 2)
        manager.DeleteURL(i);
    for (int i = 0; i < items->Count(); i += 3)
        items->GetItem(i)->SetLoc(page(i + 1000)); // redirected: filed under both addresses
    for (int i = 0; i < 200; ++i)
        manager.NewNode(page(2000 + i), nullptr);
    for (int i = 0; i < 2300; i += 7) {
        const QString query = page(i);
        EXPECT_EQ(manager.IndexOfURL(query), WalkIndexOf(*items, query, true)) << qPrintable(query);
    }
}

// Catches a site bound that ignores the start folder or the sub-domain rule, a start page
// that shuts out its own siblings, and a base
// domain that does not follow ScanSubDomains set after BaseURL (the tools' order).
TEST(LinkCheckBounds, IsInternalURL)
{
    struct TRow {
        const char *base;
        bool subDomains;
        const char *url;
        bool internal;
    };
    const TRow rows[] = {
        {"http://www.shop.test/", false, "http://shop.test/a.html", true},
        {"http://www.shop.test/shop/", false, "http://shop.test/a.html", false},
        {"http://www.shop.test/shop/", false, "http://www.shop.test/shop/b.html", true},
        {"http://www.shop.test/", false, "http://other.test/", false},
        {"http://blog.shop.test/", false, "http://news.shop.test/", false},
        {"http://blog.shop.test/", true, "http://news.shop.test/", true},
        {"http://blog.shop.test/", true, "http://blog.shop.test/", true},
        // a start address that names a page: the site is the page's folder
        {"http://docs.test/tutorial/index.html", false, "http://docs.test/tutorial/setup.html", true},
        {"http://docs.test/tutorial/index.html", false, "http://docs.test/tutorial/a/b.html", true},
        {"http://docs.test/tutorial/index.php?id=1", false, "http://docs.test/tutorial/list.php", true},
        {"http://docs.test/tutorial/index.html", false, "http://docs.test/other/setup.html", false},
        // a query names a page of the site, never a part of its bound
        {"http://docs.test/?a=1&strategy=mobile", false, "http://docs.test/b.html", true},
        {"http://docs.test/shop?view=all", false, "http://docs.test/shop/b.html", true},
        {"http://docs.test/shop?view=all", false, "http://docs.test/other/b.html", false},
        // a last segment without a file name is a folder, slash or not
        {"http://docs.test/shop", false, "http://docs.test/shopping/a.html", true},
        {"http://docs.test/shop", false, "http://docs.test/other/a.html", false},
    };
    for (const TRow &row : rows) {
        TLinkCheckManager manager;
        manager.SetBaseURL(QString::fromUtf8(row.base));
        manager.SetScanSubDomains(row.subDomains);
        EXPECT_EQ(manager.IsInternalURL(QString::fromUtf8(row.url)), row.internal) << row.base << " " << row.url;
    }
}

// Catches a rank that stops when the start page settles: down a chain the deeper pages
// must settle too.
TEST(LinkCheckRank, SettlesEveryRecord)
{
    TLinkCheckManager manager;
    const QStringList chain = {QStringLiteral("http://a.test/"), QStringLiteral("http://a.test/b"),
                               QStringLiteral("http://a.test/c"), QStringLiteral("http://a.test/d")};
    for (int i = 0; i < chain.size(); ++i) {
        TXMLUrlItem *item = manager.NewNode(chain[i], nullptr);
        if (i + 1 < chain.size())
            AddLinks(item, &TXMLUrlItem::OutLinkStore, {chain[i + 1]});
        if (i > 0)
            AddLinks(item, &TXMLUrlItem::InLinkStore, {chain[i - 1]});
    }
    manager.CalculatePageRanks(0.85);
    const double expected[] = {0.15, 0.2775, 0.385875, 0.47799375};
    for (int i = 0; i < chain.size(); ++i)
        EXPECT_NEAR(manager.GetXMLUrlItems()->GetItem(i)->PageRank, expected[i], 0.001) << i;
}

// Catches pages never fetched counted as valid, the outcome lists sorting by code, and a
// redirection without end (failed with its 301) counted as redirected instead of broken.
TEST(LinkCheckStatistics, OutcomeListsLeaveUnfetchedPagesOut)
{
    TLinkCheckManager manager;
    manager.SetBaseURL(QStringLiteral("http://a.test/"));
    struct TRow {
        const char *url;
        TThreadStatus status;
        int code;
    };
    const TRow rows[] = {{"http://a.test/ok", tsCompleted, 200},     {"http://a.test/moved", tsCompleted, 301},
                         {"http://a.test/gone", tsCompleted, 404},   {"http://a.test/refused", tsFailed, 111},
                         {"http://b.test/", tsSkipExternal, 0},      {"http://a.test/pending", tsPending, 0},
                         {"http://a.test/active", tsActive, 0},      {"http://a.test/stopped", tsAborted, 0},
                         {"http://a.test/loop", tsFailed, 301}};
    for (const TRow &row : rows) {
        TXMLUrlItem *item = manager.NewNode(QString::fromUtf8(row.url), nullptr);
        item->Status = row.status;
        item->StatusCode = row.code;
    }
    AddLinks(manager.FindItemByURL(QStringLiteral("http://a.test/gone")), &TXMLUrlItem::InLinkStore,
             {QStringLiteral("http://a.test/ok")});
    AddLinks(manager.FindItemByURL(QStringLiteral("http://a.test/ok")), &TXMLUrlItem::OutLinkStore,
             {QStringLiteral("http://a.test/gone"), QStringLiteral("http://c.test/x")});
    manager.PrepareStatistics();
    EXPECT_EQ(manager.ValidLinks().Strings(), QStringList({QStringLiteral("http://a.test/ok")}));
    EXPECT_EQ(manager.MovedLinks().Strings(), QStringList({QStringLiteral("http://a.test/moved")}));
    EXPECT_EQ(manager.BrokenLinks().Strings(),
              QStringList({QStringLiteral("http://a.test/gone"), QStringLiteral("http://a.test/loop"),
                           QStringLiteral("http://a.test/refused")}));
    EXPECT_EQ(manager.ExternalLinks().Strings(), QStringList({QStringLiteral("http://b.test/")}));
    ASSERT_EQ(manager.BrokenPages().Count(), 1);
    EXPECT_EQ(manager.BrokenPages().Entries().first().Record, manager.FindItemByURL(QStringLiteral("http://a.test/ok")));
    EXPECT_EQ(manager.LinksCount(), 2);
    EXPECT_EQ(manager.ExternalLinksCount(), 1);
    EXPECT_EQ(manager.ExternalDomains().Strings(), QStringList({QStringLiteral("c.test")}));
    EXPECT_EQ(manager.TotalLinks(), 9);
}

// Catches a freed record still reachable through a tree node, another record's in-link or a
// statistics list.
TEST(LinkCheckLifetime, FreedRecordsLeaveNoReference)
{
    TLinkCheckManager manager;
    manager.SetBaseURL(QStringLiteral("http://a.test/"));
    TCrawlTreeModel tree;
    manager.SetVirtualTree(&tree);
    TXMLUrlItem *from = manager.NewNode(QStringLiteral("http://a.test/"), tree.AddChild(nullptr));
    TXMLUrlItem *to = manager.NewNode(QStringLiteral("http://a.test/b"), tree.AddChild(nullptr));
    from->Status = tsCompleted;
    from->StatusCode = 200;
    AddLinks(from, &TXMLUrlItem::OutLinkStore, {to->Loc});
    TLinkList &in = to->InLinkStore().Edit();
    in.SetData(in.ForceAdd(from->Loc), from);
    manager.PrepareStatistics();
    TTreeNode *node = manager.NodeOf(from);
    ASSERT_TRUE(node);
    manager.DeleteURL(0);
    EXPECT_EQ(node->Record, nullptr);
    EXPECT_EQ(to->InLinkStore().List().Items().first().Data, nullptr);
    EXPECT_EQ(manager.ValidLinks().Entries().first().Record, nullptr);
    EXPECT_EQ(manager.IndexOfURL(QStringLiteral("http://a.test/")), -1);
}

// Catches a tree whose rows do not follow the records' paths and hosts.
TEST(LinkCheckTrees, PathAndHostShapes)
{
    TLinkCheckManager manager;
    manager.SetBaseURL(QStringLiteral("http://a.test/"));
    for (const char *url : {"http://a.test/", "http://a.test/docs/one.html", "http://a.test/docs/two.html?x=1",
                            "http://b.test/c.html"}) {
        TXMLUrlItem *item = manager.NewNode(QString::fromUtf8(url), nullptr);
        item->ContentType = QStringLiteral("text/HTML");
    }
    TCrawlTreeModel hier;
    manager.LoadHierTree(&hier);
    ASSERT_EQ(hier.rowCount(), 1);
    const QModelIndex root = hier.index(0, 0);
    ASSERT_EQ(hier.rowCount(root), 1);
    const QModelIndex docs = hier.index(0, 0, root);
    EXPECT_EQ(hier.data(docs, Qt::DisplayRole).toString(), QStringLiteral("docs"));
    ASSERT_EQ(hier.rowCount(docs), 2);
    EXPECT_EQ(hier.data(hier.index(1, 0, docs), Qt::DisplayRole).toString(), QStringLiteral("http://a.test/docs/two.html?x=1"));

    TCrawlTreeModel grouped;
    manager.LoadGrouppedTree(&grouped);
    ASSERT_EQ(grouped.rowCount(), 2);
    EXPECT_EQ(grouped.data(grouped.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("a.test"));
    EXPECT_EQ(grouped.rowCount(grouped.index(0, 0)), 3);
    EXPECT_EQ(grouped.rowCount(grouped.index(1, 0)), 1);
}

// Catches folder and host nodes exported as rows of their own, or pages under them left out.
TEST(LinkCheckTrees, ExportsListThePagesOfEveryShape)
{
    TLinkCheckManager manager;
    manager.SetBaseURL(QStringLiteral("http://a.test/"));
    const QStringList urls{QStringLiteral("http://a.test/"), QStringLiteral("http://a.test/docs/one.html"),
                           QStringLiteral("http://a.test/docs/two.html"), QStringLiteral("http://b.test/c.html")};
    for (const QString &url : urls)
        manager.NewNode(url, nullptr)->ContentType = QStringLiteral("text/HTML");
    TCrawlTreeModel flat, hier, grouped;
    manager.LoadTree(&flat);
    manager.LoadHierTree(&hier);
    manager.LoadGrouppedTree(&grouped);
    for (TCrawlTreeModel *tree : {&flat, &hier, &grouped}) {
        QStringList exported;
        for (const qv::TExportRow &row : qv::CollectTree(*tree, -1).Rows)
            exported << row.Cells.value(0);
        for (const QString &row : exported)
            EXPECT_TRUE(urls.contains(row)) << qPrintable(row);
        EXPECT_TRUE(exported.contains(QStringLiteral("http://a.test/docs/two.html")));
        EXPECT_EQ(exported.removeDuplicates(), 0);
    }
}
