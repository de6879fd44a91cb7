// The crawl's look-up structures: records by id and by hash, the tree model's rows, and
// freeing a whole crawl at once.

#include "TestEnvironment.h"

#include "engines/qvCrawlTreeModel.h"
#include "engines/qvHeapTrim.h"
#include "engines/qvPageEngine.h"
#include "engines/qvRecordIndex.h"
#include "engines/qvSiteMapTypes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace qvSiteMapTypes;

namespace {

// Under AddressSanitizer the process's heap is the sanitizer's own, without the C library's
// arenas that the page workers' heap settings and fault-in are made for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif

// Ids count up, so they are the keys that once filled one run of slots: every live record is
// found under its own id, a freed one under none, also after the table grew and after frees
// left removed slots in the probes.
TEST(CrawlIndexes, RecordsByIdAcrossGrowthAndFrees)
{
    TXMLUrlItems items;
    std::vector<TXMLUrlItem *> records;
    for (int i = 0; i < 3000; ++i)
        records.push_back(items.Add());
    std::vector<quint64> freed;
    for (int i = int(records.size()) - 1; i >= 0; i -= 3) {
        freed.push_back(records[size_t(i)]->Id());
        items.Delete(i);
        records.erase(records.begin() + i);
    }
    for (int i = 0; i < 500; ++i)
        records.push_back(items.Add());
    for (TXMLUrlItem *record : records)
        ASSERT_EQ(TXMLUrlItem::FindById(record->Id()), record);
    for (const quint64 id : freed)
        EXPECT_EQ(TXMLUrlItem::FindById(id), nullptr);
}

// Several records under one hash: each is visited, the first accepted one is the answer, and
// removing one leaves the others filed.
TEST(CrawlIndexes, SharedHashKeepsEveryRecord)
{
    TXMLUrlItems items;
    TXMLUrlItem *a = items.Add(), *b = items.Add(), *c = items.Add();
    TRecordIndex index;
    for (TXMLUrlItem *record : {a, b, c})
        index.Insert(42, record);
    index.Insert(43, a);
    std::vector<TXMLUrlItem *> seen;
    index.ForEach(42, [&](TXMLUrlItem *record) { seen.push_back(record); });
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(index.FirstWhere(42, [&](TXMLUrlItem *record) { return record == b; }), b);
    EXPECT_EQ(index.FirstWhere(42, [](TXMLUrlItem *) { return false; }), nullptr);
    index.Remove(42, b);
    EXPECT_EQ(index.FirstWhere(42, [&](TXMLUrlItem *record) { return record == b; }), nullptr);
    EXPECT_EQ(index.FirstWhere(42, [&](TXMLUrlItem *record) { return record == c; }), c);
    EXPECT_EQ(index.First(43), a);
    EXPECT_EQ(index.First(44), nullptr);
    EXPECT_EQ(index.Count(), 3);
}

// Removing most filings shrinks the table and removing the last frees it: the records still
// filed are found through every shrink, and the emptied index takes new filings.
TEST(CrawlIndexes, IndexShrinksAsRecordsGo)
{
    TXMLUrlItems items;
    std::vector<TXMLUrlItem *> records;
    for (int i = 0; i < 1000; ++i)
        records.push_back(items.Add());
    TRecordIndex index;
    for (size_t i = 0; i < records.size(); ++i)
        index.Insert(i, records[i]);
    for (size_t i = 0; i < records.size(); ++i)
        if (i % 100 != 7)
            index.Remove(i, records[i]);
    EXPECT_EQ(index.Count(), 10);
    for (size_t i = 7; i < records.size(); i += 100)
        EXPECT_EQ(index.First(i), records[i]);
    EXPECT_EQ(index.First(8), nullptr);
    for (size_t i = 7; i < records.size(); i += 100)
        index.Remove(i, records[i]);
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.First(7), nullptr);
    index.Insert(5, records[5]);
    EXPECT_EQ(index.First(5), records[5]);
}

