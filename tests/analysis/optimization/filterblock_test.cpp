// The filter groups of the optimisation list: how a filter judges a row (joins strictly left
// to right, empty values, text and number columns) and the ".filter" file.

#include "QStringPrinter.h"
#include "optimization/qvFilterBlock.h"

#include "persist/zbIniFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvFilterBlock;

namespace {

// Adds a group of conditions on column 0 ("Containing"), each joined to the next by `conditionAnd`.
TFilterBlock *AddGroup(TFilterBlocks &blocks, const QStringList &values, bool groupAnd = false, bool conditionAnd = false)
{
    TFilterBlock *block = blocks.Add();
    block->SetBoolAnd(groupAnd);
    for (const QString &value : values) {
        TFilterElement *element = block->GetElements()->Add();
        element->SetValue(value);
        element->SetBoolAnd(conditionAnd);
    }
    return block;
}

// A row whose conditions hold exactly when their value is "yes".
bool PassesByValue(const TFilterBlocks &blocks)
{
    return Passes(blocks, [](const TFilterElement &e) -> std::optional<bool> { return e.GetValue() == "yes"; });
}

// Catches AND binding tighter than OR, or joins taken from the wrong group: G1 OR G2 AND G3
// must be (G1 OR G2) AND G3 on every truth combination.
TEST(FilterEvaluation, GroupsJoinStrictlyLeftToRight)
{
    for (int bits = 0; bits < 8; ++bits) {
        const bool g1 = bits & 1, g2 = bits & 2, g3 = bits & 4;
        TFilterBlocks blocks;
        AddGroup(blocks, {g1 ? "yes" : "no"}, false);
        AddGroup(blocks, {g2 ? "yes" : "no"}, true);
        AddGroup(blocks, {g3 ? "yes" : "no"});
        EXPECT_EQ(PassesByValue(blocks), (g1 || g2) && g3) << "G1=" << g1 << " G2=" << g2 << " G3=" << g3;
    }
}

// Catches conditions of one group joined by the wrong condition's mark.
TEST(FilterEvaluation, ConditionsJoinByTheMarkOfTheConditionBefore)
{
    TFilterBlocks blocks;
    TFilterBlock *group = AddGroup(blocks, {"yes", "no", "no"});
    group->GetElements()->GetItem(0)->SetBoolAnd(false); // yes OR no
    group->GetElements()->GetItem(1)->SetBoolAnd(true);  // ... AND no
    EXPECT_FALSE(PassesByValue(blocks));
    group->GetElements()->GetItem(1)->SetBoolAnd(false); // ... OR no
    EXPECT_TRUE(PassesByValue(blocks));
}

// Catches an empty value that filters, a group without conditions that rejects everything,
// and a skipped (unknown) condition that counts as false.
TEST(FilterEvaluation, EmptyValuesEmptyGroupsAndUnknownColumnsHold)
{
    TFilterBlocks blocks;
    AddGroup(blocks, {""});
    EXPECT_TRUE(Passes(blocks, [](const TFilterElement &) -> std::optional<bool> { return false; }));

    TFilterBlocks emptyGroup;
    AddGroup(emptyGroup, {}, true);
    AddGroup(emptyGroup, {"yes"});
    EXPECT_TRUE(PassesByValue(emptyGroup));

    TFilterBlocks unknown;
    AddGroup(unknown, {"x", "yes"}, false, true);
    EXPECT_TRUE(Passes(unknown, [](const TFilterElement &e) -> std::optional<bool> {
        return e.GetValue() == "x" ? std::nullopt : std::optional<bool>(true);
    }));
}

struct TextCase {
    const char *cell;
    TFilterOperator op;
    const char *value;
    bool expected;
};

// Catches case-sensitive matching and a wrong sign test of the ordering operators.
TEST(FilterEvaluation, TextColumnsIgnoreLetterCase)
{
    const TextCase cases[] = {
        {"Title Tag Length", foContaining, "title TAG", true},
        {"Title Tag Length", foExcluding, "TITLE", false},
        {"Größe", foContaining, "GRÖSSE", true}, // upper case by the locale: "ß" is "SS"
        {"Größe", foContaining, "grö", true},
        {"Important", foEqual, "important", true},
        {"Important", foNotEqual, "IMPORTANT", false},
        {"b", foLessThan, "C", true},
        {"b", foGreater, "A", true},
        {"b", foGreaterOrEqual, "B", true},
        {"b", foLessOrEqual, "a", false},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TestText(QString::fromUtf8(c.cell), c.op, QString::fromUtf8(c.value)), c.expected)
            << c.cell << " op " << int(c.op) << " " << c.value;
}

// Catches a value that is no number failing the condition instead of comparing with 0, and
// "Containing" on a number column not testing its decimal text.
TEST(FilterEvaluation, NumberColumnsReadOtherTextsAsZero)
{
    EXPECT_EQ(TestInteger(0, foEqual, "abc"), true);
    EXPECT_EQ(TestInteger(5, foEqual, "abc"), false);
    EXPECT_EQ(TestInteger(5, foGreater, "abc"), true);
    EXPECT_EQ(TestInteger(75, foLessThan, "80"), true);
    EXPECT_EQ(TestInteger(75, foGreaterOrEqual, "75"), true);
    EXPECT_EQ(TestInteger(75, foNotEqual, "75"), false);
    EXPECT_EQ(TestInteger(175, foContaining, "75"), true);
    EXPECT_EQ(TestInteger(175, foExcluding, "75"), false);
}

class FilterFileTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    static QString Read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void Write(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

// Catches sections written out of order (other programs read them in order), values that lose
// blanks, quotes or separators, and a round trip that changes any property.
TEST_F(FilterFileTest, TwoGroupsRoundTripInWritingOrder)
{
    const QStringList awkward = {"a=b;c", "  leading blanks", "\"quoted\"", "Größe über"};
    TFilterBlocks blocks;
    TFilterBlock *first = AddGroup(blocks, {awkward[0]}, true);
    first->GetElements()->GetItem(0)->SetColumnTitle("Element");
    TFilterBlock *second = AddGroup(blocks, {awkward[1], awkward[2]}, false, true);
    TFilterElement *number = second->GetElements()->GetItem(1);
    number->SetColumnIndex(4);
    number->SetColumnTitle("Value");
    number->SetColumnDataType(fdInteger);
    number->SetFilterOperator(foGreaterOrEqual);

    const QString fileName = Path("two.filter");
    SaveToFile(blocks, fileName);
    const QString text = Read(fileName);
    QStringList sections;
    for (const QRegularExpressionMatch &m : QRegularExpression("^\\[(.*)\\]", QRegularExpression::MultilineOption).globalMatch(text))
        sections << m.captured(1);
    EXPECT_EQ(sections, QStringList({"block_0", "filter_0_0", "block_1", "filter_1_0", "filter_1_1"})) << text.toStdString();

    TFilterBlocks loaded;
    LoadFromFile(loaded, fileName);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_TRUE(loaded.GetItem(0)->GetBoolAnd());
    EXPECT_EQ(loaded.GetItem(0)->GetElements()->GetItem(0)->GetValue(), awkward[0]);
    EXPECT_EQ(loaded.GetItem(0)->GetElements()->GetItem(0)->GetColumnTitle(), "Element");
    ASSERT_EQ(loaded.GetItem(1)->GetElements()->Count(), 2);
    EXPECT_EQ(loaded.GetItem(1)->GetElements()->GetItem(0)->GetValue(), awkward[1]);
    const TFilterElement *back = loaded.GetItem(1)->GetElements()->GetItem(1);
    EXPECT_EQ(back->GetValue(), awkward[2]);
    EXPECT_EQ(back->GetColumnIndex(), 4);
    EXPECT_EQ(back->GetColumnDataType(), fdInteger);
    EXPECT_EQ(back->GetFilterOperator(), foGreaterOrEqual);
    EXPECT_TRUE(back->GetBoolAnd());

    // Umlauts survive as well.
    TFilterBlocks umlauts;
    AddGroup(umlauts, {awkward[3]});
    SaveToFile(umlauts, fileName);
    TFilterBlocks umlautsBack;
    LoadFromFile(umlautsBack, fileName);
    ASSERT_EQ(umlautsBack.Count(), 1) << "the old file's groups are gone";
    EXPECT_EQ(umlautsBack.GetItem(0)->GetElements()->GetItem(0)->GetValue(), awkward[3]);
}

// Catches reading past a missing group index and a missing key that does not keep the default.
TEST_F(FilterFileTest, ReadingStopsAtTheFirstMissingIndex)
{
    const QString fileName = Path("gap.filter");
    Write(fileName, "[block_0]\r\nBoolAnd=1\r\n[filter_0_0]\r\nValue=shoes\r\n[filter_0_2]\r\nValue=lost\r\n"
                    "[block_2]\r\nBoolAnd=0\r\n[filter_2_0]\r\nValue=never\r\n");
    TFilterBlocks blocks;
    AddGroup(blocks, {"replaced"});
    LoadFromFile(blocks, fileName);
    ASSERT_EQ(blocks.Count(), 1);
    ASSERT_EQ(blocks.GetItem(0)->GetElements()->Count(), 1);
    const TFilterElement *element = blocks.GetItem(0)->GetElements()->GetItem(0);
    EXPECT_EQ(element->GetValue(), "shoes");
    EXPECT_EQ(element->GetColumnIndex(), 0);
    EXPECT_EQ(element->GetFilterOperator(), foContaining);
    EXPECT_FALSE(element->GetBoolAnd());
    EXPECT_EQ(element->GetColumnTitle(), "");
}

// Catches a save that deletes the old filter first: when the new file cannot be written the
// old one stays as it was and the failure is raised.
TEST_F(FilterFileTest, FailedSaveKeepsTheOldFilter)
{
    const QString fileName = Path("kept.filter");
    TFilterBlocks old;
    AddGroup(old, {"old"});
    SaveToFile(old, fileName);
    const QString before = Read(fileName);
    ASSERT_TRUE(QDir().mkdir(Path("kept.temp"))) << "the temporary file cannot be created";

    TFilterBlocks replacement;
    AddGroup(replacement, {"new"});
    EXPECT_THROW(SaveToFile(replacement, fileName), zb::EIniFileError);
    EXPECT_EQ(Read(fileName), before);
}

} // namespace
