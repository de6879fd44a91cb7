// The project's ranking table: same-day updates, the file across runs, readers' filters and
// the position summary.

#include "data/qvRankingTable.h"
#include "model/qvClassesCollections.h"
#include "OneDay.h"
#include "QStringPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace qv;

namespace {

struct Row {
    int day;
    int pos;
    QString url, domain, keyword, engine;
    bool operator==(const Row &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.day << "/" << r.pos << "/" << r.url.toStdString() << "/" << r.domain.toStdString() << "/"
              << r.keyword.toStdString() << "/" << r.engine.toStdString();
}

// The stored rows of the project's file, in stored order.
QList<Row> FileRows(const QString &folder)
{
    TRankingTable table;
    table.BeginUpdateRankingData(folder);
    TClientDataSet &t = table.DataSet();
    QList<Row> rows;
    for (int r = 0; r < t.StoredCount(); ++r)
        rows.append({t.Value(r, "QDATE").toInt(), t.Value(r, "POS").toInt(), t.Value(r, "URL").toString(),
                     t.Value(r, "DOMAIN").toString(), t.Value(r, "KEYWORD").toString(), t.Value(r, "ENGINE").toString()});
    table.Close();
    return rows;
}

// One run of the day: opens, writes the positions, saves.
void RunOfTheDay(const QString &folder, const QList<std::pair<int, QString>> &positions, const QString &keyword = "seo tools",
         TRankingRowKey key = TRankingRowKey::Address)
{
    TRankingTable table(key);
    table.BeginUpdateRankingData(folder);
    for (const auto &[pos, url] : positions)
        table.UpdateRankingData(pos, url, keyword, "Google", "site.example");
    table.EndUpdateRankingData();
}

class RankingTable : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + "/"; }
};

} // namespace

// Catches a second run of the day that adds rows, a letter-case difference taken for another
// query, and a long address that got a new row on every run of the day.
TEST_F(RankingTable, RunsOfOneDayReplaceTheirRows)
{
    const QString longURL = "http://site.example/" + QString(120, u'x');
    const std::optional<qv::test::TRunDays> day = qv::test::InOneDay([&] {
        QFile::remove(RankingTableFileName(folder()));
        RunOfTheDay(folder(), {{3, "http://site.example/a"}, {12, "http://site.example/b"}, {30, longURL}});
        RunOfTheDay(folder(), {{5, "http://SITE.example/a"}, {14, longURL}}, "SEO Tools");
    });
    ASSERT_TRUE(day);
    const int today = day->first;
    const QList<Row> expected = {
        {today, 5, "http://SITE.example/a", "site.example", "SEO Tools", "Google"},
        {today, 12, "http://site.example/b", "site.example", "seo tools", "Google"},
        {today, 14, longURL.left(kRankingURLSize), "site.example", "SEO Tools", "Google"},
    };
    EXPECT_EQ(FileRows(folder()), expected);
    EXPECT_TRUE(QFile::exists(dir.filePath("Analysis/ranking.cds")));
}

// Catches a lookup that ignores the day, and one address found twice in a run kept twice.
TEST_F(RankingTable, RowsOfEarlierDaysStayAndTheLaterPositionWins)
{
    const std::optional<qv::test::TRunDays> day = qv::test::InOneDay([&] {
        QFile::remove(RankingTableFileName(folder()));
        TRankingTable table;
        table.BeginUpdateRankingData(folder());
        TClientDataSet &t = table.DataSet();
        t.Append();
        t.SetField("QDATE", qv::test::DayNumberOf(QDateTime::currentDateTime()) - 1);
        t.SetField("POS", 7);
        t.SetField("URL", "http://site.example/a");
        t.SetField("KEYWORD", "seo tools");
        t.SetField("ENGINE", "Google");
        t.Post();
        table.EndUpdateRankingData();
        RunOfTheDay(folder(), {{3, "http://site.example/a"}, {12, "http://site.example/a"}});
    });
    ASSERT_TRUE(day);
    const QList<Row> rows = FileRows(folder());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].day, day->first - 1);
    EXPECT_EQ(rows[0].pos, 7);
    EXPECT_EQ(rows[1].day, day->first);
    EXPECT_EQ(rows[1].pos, 12);
}