// Every node's model index names its true row, after appends, a delete in the middle and a
// sort of the top level, and a child's parent index leads back to its parent's row.
TEST(CrawlIndexes, TreeRowsFollowDeletesAndSorting)
{
    TCrawlTreeModel model;
    std::vector<TTreeNode *> top;
    for (int i = 0; i < 6; ++i) {
        top.push_back(model.AddChild(nullptr));
        top.back()->Caption = QString::number(i);
        for (int j = 0; j < 3; ++j)
            model.AddChild(top.back())->Caption = QStringLiteral("%1.%2").arg(i).arg(j);
    }
    model.Flush();
    const auto checkRows = [&] {
        for (int row = 0; row < model.TopLevelCount(); ++row) {
            TTreeNode *node = model.TopLevel(row);
            ASSERT_EQ(model.IndexOf(node).row(), row) << qPrintable(node->Caption);
            for (size_t j = 0; j < node->Children.size(); ++j) {
                const QModelIndex child = model.IndexOf(node->Children[j]);
                ASSERT_EQ(child.row(), int(j)) << qPrintable(node->Children[j]->Caption);
                ASSERT_EQ(model.parent(child).row(), row);
            }
        }
    };
    checkRows();
    model.DeleteNode(top[2]);
    model.DeleteNode(top[4]->Children[1]);
    EXPECT_EQ(model.TopLevelCount(), 5);
    checkRows();
    model.SortTopLevel([](const TTreeNode *a, const TTreeNode *b) { return a->Caption.Text() > b->Caption.Text(); });
    EXPECT_EQ(model.TopLevel(0)->Caption, QStringLiteral("5"));
    checkRows();
    model.AddChild(nullptr)->Caption = QStringLiteral("new");
    model.Flush();
    EXPECT_EQ(model.IndexOf(model.TopLevel(5)).row(), 5);
    checkRows();
}

// Catches a sort of the whole tree that leaves deeper levels unsorted, moves a node under
// another parent, or leaves a view's current cell on the row where its node used to be.
TEST(CrawlIndexes, WholeTreeSortKeepsNodesUnderTheirParentsAndTheCurrentCell)
{
    TCrawlTreeModel model;
    model.SetColumns({"a", "b"}, [](const TTreeNode *node, int, int role) {
        return role == Qt::DisplayRole ? QVariant(node->Caption) : QVariant();
    });
    TTreeNode *host = model.AddChild(nullptr, false);
    host->Caption = "host";
    for (const char *folder : {"b", "c", "a"}) {
        TTreeNode *node = model.AddChild(host, false);
        node->Caption = folder;
        for (const char *leaf : {"2", "3", "1"})
            model.AddChild(node, false)->Caption = QStringLiteral("%1%2").arg(folder, leaf);
    }
    model.Flush();
    TTreeNode *watched = host->Children[0]->Children[1]; // "b3"
    const QPersistentModelIndex current(model.IndexOf(watched).siblingAtColumn(1));
    ASSERT_EQ(current.row(), 1);

    model.SortTree([](const TTreeNode *a, const TTreeNode *b) { return a->Caption.Text() < b->Caption.Text(); });
    QStringList order;
    model.ForEach([&](TTreeNode *node) { order << node->Caption; });
    EXPECT_EQ(order.join(' '), "host a a1 a2 a3 b b1 b2 b3 c c1 c2 c3");
    for (const auto &folder : host->Children)
        for (const auto &leaf : folder->Children) {
            EXPECT_TRUE(leaf->Caption->startsWith(folder->Caption));
            EXPECT_EQ(model.parent(model.IndexOf(leaf)), model.IndexOf(folder));
        }
    EXPECT_EQ(model.NodeAt(current), watched);
    EXPECT_EQ(current.row(), 2);
    EXPECT_EQ(current.column(), 1);
    EXPECT_EQ(model.parent(current).row(), 1) << "the folder b moved to the second row";
}

// A crawl freed at once, including records inserted out of order: nothing is left to find by
// id or by address, and the collection can be filled again.
TEST(CrawlIndexes, ClearingFreesEveryRecordAndItsFilings)
{
    TXMLUrlItems items;
    std::vector<quint64> ids;
    for (int i = 0; i < 200; ++i) {
        TXMLUrlItem *record = i % 50 == 0 ? items.Insert(0) : items.Add();
        record->SetLoc(QStringLiteral("http://site.test/p%1.html").arg(i));
        ids.push_back(record->Id());
    }
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    for (const quint64 id : ids)
        EXPECT_EQ(TXMLUrlItem::FindById(id), nullptr);
    EXPECT_EQ(items.FindByURL(QStringLiteral("http://site.test/p7.html")), nullptr);
    TXMLUrlItem *again = items.Add();
    again->SetLoc(QStringLiteral("http://site.test/p7.html"));
    EXPECT_EQ(items.FindByURL(QStringLiteral("HTTP://site.test/p7.html")), again);
}

