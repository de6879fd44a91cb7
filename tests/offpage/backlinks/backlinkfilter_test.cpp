// The back-link filter without a window: what each column compares, the AND/OR joining with its
// empty and unselected rows, and the ".filter" file.

#include "QStringPrinter.h"

#include "backlinks/qvBackLinkColumns.h"
#include "backlinks/qvBackLinkFilter.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "persist/zbIniFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvBackLinks;
using namespace qvSiteMapTypes;

namespace {

class BackLinkFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::LoadSharedTexts();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        item = items.Add();
        item->SetLoc(QStringLiteral("http://Links.Example.org/page.html"));
        item->SetTarget(QStringLiteral("http://target.test/a") + kEntrySeparator + QStringLiteral("http://target.test/b"));
        item->SetCountryCode(QStringLiteral("DE"));
        item->SetAlexaRank(1500);
        item->SetPageAuthority(41.5);
        item->AddedOn = qv::DateTimeToDayNumber(QDateTime(QDate(2024, 3, 5), QTime()));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    bool Accepts(std::initializer_list<TFilterRow> rows, bool logicOR = false) const
    {
        return FilterAccepts({logicOR, rows}, *item);
    }

    TXMLUrlItems items;
    TXMLUrlItem *item = nullptr;
};

struct RowCase {
    TFilterRow row;
    bool accepted;
};

} // namespace

// Catches a column that compares the shown text instead of the stored value, text compares that
// heed letter case, and numbers or dates read outside the user's locale or compared by the
// wrong operator.
TEST_F(BackLinkFilter, EachColumnComparesItsStoredValue)
{
    const RowCase cases[] = {
        {{bcBacklink, foContaining, QStringLiteral("links.EXAMPLE")}, true},
        {{bcBacklink, foExcluding, QStringLiteral("links.example")}, false},
        {{bcBacklink, foEqual, QStringLiteral("HTTP://links.example.org/PAGE.html")}, true},
        {{bcBacklink, foNotEqual, QStringLiteral("http://links.example.org/")}, true},
        {{bcServerLocation, foEqual, QStringLiteral("de")}, true},
        {{bcServerLocation, foEqual, QStringLiteral("Germany")}, false},
        {{bcTargets, foContaining, QStringLiteral("a, http")}, false},
        {{bcTargets, foContaining, QStringLiteral("a") + kEntrySeparator + QStringLiteral("http")}, true},
        {{bcDomain, foEqual, QStringLiteral("example.org")}, true},
        {{bcSource, foEqual, SourceToStr(bsScanned)}, true},
        {{bcAmount, foEqual, QStringLiteral("2")}, true},
        {{bcAlexaRank, foGreater, QStringLiteral("1000")}, true},
        {{bcAlexaRank, foLessOrEqual, QStringLiteral("1499")}, false},
        {{bcAlexaRank, foGreater, QStringLiteral("many")}, true}, // not a number: 0
        {{bcPageAuthority, foEqual, QStringLiteral("41.5")}, true},
        {{bcPageAuthority, foGreaterOrEqual, QStringLiteral("41.6")}, false},
        {{bcAddedOn, foEqual, QStringLiteral("3/5/24")}, true},
        {{bcAddedOn, foEqual, QStringLiteral("3/5/2024")}, true},
        {{bcAddedOn, foGreater, QStringLiteral("3/4/24")}, true},
        {{bcAddedOn, foLessThan, QStringLiteral("no date")}, true}, // the current moment
    };
    for (const RowCase &c : cases)
        EXPECT_EQ(Accepts({c.row}), c.accepted)
            << "column " << c.row.Column << " operator " << c.row.Condition << " value " << c.row.Value.toStdString();
}

// Catches a status filter that reads another text than the grid shows: a no-follow back link
// is "(NOFOLLOW)" there, not "(NOINDEX)".
TEST_F(BackLinkFilter, StatusIsFilteredAsTheGridShowsIt)
{
    item->Status = tsSkipNOINDEX;
    item->StatusCode = 200;
    item->StatusDesc = QStringLiteral("OK");
    EXPECT_TRUE(Accepts({{bcStatus, foContaining, QStringLiteral("nofollow")}}));
    EXPECT_FALSE(Accepts({{bcStatus, foContaining, QStringLiteral("NOINDEX")}}));
}

// Catches reals read with the C locale's point where the user writes a comma.
TEST_F(BackLinkFilter, RealsAreReadInTheUserLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(Accepts({{bcPageAuthority, foEqual, QStringLiteral("41,5")}}));
    EXPECT_FALSE(Accepts({{bcPageAuthority, foEqual, QStringLiteral("41.5")}}));
}

// Catches an empty value that restricts, a row without a selection that restricts or hides
// everything, an operator its column lacks that decides the result, and the wrong start value
// of AND and OR without rows.
TEST_F(BackLinkFilter, EmptyUnselectedAndForeignRowsFollowTheJoin)
{
    const TFilterRow empty{bcBacklink, foEqual, QString()};
    const TFilterRow no{bcBacklink, foEqual, QStringLiteral("elsewhere")};
    const TFilterRow unselected{-1, -1, QStringLiteral("elsewhere")};
    const TFilterRow foreign{bcAlexaRank, foContaining, QStringLiteral("15")};

    EXPECT_TRUE(Accepts({empty}));
    EXPECT_FALSE(Accepts({empty, no}));
    EXPECT_TRUE(Accepts({empty, no}, true));
    EXPECT_FALSE(Accepts({no}, true));

    EXPECT_TRUE(Accepts({unselected}));
    EXPECT_TRUE(Accepts({unselected, no}, true));
    EXPECT_TRUE(Accepts({{bcBacklink, foLessThan, QStringLiteral("x")}}));

    EXPECT_TRUE(Accepts({foreign}));
    EXPECT_FALSE(Accepts({foreign}, true));
    EXPECT_FALSE(Accepts({foreign, no}));

    EXPECT_TRUE(Accepts({}));
    EXPECT_FALSE(Accepts({}, true));
}

