// Search engine definitions: loading from and writing back to the engine table, lookups, files.

#include "data/qvClientDataSet.h"
#include "model/qvRankEngines_v7.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::TClientDataSet;
using qv::TFieldType;

namespace {

// Holds only the columns that differ between the test rows. The logo is a QVariant because a plain
// int could not express a null Logo_ID.
struct EngineRow { int id; const char *name; const char *startURL; QVariant logo; };

// An engine table with the columns the definitions use.
void FillEngineTable(TClientDataSet &table, const QList<EngineRow> &rows)
{
    table.AddField(QStringLiteral("ID"), TFieldType::ftInteger);
    for (const char *text : {"Name", "RanStartURL", "RanNextURL", "RanFoundTitleBegin", "RanMatchesStart",
                             "RanMatchesEnd", "RanParameterMark", "RanAdditParams", "RanNumberStart",
                             "RanNumberEnd", "RanFoundTitleEnd", "URL"})
        table.AddField(QLatin1String(text), TFieldType::ftString, 255);
    for (const char *number : {"RanResultsPerPage", "RanMaxAllowedMatches", "Country_ID", "Logo_ID",
                               "Language_ID", "Importance_ID"})
        table.AddField(QLatin1String(number), TFieldType::ftInteger);
    table.AddField(QStringLiteral("RanNextPageStarts"), TFieldType::ftFloat);
    table.AddField(QStringLiteral("RanResetCounter"), TFieldType::ftBoolean);
    // The columns have to be defined before the data set is created, and rows can be appended only
    // after that.
    table.CreateDataSet();
    for (const EngineRow &row : rows) {
        table.Append();
        table.SetField(QStringLiteral("ID"), row.id);
        table.SetField(QStringLiteral("Name"), QString::fromUtf8(row.name));
        table.SetField(QStringLiteral("RanStartURL"), QString::fromUtf8(row.startURL));
        // The second item is quoted because it contains a blank. Loading drops the quotes and
        // splits at the comma, giving the two parameters hl=de and q x.
        table.SetField(QStringLiteral("RanAdditParams"), QStringLiteral("hl=de,\"q x\""));
        table.SetField(QStringLiteral("RanResultsPerPage"), 20);
        table.SetField(QStringLiteral("Logo_ID"), row.logo);
        table.Post();
    }
}

// The IDs 7, 9 and 12 differ from the list positions 0, 1 and 2, so a lookup that confuses the two
// cannot pass. "Broken" has an empty start address and "Bing" a null logo, one special case each.
const QList<EngineRow> kRows = {
    {7, "Google (DE)", "https://www.google.de/search?q=$keyword", 3},
    {9, "Broken", "", 4},
    {12, "Bing", "https://www.bing.com/search?q=$keyword", QVariant()},
};

// The engine table above, loaded into definitions bound to it.
struct LoadedEngines
{
    explicit LoadedEngines(bool validOnly)
    {
        FillEngineTable(table, kRows);
        // Must be set before the load, because the load decides which rows become engines.
        engines.UseValidOnly = validOnly;
        engines.LoadFromDataSet(&binding);
    }
    // Declaration order matters: the binding is constructed from the table, so the table comes
    // first. Destruction runs in reverse, so the engines go before the binding and the table they
    // were loaded from.
    TClientDataSet table{QStringLiteral("SearchEngine")};
    TClientDataSetEngineTable binding{table};
    TRankEngines engines;
};

} // namespace

TEST(RankEngines, LoadSkipsRowsWithoutQueryAddressUnlessAskedNotTo)
{
    LoadedEngines loaded(true);
    TEnginesCollection &list = *loaded.engines.GetEngines();
    // Rows 7 and 12 remain. Row 9 is left out for its empty RanStartURL, which moves Bing to
    // position 1.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItem(0)->GetText(), QStringLiteral("Google (DE)"));
    EXPECT_EQ(list.GetItem(0)->GetParams(), QStringList({"hl=de", "q x"}));
    EXPECT_EQ(list.GetItem(0)->GetResultsPerPage(), 20);
    EXPECT_EQ(list.GetItem(0)->GetLogoID(), 3);
    EXPECT_EQ(list.GetItem(1)->GetLogoID(), -1) << "a null logo must read as none";

    loaded.engines.UseValidOnly = false;
    loaded.engines.LoadFromDataSet(&loaded.binding);
    // The second load replaces the list instead of adding to it: the count is 3, not 2 + 3 = 5.
    // The reference taken before the reload still shows the current list.
    EXPECT_EQ(list.Count(), 3);
}