// Catches records taken over that the new list cannot find by either address, or that the old
// list still finds; the same records move (no copies), after what the list held, last first.
TEST(CrawlIndexes, TakenOverRecordsAreFiledInTheirNewList)
{
    TXMLUrlItems from, to;
    to.Add()->SetLoc(QStringLiteral("http://site.test/held.html"));
    std::vector<TXMLUrlItem *> moved;
    for (int i = 0; i < 3; ++i) {
        TXMLUrlItem *record = from.Add();
        record->SetLoc(QStringLiteral("http://site.test/p%1.html").arg(i));
        moved.push_back(record);
    }
    moved[1]->SetOriginalURL(QStringLiteral("http://site.test/old.html"));
    to.TakeOver(from, true);
    EXPECT_EQ(from.Count(), 0);
    EXPECT_EQ(from.FindByURL(QStringLiteral("http://site.test/p0.html")), nullptr);
    ASSERT_EQ(to.Count(), 4);
    EXPECT_EQ((std::vector<TXMLUrlItem *>{to[1], to[2], to[3]}), (std::vector<TXMLUrlItem *>{moved[2], moved[1], moved[0]}));
    EXPECT_EQ(to.IndexOfURL(QStringLiteral("HTTP://site.test/p0.html")), 3);
    EXPECT_EQ(to.FindByURL(QStringLiteral("http://site.test/old.html")), moved[1]);
    EXPECT_EQ(TXMLUrlItem::FindById(moved[0]->Id()), moved[0]);
    moved[2]->SetLoc(QStringLiteral("http://site.test/renamed.html"));
    EXPECT_EQ(to.FindByURL(QStringLiteral("http://site.test/renamed.html")), moved[2]);
    to.Delete(1);
    EXPECT_EQ(to.FindByURL(QStringLiteral("http://site.test/renamed.html")), nullptr);
}

// Trimming a crawl's links hands the heap back on the trim thread: the caller does not wait
// for it, a trim does follow, and a burst of asks (every manager of a closing project) gives
// a pass or two more, not one each.
TEST(CrawlIndexes, HeapTrimsRunAsideAndCoalesce)
{
    WaitForHeapTrim();
    const int before = HeapTrimsDone();
    TXMLUrlItems items;
    items.Add()->SetLoc(QStringLiteral("http://site.test/"));
    items.TrimLinks();
    WaitForHeapTrim();
    EXPECT_EQ(HeapTrimsDone(), before + 1);
    // The trim thread is held busy during the burst, so that however the threads are scheduled
    // the burst's first ask queues a pass and the others find it still queued.
    std::atomic<bool> burstAsked{false};
    FreeAside([&burstAsked] {
        while (!burstAsked)
            std::this_thread::yield();
    }, false);
    for (int i = 0; i < 100; ++i)
        TrimHeapAside();
    burstAsked = true;
    WaitForHeapTrim();
    EXPECT_EQ(HeapTrimsDone(), before + 2);
    TrimHeapAside(); // an ask after a pass began queues the next one
    WaitForHeapTrim();
    EXPECT_EQ(HeapTrimsDone(), before + 3);
}

// A worker's next page takes its room without a page fault for each memory page: the room at
// its arena's top was faulted in during the hold. A thread of its own starts on a new arena.
TEST(CrawlIndexes, WorkerHeapRoomIsFaultedInAhead)
{
    if (kSanitizerHeap)
        GTEST_SKIP() << "the sanitizer's heap has no arenas to fault in";
    const TPageEngine engine; // the heap settings of a process with page workers
    constexpr size_t kBlock = 16 * 1024, kBlocks = 16; // 64 memory pages in all
    long faults = -1;
    std::thread([&] {
        PrepareWorkerHeapRoom();
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        std::vector<char *> blocks;
        for (size_t i = 0; i < kBlocks; ++i) {
            blocks.push_back(static_cast<char *>(std::malloc(kBlock)));
            std::memset(blocks.back(), 1, kBlock);
        }
        getrusage(RUSAGE_THREAD, &after);
        faults = after.ru_minflt - before.ru_minflt;
        for (char *block : blocks)
            std::free(block);
    }).join();
    EXPECT_GE(faults, 0);
    EXPECT_LT(faults, 8);
}

} // namespace
