// The ".cds" table: file round trip, sort orders, master/detail, lookups, filters and errors.

#include "data/qvClientDataSet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace qv;

namespace {

// Only declares the fields, sort orders and counter start; it makes no rows, so a test must still
// call CreateDataSet or Open before it adds any.
void DefineEngines(TClientDataSet &t)
{
    t.AddField("ID", TFieldType::ftAutoInc);
    // Size 10 cuts longer names when they are stored, and the final true makes the field required,
    // so Post throws while it is empty.
    t.AddField("Name", TFieldType::ftString, 10, true);
    t.AddField("Importance_ID", TFieldType::ftInteger);
    t.AddField("EncodeURL", TFieldType::ftBoolean);
    t.AddField("SubmitCosts", TFieldType::ftCurrency);
    t.AddField("SubURLLastUsed", TFieldType::ftDateTime);
    t.AddIndex({"Name (Asc)", {"Name"}, {}, {"Name"}});
    t.AddIndex({"Name (Desc)", {"Name"}, {"Name"}, {"Name"}});
    // The third list names the fields sorted downwards, as for "Name (Desc)" above. Importance 3
    // therefore comes before 2 and 1, although the order is called ascending.
    t.AddIndex({"Importance (Asc)", {"Importance_ID"}, {"Importance_ID"}, {}});
    // The first row posted gets ID 32000 and the second 32001; tests below count on these numbers.
    t.SetAutoIncSeed(32000);
}

// Leaves the cursor on the new row, which callers use to set more of its fields or to read its ID
// straight afterwards.
void AddEngine(TClientDataSet &t, const QString &name, int importance)
{
    t.Append();
    t.SetField("Name", name);
    t.SetField("Importance_ID", importance);
    t.Post();
}

// Walks the view through the cursor, so the filter and sort order in force decide the result. The
// cursor ends past the last row, and a caller that needs a certain row must move to it again.
QStringList NamesInView(TClientDataSet &t)
{
    QStringList names;
    for (t.First(); !t.Eof(); t.Next())
        names << t.FieldText("Name");
    return names;
}

} // namespace

// Catches lost types, a lost auto-increment counter or strings stored beyond their size.
TEST(ClientDataSet, FileRoundTripKeepsValuesAndAutoIncrement)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("SearchEngine.cds");
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 30));
    {
        TClientDataSet t("SearchEngine");
        DefineEngines(t);
        t.CreateDataSet();
        AddEngine(t, "Alpha", 1);
        // No Append comes first, so this changes the row AddEngine has just posted, and the Post
        // below stores it a second time.
        t.SetField("EncodeURL", true);
        t.SetField("SubmitCosts", 12.5);
        t.SetField("SubURLLastUsed", when);
        t.Post();
        AddEngine(t, "A name longer than ten", 2);
        t.First();
        t.Next();
        t.Delete(); // the counter must not reuse 32001 after a delete
        t.SaveToFile(file);
    }
    TClientDataSet t("SearchEngine");
    // This sets the counter back to 32000, and the only row in the file has ID 32000. The 32002
    // expected below can thus come only from the counter saved in the file.
    DefineEngines(t);
    t.FileName = file;
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldInt("ID"), 32000);
    EXPECT_EQ(t.Field("EncodeURL").toBool(), true);
    EXPECT_DOUBLE_EQ(t.Field("SubmitCosts").toDouble(), 12.5);
    EXPECT_EQ(t.Field("SubURLLastUsed").toDateTime(), when);
    EXPECT_TRUE(t.Field("Importance_ID").toInt() == 1);
    AddEngine(t, "A name longer than ten", 3);
    EXPECT_EQ(t.FieldInt("ID"), 32002);
    // The first ten characters are kept, counting the spaces: "A name " is seven and "lon" three.
    EXPECT_EQ(t.FieldText("Name"), "A name lon");
}

// A day number counts days from 30 December 1899, with the time of day as its fraction.
TEST(ClientDataSet, DayNumbersMatchTheFileFormat)
{
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after day 0, and 18 of 24 hours make 0.75.
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Before day 0 the fraction still counts forward from midnight but is written after the minus
    // sign: day -1 at 6:00 is -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(DayNumberToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(DayNumberToDateTime(45351.5), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
}