// A table identifier (a submission record's ID) must find the engine of that row, not the
// engine that happens to carry the same running number.
TEST(RankEngines, LookupsByNameTableRowAndRunningNumberStayApart)
{
    LoadedEngines loaded(false);
    const TEnginesCollection &list = *loaded.engines.GetEngines();
    // Name lookup ignores letter case and returns the list position, or -1 when nothing matches.
    EXPECT_EQ(list.Find(QStringLiteral("google (de)")), 0);
    EXPECT_EQ(list.Find(QStringLiteral("Yahoo")), -1);
    EXPECT_EQ(list.FindByDBID(12), 2);
    // An engine stands at position 2, but no row has the ID 2, so a search by table ID must not
    // find it.
    EXPECT_EQ(list.FindByDBID(2), -1);
    // The running number is read from the engine, so the test does not depend on where the
    // numbering starts.
    const int bingNumber = list.GetItem(2)->ItemID();
    EXPECT_EQ(list.FindByItemID(bingNumber), 2);
    EXPECT_EQ(list.Find(list.GetItem(1)), 1);
}

TEST(RankEngines, WritingBackKeepsTheTableNameAndDeleteRemovesTheRow)
{
    LoadedEngines loaded(true);
    TClientDataSet &table = loaded.table;
    TRankEngines &engines = loaded.engines;
    TEngineInfo *google = engines.GetEngines()->GetItem(0);
    google->SetText(QStringLiteral("Renamed"));
    google->SetURL(QStringLiteral("https://google.test/?q=$keyword"));
    google->SetMaxAllowedMatches(900);
    engines.SaveToDataSet(&loaded.binding);
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), 7));
    // The row with ID 7 received the new address although the engine was renamed, and its Name
    // column still holds the old text.
    EXPECT_EQ(table.FieldText(QStringLiteral("Name")), QStringLiteral("Google (DE)"));
    EXPECT_EQ(table.FieldText(QStringLiteral("RanStartURL")), QStringLiteral("https://google.test/?q=$keyword"));
    EXPECT_EQ(table.FieldInt(QStringLiteral("RanMaxAllowedMatches")), 900);

    // Differs from the 900 saved above, so the check below can tell whether UpdateDataSet wrote
    // this column.
    google->SetMaxAllowedMatches(5);
    google->SetParamMark(QStringLiteral("#"));
    // No table is passed here: the engine writes to the one it was loaded from.
    google->UpdateDataSet();
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), 7));
    EXPECT_EQ(table.FieldText(QStringLiteral("RanParameterMark")), QStringLiteral("#"));
    EXPECT_EQ(table.FieldInt(QStringLiteral("RanMaxAllowedMatches")), 900) << "UpdateDataSet leaves it";

    // The table still holds three rows, including the one the load skipped. Deleting one engine
    // therefore leaves two rows but only one engine in the list.
    const int rows = table.RecordCount();
    engines.GetEngines()->Delete(0);
    EXPECT_EQ(table.RecordCount(), rows - 1);
    EXPECT_FALSE(table.Locate(QStringLiteral("ID"), 7));
    EXPECT_EQ(engines.GetEngines()->Count(), 1);
}

TEST(RankEngines, FileRoundTripAndMissingFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("engines.dat"));
    TRankEngines engines;
    TEngineInfo *engine = engines.GetEngines()->Add();
    EXPECT_EQ(engine->GetText(), QStringLiteral("Unknown"));
    EXPECT_EQ(engine->GetParamMark(), QStringLiteral("$"));
    // A new engine belongs to no table row yet, which -1 expresses.
    EXPECT_EQ(engine->GetDBID(), -1);
    engine->SetText(QStringLiteral("Bing"));
    engine->SetParams({QStringLiteral("a=1")});
    engine->SetDBID(12);
    engine->SetResetCounter(true);
    engines.SaveToFile(file);

    // A second object, so the values checked below can only come from the file.
    TRankEngines loaded;
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.GetEngines()->Count(), 1);
    const TEngineInfo *back = loaded.GetEngines()->GetItem(0);
    EXPECT_EQ(back->GetText(), QStringLiteral("Bing"));
    EXPECT_EQ(back->GetParams(), QStringList({"a=1"}));
    EXPECT_EQ(back->GetDBID(), 12);
    EXPECT_TRUE(back->GetResetCounter());

    loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.dat")));
    // Loading a missing file neither throws nor clears the list: the engine loaded before is still
    // there.
    EXPECT_EQ(loaded.GetEngines()->Count(), 1);
}