// Catches text columns offering comparisons and number columns offering "Containing".
TEST_F(BackLinkFilter, ColumnsOfferTheirKindsOperators)
{
    for (int column = 0; column < kColumnCount; ++column) {
        const bool text = QList<int>{0, 1, 2, 3, 6, 7, 9, 10, 12}.contains(column);
        EXPECT_EQ(ColumnOperators(column), text ? QList<int>({0, 1, 2, 3}) : QList<int>({2, 3, 4, 5, 6, 7})) << column;
    }
    EXPECT_TRUE(ColumnOperators(kColumnCount).isEmpty());
    EXPECT_EQ(FilterOperatorText(foGreaterOrEqual), "Greater Or Equal Than");
}

// Catches keys written out of order (the sorted settings writer), Booleans as true/false, rows
// of an older longer filter surviving a save, and a load that changes rows, logic or bytes.
TEST_F(BackLinkFilter, SaveLoadAndSaveAgainKeepRowsLogicAndBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mine.filter"));
    SaveFilterFile(file, {false, {{1, 0, QStringLiteral("a")}, {2, 0, QStringLiteral("b")}, {3, 0, QStringLiteral("c")}}});
    const TBackLinkFilter filter{true, {{bcServerLocation, foEqual, QStringLiteral("DE")}, {bcAlexaRank, foLessThan, QStringLiteral("1000")}}};
    SaveFilterFile(file, filter);
    QFile first(file);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    EXPECT_EQ(bytes, "[common]\r\nlogic=1\r\n\r\n[filter_0]\r\ncolumn=9\r\ncondition=2\r\nvalue=DE\r\n\r\n"
                     "[filter_1]\r\ncolumn=17\r\ncondition=4\r\nvalue=1000\r\n");

    const TBackLinkFilter loaded = LoadFilterFile(file, false);
    EXPECT_EQ(loaded, filter);
    const QString again = dir.filePath(QStringLiteral("again.filter"));
    SaveFilterFile(again, loaded);
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), bytes);
}

// Catches a stored column or operator the row cannot offer that is kept (and then decides),
// a missing logic that is not the current one, missing keys without the row's defaults, and
// rows read past a gap.
TEST_F(BackLinkFilter, LoadLeavesUnofferedChoicesUnselected)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("odd.filter"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[filter_0]\ncolumn=25\ncondition=2\nvalue=x\n"
              "[filter_1]\ncolumn=0\ncondition=6\nvalue=y\n"
              "[filter_2]\ncolumn=17\n"
              "[filter_4]\ncolumn=1\n");
    out.close();
    const TBackLinkFilter loaded = LoadFilterFile(file, true);
    EXPECT_TRUE(loaded.LogicOR);
    ASSERT_EQ(loaded.Rows.size(), 3);
    EXPECT_EQ(loaded.Rows[0], (TFilterRow{-1, -1, QStringLiteral("x")}));
    EXPECT_EQ(loaded.Rows[1], (TFilterRow{0, -1, QStringLiteral("y")}));
    EXPECT_EQ(loaded.Rows[2], (TFilterRow{17, foEqual, QString()}));

    EXPECT_THROW(LoadFilterFile(dir.filePath(QStringLiteral("none.filter")), false), zb::EIniFileError);
}

// Catches a filter file of any number of rows taken: 200,000 of them held the window for
// minutes. The largest filter still loads.
TEST_F(BackLinkFilter, FileOfMoreConditionsThanTheLimitIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.filter"));
    TBackLinkFilter filter;
    for (int i = 0; i < kMaxFilterConditions; ++i)
        filter.Rows.append({bcBacklink, foContaining, QStringLiteral("v%1").arg(i)});
    SaveFilterFile(file, filter);
    EXPECT_EQ(LoadFilterFile(file, false).Rows.size(), kMaxFilterConditions);
    filter.Rows.append({bcBacklink, foContaining, QStringLiteral("one more")});
    SaveFilterFile(file, filter);
    try {
        LoadFilterFile(file, false);
        FAIL() << "a filter of more rows than the limit was loaded";
    } catch (const zb::EIniFileError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("more than %1").arg(kMaxFilterConditions))) << e.what();
    }
}

// Catches a save that removes the old filter before the new one is written: a failed save lost it.
TEST_F(BackLinkFilter, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.filter"));
    SaveFilterFile(file, {false, {{bcBacklink, foContaining, QStringLiteral("old")}}});
    // The temporary file cannot be made: a folder has its name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kept.temp")));
    EXPECT_THROW(SaveFilterFile(file, {true, {}}), zb::EIniFileError);
    EXPECT_EQ(LoadFilterFile(file, true), (TBackLinkFilter{false, {{bcBacklink, foContaining, QStringLiteral("old")}}}));
}