// Catches the overflow a fuzzed Internet date found: a date past the calendar ("06 Nov
// 1994419906") has no day number, and a day number past the calendar has no date.
TEST(ClientDataSet, DatesOutsideTheCalendarHaveNoDayNumber)
{
    // An invalid date gives 0.0, the same number as 30 December 1899 at midnight, so the number
    // alone can't tell the two apart.
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime()), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeToDayNumber(QDateTime(QDate(1994419906, 11, 6), QTime(0, 0))), 0.0);
    // NaN compares false with every limit, so a range check that only asks whether the value is
    // too small or too large would let it through.
    for (double days : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(DayNumberToDateTime(days).isValid()) << days;
}

// Catches a case-sensitive name order or a wrong direction of a named sort order.
TEST(ClientDataSet, NamedSortOrders)
{
    TClientDataSet t("SearchEngine");
    DefineEngines(t);
    t.CreateDataSet();
    AddEngine(t, "beta", 1);
    AddEngine(t, "Alpha", 3);
    AddEngine(t, "Gamma", 2);
    EXPECT_EQ(NamesInView(t), QStringList({"beta", "Alpha", "Gamma"}));
    t.SetIndexName("Name (Asc)");
    // Comparing character codes would put "Gamma" before "beta", since capitals come before small
    // letters.
    EXPECT_EQ(NamesInView(t), QStringList({"Alpha", "beta", "Gamma"}));
    t.SetIndexName("Name (Desc)");
    EXPECT_EQ(NamesInView(t), QStringList({"Gamma", "beta", "Alpha"}));
    t.SetIndexName("Importance (Asc)");
    EXPECT_EQ(NamesInView(t), QStringList({"Alpha", "Gamma", "beta"}));
    EXPECT_THROW(t.SetIndexName("No such order"), EDataSetError);
}

// Catches details that ignore the master's current row, and lookups that stay empty.
TEST(ClientDataSet, MasterDetailAndLookupFields)
{
    TClientDataSet languages("Languages");
    languages.AddField("ID", TFieldType::ftAutoInc);
    languages.AddField("Name", TFieldType::ftString, 200, true);
    // The function gets the row to compute for and must read that row through Value, not the one
    // under the cursor. Section 1 is the second part: "German;Deutsch" gives "Deutsch".
    languages.AddCalcField("tName", TFieldType::ftString, 200, [](const TClientDataSet &ds, int r) {
        return ds.Value(r, "Name").toString().section(';', 1, 1);
    });
    languages.CreateDataSet();
    for (const char *name : {"English;Englisch", "German;Deutsch"}) {
        languages.Append();
        languages.SetField("Name", name);
        languages.Post();
    }

    TClientDataSet engines("SearchEngine");
    DefineEngines(engines);
    engines.CreateDataSet();
    AddEngine(engines, "One", 1);
    AddEngine(engines, "Two", 1);

    TClientDataSet accepted("AcceptedLanguages");
    accepted.AddField("Engine_ID", TFieldType::ftInteger, 0, true);
    accepted.AddField("Language_ID", TFieldType::ftInteger, 0, true);
    // Takes this row's Language_ID, finds the languages row with that ID and shows its tName,
    // which is itself calculated. The languages table is declared first, so it outlives this one.
    accepted.AddLookupField("Language_Name", TFieldType::ftString, 200, "Language_ID", &languages, "ID", "tName");
    accepted.SetMaster(&engines, "ID", "Engine_ID");
    accepted.CreateDataSet();

    // AddEngine left the cursor on "Two". Moving the master's cursor decides which key a new
    // detail row takes and which detail rows are visible.
    engines.Locate("Name", "One");
    accepted.Append(); // takes the master's key by itself
    accepted.SetField("Language_ID", 2);
    accepted.Post();
    engines.Locate("Name", "Two");
    // The row of "One" is still stored, but its Engine_ID 32000 does not match the 32001 of "Two".
    EXPECT_EQ(accepted.RecordCount(), 0);
    for (int id : {1, 2}) {
        accepted.Append();
        accepted.SetField("Language_ID", id);
        accepted.Post();
    }
    EXPECT_EQ(accepted.RecordCount(), 2);
    // The last argument lets "one" match "One". Had nothing been found and the cursor stayed on
    // "Two", the count would be 2.
    engines.Locate("name", "one", true);
    ASSERT_EQ(accepted.RecordCount(), 1);
    accepted.First();
    EXPECT_EQ(accepted.FieldInt("Engine_ID"), 32000);
    EXPECT_EQ(accepted.FieldText("Language_Name"), "Deutsch");
    // Looked up once before the edit, so that a cached value left stale would show as "Englisch"
    // again below.
    EXPECT_EQ(languages.Lookup("ID", 1, "tName").toString(), "Englisch");
    // The lookup cache follows edits and new rows.
    languages.Locate("ID", 1);
    languages.SetField("Name", "English;Englisch (GB)");
    languages.Post();
    languages.Append();
    languages.SetField("Name", "French;Franz\u00f6sisch");
    languages.Post();
    // The key is given as text here and must still match the integer ID 1.
    EXPECT_EQ(languages.Lookup("ID", "1", "tName").toString(), "Englisch (GB)");
    EXPECT_EQ(languages.Lookup("ID", 3, "Name").toString(), "French;Franz\u00f6sisch");
    // A key that is not found gives an invalid value, which differs from the empty text of a row
    // that exists.
    EXPECT_FALSE(languages.Lookup("ID", 4, "Name").isValid());
    EXPECT_THROW(accepted.SetField("Language_Name", "x"), EDataSetError);
}