// The website analysis keeps one row per day, keyword and engine, whatever the address.
TEST_F(RankingTable, QueryKeyKeepsOneRowPerKeywordAndEngine)
{
    RunOfTheDay(folder(), {{65535, ""}}, "seo", TRankingRowKey::Query);
    RunOfTheDay(folder(), {{4, "http://site.example/"}}, "seo", TRankingRowKey::Query);
    const QList<Row> rows = FileRows(folder());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].pos, 4);
    EXPECT_EQ(rows[0].url, "http://site.example/");
}

// Catches a damaged file that was silently replaced by the next save: the history is gone.
TEST_F(RankingTable, UnreadableFileIsKeptAsideBeforeAnEmptyTableStarts)
{
    QDir().mkpath(dir.filePath("Analysis"));
    QFile damaged(dir.filePath("Analysis/ranking.cds"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a table, but the user's only copy of years of rankings");
    damaged.close();

    RunOfTheDay(folder(), {{2, "http://site.example/"}});
    const QStringList kept = QDir(dir.filePath("Analysis")).entryList({"ranking.cds.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    QFile old(dir.filePath("Analysis/" + kept.first()));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("not a table"));
    EXPECT_EQ(FileRows(folder()).size(), 1);
}

// Catches writes into a closed table and a table whose layout differs from the file's.
TEST_F(RankingTable, ClosedTableDropsWritesAndTheLayoutIsTheFilesOwn)
{
    TRankingTable table;
    table.UpdateRankingData(1, "http://site.example/", "k", "e", "d");
    EXPECT_FALSE(table.IsOpen());
    table.BeginUpdateRankingData(folder());
    TClientDataSet &t = table.DataSet();
    QStringList names, labels;
    for (const TFieldDef &f : t.FieldDefs()) {
        names << f.Name;
        labels << f.DisplayLabel;
    }
    EXPECT_EQ(names, QStringList({"QDATE", "POS", "URL", "DOMAIN", "KEYWORD", "ENGINE", "TDATE"}));
    EXPECT_EQ(labels, QStringList({"Query Date", "Top Position", "", "", "Keyword", "Search Engine", "Query Date"}));
    EXPECT_EQ(t.FieldDef("KEYWORD").Size, 200);
    table.UpdateRankingData(1, "http://site.example/", "k", "e", "d");
    t.First();
    EXPECT_EQ(t.Field("TDATE").toDateTime().date(), QDate::currentDate());
    table.EndUpdateRankingData();
    table.UpdateRankingData(2, "http://site.example/", "k", "e", "d");
    EXPECT_EQ(FileRows(folder()).size(), 1);
}

// Catches filters that fail on a quote or on letter case, and a summary that mixes addresses.
TEST_F(RankingTable, FiltersAndPositionSummary)
{
    TRankingTable table;
    table.BeginUpdateRankingData(folder());
    TClientDataSet &t = table.DataSet();
    auto add = [&](int day, int pos, const QString &url, const QString &keyword) {
        t.Append();
        t.SetField("QDATE", day);
        t.SetField("POS", pos);
        t.SetField("URL", url);
        t.SetField("DOMAIN", "site.example");
        t.SetField("KEYWORD", keyword);
        t.SetField("ENGINE", "Google");
        t.Post();
    };
    add(1, 8, "http://site.example/a", "o'reilly books");
    add(1, 4, "http://site.example/b", "o'reilly books");
    add(2, 5, "http://site.example/A", "O'Reilly Books");
    add(2, 1, "http://site.example/a", "other");
    add(3, 9, "http://site.example/a", "o'reilly books");

    t.SetFilter(SiteRankingFilter("SITE.example", "google", "O'REILLY BOOKS"));
    EXPECT_EQ(t.RecordCount(), 4);
    TURLRankingItems items;
    SummarizeRankings(t, items);
    ASSERT_EQ(items.Count(), 2);
    const struct {
        int item, position, previous, change, best, worst;
    } expected[] = {{0, 9, 5, -4, 5, 9}, {1, 4, 4, 0, 4, 4}};
    for (const auto &e : expected) {
        const TURLRankingItem *i = items.GetItem(e.item);
        EXPECT_EQ(QList<int>({i->GetPosition(), i->GetPrevious(), i->GetChange(), i->GetBest(), i->GetWorst()}),
                  QList<int>({e.position, e.previous, e.change, e.best, e.worst}))
            << i->GetURL().toStdString();
    }
    EXPECT_EQ(items.GetItem(0)->GetURL(), "http://site.example/a");

    t.SetFilter(AddressRankingFilter("http://site.example/b", "Google", "o'reilly books"));
    EXPECT_EQ(t.RecordCount(), 1);
}