TEST(ClientDataSet, FilterIsAPredicate)
{
    TClientDataSet t("SearchEngine");
    DefineEngines(t);
    t.CreateDataSet();
    AddEngine(t, "A", 1);
    AddEngine(t, "B", 2);
    AddEngine(t, "C", 1);
    // The predicate is asked about row r, so it reads through Value and does not depend on the
    // cursor.
    t.SetFilter([](const TClientDataSet &ds, int r) { return ds.Value(r, "Importance_ID").toInt() == 1; });
    EXPECT_EQ(NamesInView(t), QStringList({"A", "C"}));
    t.ClearFilter();
    EXPECT_EQ(t.RecordCount(), 3);
}

// Catches a view that misses rows posted after it was read, or a cursor left on another row;
// a view in stored order follows posts without being rebuilt.
TEST(ClientDataSet, PostedRowsAppearInTheViewWithTheCursorOnThem)
{
    TClientDataSet t("SearchEngine");
    DefineEngines(t);
    t.CreateDataSet();
    AddEngine(t, "A", 1);
    // Reading the count makes the view exist before the next post, which must then add its row to
    // it.
    EXPECT_EQ(t.RecordCount(), 1);
    AddEngine(t, "B", 2);
    EXPECT_EQ(t.RecNo(), 1);
    t.EditRecord(0);
    t.SetField("Name", "A2");
    t.Post();
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(NamesInView(t), QStringList({"A2", "B"}));
    t.SetIndexName("Name (Desc)");
    AddEngine(t, "C", 3);
    EXPECT_EQ(t.FieldText("Name"), "C");
    EXPECT_EQ(NamesInView(t), QStringList({"C", "B", "A2"}));
    t.SetFilter([](const TClientDataSet &ds, int r) { return ds.Value(r, "Importance_ID").toInt() != 9; });
    // Record 1 is "B" both in this descending view and in stored order. With importance 9 it fails
    // the filter, so Post takes it out of the view.
    t.EditRecord(1);
    t.SetField("Importance_ID", 9);
    t.Post();
    EXPECT_EQ(NamesInView(t), QStringList({"C", "A2"}));
    EXPECT_THROW(t.EditRecord(3), EDataSetError);
}

// Catches a half-written table or a damaged file taken for an empty table.
TEST(ClientDataSet, ErrorsAreReportedNotSwallowed)
{
    QTemporaryDir dir;
    TClientDataSet t("SearchEngine");
    DefineEngines(t);
    t.CreateDataSet();
    t.Append();
    // The refused row stays pending after the exception, and Cancel has to drop it before the
    // count is 0 again.
    EXPECT_THROW(t.Post(), EDataSetError) << "Name is required";
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 0);

    const QString damaged = dir.filePath("damaged.cds");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database at all, just some text that is long enough");
    // Closing writes out the buffered text; without it the checks below could read an empty file.
    f.close();
    QString error;
    // CanLoad reports damage by its result and the error text, while LoadFromFile throws for the
    // same file.
    EXPECT_FALSE(t.CanLoad(damaged, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_THROW(t.LoadFromFile(damaged), EDataSetError);
    EXPECT_THROW(t.LoadFromFile(dir.filePath("missing.cds")), EDataSetError);

    // A file of another table is refused too.
    TClientDataSet other("Other");
    other.AddField("X", TFieldType::ftInteger);
    other.CreateDataSet();
    other.SaveToFile(dir.filePath("other.cds"));
    EXPECT_FALSE(t.CanLoad(dir.filePath("other.cds")));
}
