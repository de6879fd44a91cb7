/*
 * Judges rows against a filter and keeps the filter in an INI file. Passes folds the groups'
 * results and BlockPasses the conditions' results with the same left-to-right fold, asking the
 * caller's test about the conditions that have a value; TestText and TestInteger are comparisons
 * such a test can call. Saving numbers groups and conditions from 0 without gaps and loading
 * counts up from 0 in the same way, so both have to build the section names alike.
 */
#include "qvFilterBlock.h"

#include "persist/zbIniFile.h"

#include <QFile>
#include <QLocale>

// The element list is created as a child of the group, so it is destroyed with it.
TFilterBlock::TFilterBlock(QObject *parent) : TCollectionItem(parent), FElements(new TFilterElements(this)) {}

namespace qvFilterBlock {

namespace {

// Folds results left to right: each result joins the running one by the join of the item
// before it (true AND, false OR). Items without a result are skipped; none at all holds.
template <class TItem, class TResult, class TJoin>
bool FoldLeftToRight(int count, const TItem &itemAt, const TResult &resultOf, const TJoin &joinsNextWithAnd)
{
    // Stays empty until the first result, which is taken as it is, so the join of a skipped item
    // at the front has no effect.
    std::optional<bool> running;
    for (int i = 0; i < count; ++i) {
        const std::optional<bool> result = resultOf(itemAt(i));
        if (!result)
            continue;
        // The join is read from the item directly before, even if that one was skipped. With true
        // (OR), false (AND), false the running value goes true, true, false, where AND before OR
        // would give true.
        if (!running)
            running = *result;
        else if (joinsNextWithAnd(itemAt(i - 1)))
            running = *running && *result;
        else
            running = *running || *result;
    }
    return running.value_or(true);
}

QString LocaleUpper(const QString &text) { return QLocale().toUpper(text); }

// The sign test of a comparison result for the ordering operators.
std::optional<bool> TestOrder(int order, TFilterOperator op)
{
    switch (op) {
    case foEqual:
        return order == 0;
    case foNotEqual:
        return order != 0;
    case foLessThan:
        return order < 0;
    case foLessOrEqual:
        return order <= 0;
    case foGreater:
        return order > 0;
    case foGreaterOrEqual:
        return order >= 0;
    case foContaining:
    case foExcluding:
        break;
    }
    // Containing and excluding have no order to test, and a value outside the enumeration ends up
    // here as well.
    return std::nullopt;
}

bool IsKnownOperator(TFilterOperator op) { return op >= foContaining && op <= foGreaterOrEqual; }

// INI readers drop the blanks around a value and one pair of quotes enclosing it, so a value
// that would lose either is written inside quotes.
QString QuotedForIni(const QString &value)
{
    const bool blanksAtEdge = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const bool enclosedInQuotes = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
                                  && value.back() == value.front();
    return blanksAtEdge || enclosedInQuotes ? u'"' + value + u'"' : value;
}

QString UnquotedFromIni(const QString &value)
{
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The first group is "block_0" and its second condition "filter_0_1"; saved files are found again
// only by these names.
QString BlockSection(int block) { return QStringLiteral("block_%1").arg(block); }
QString ElementSection(int block, int element) { return QStringLiteral("filter_%1_%2").arg(block).arg(element); }

} // namespace

bool BlockPasses(const TFilterBlock &block, const TConditionTest &test)
{
    const TFilterElements &elements = *block.GetElements();
    return FoldLeftToRight(
        elements.Count(), [&elements](int i) { return elements.GetItem(i); },
        [&test](const TFilterElement *element) -> std::optional<bool> {
            // This counts as a result in the fold rather than being skipped: joined by OR to a
            // failed condition, an empty one turns the running value to true.
            if (element->GetValue().isEmpty())
                return true;
            return test(*element);
        },
        [](const TFilterElement *element) { return element->GetBoolAnd(); });
}

bool Passes(const TFilterBlocks &blocks, const TConditionTest &test)
{
    // BlockPasses gives a plain bool, so no group is skipped here.
    return FoldLeftToRight(
        blocks.Count(), [&blocks](int i) { return blocks.GetItem(i); },
        [&test](const TFilterBlock *block) -> std::optional<bool> { return BlockPasses(*block, test); },
        [](const TFilterBlock *block) { return block->GetBoolAnd(); });
}

std::optional<bool> TestText(const QString &cell, TFilterOperator op, const QString &value)
{
    if (!IsKnownOperator(op))
        return std::nullopt;
    const QString upperCell = LocaleUpper(cell);
    const QString upperValue = LocaleUpper(value);
    if (op == foContaining)
        return upperCell.contains(upperValue);
    if (op == foExcluding)
        return !upperCell.contains(upperValue);
    return TestOrder(QString::localeAwareCompare(upperCell, upperValue), op);
}

std::optional<bool> TestInteger(qint64 cell, TFilterOperator op, const QString &value)
{
    // As text, "Containing 12" holds for 4123.
    if (op == foContaining || op == foExcluding)
        return TestText(QString::number(cell), op, value);
    bool isNumber = false;
    // Text that is no whole number, or one too large for 64 bits, fails to convert and counts as
    // 0, so a cell of 5 is greater than "abc".
    const qint64 number = value.toLongLong(&isNumber);
    const qint64 operand = isNumber ? number : 0;
    // The sign comes from comparisons, since a subtraction could overflow for values far apart.
    return TestOrder(cell < operand ? -1 : (cell > operand ? 1 : 0), op);
}

void SaveToFile(const TFilterBlocks &blocks, const QString &fileName)
{
    zb::TIniFile ini(fileName);
    ini.Clear(); // the file holds exactly the current filter
    for (int n = 0; n < blocks.Count(); ++n) {
        const TFilterBlock *block = blocks.GetItem(n);
        // Written for a group without conditions too, as loading stops at the first group section
        // it does not find.
        ini.WriteBool(BlockSection(n), QStringLiteral("BoolAnd"), block->GetBoolAnd());
        for (int k = 0; k < block->GetElements()->Count(); ++k) {
            const TFilterElement *element = block->GetElements()->GetItem(k);
            const QString section = ElementSection(n, k);
            ini.WriteInteger(section, QStringLiteral("ColumnIndex"), element->GetColumnIndex());
            ini.WriteString(section, QStringLiteral("ColumnTitle"), QuotedForIni(element->GetColumnTitle()));
            ini.WriteInteger(section, QStringLiteral("ColumnDataType"), int(element->GetColumnDataType()));
            ini.WriteInteger(section, QStringLiteral("FilterOperator"), int(element->GetFilterOperator()));
            ini.WriteString(section, QStringLiteral("Value"), QuotedForIni(element->GetValue()));
            ini.WriteBool(section, QStringLiteral("BoolAnd"), element->GetBoolAnd());
        }
    }
    ini.UpdateFile();
}

void LoadFromFile(TFilterBlocks &blocks, const QString &fileName)
{
    // Emptied before the check, so a missing file leaves the filter without groups.
    blocks.Clear();
    if (!QFile::exists(fileName))
        throw zb::EIniFileError(QStringLiteral("Cannot read %1: the file does not exist").arg(fileName));
    const zb::TIniFile ini(fileName);
    // A gap ends the reading: with "block_0" and "block_2" only the first is loaded.
    for (int n = 0; ini.SectionExists(BlockSection(n)); ++n) {
        TFilterBlock *block = blocks.Add();
        block->SetBoolAnd(ini.ReadBool(BlockSection(n), QStringLiteral("BoolAnd"), false));
        for (int k = 0; ini.SectionExists(ElementSection(n, k)); ++k) {
            const QString section = ElementSection(n, k);
            const int op = ini.ReadInteger(section, QStringLiteral("FilterOperator"), 0);
            // A condition dropped here takes its join with it, and the next one joins by that of
            // the last condition added. Its number is still used up, so the reading goes on with k
            // + 1.
            if (op < foContaining || op > foGreaterOrEqual)
                continue; // no list knows this operator: the condition could never take part
            TFilterElement *element = block->GetElements()->Add();
            element->SetColumnIndex(ini.ReadInteger(section, QStringLiteral("ColumnIndex"), 0));
            element->SetColumnTitle(UnquotedFromIni(ini.ReadString(section, QStringLiteral("ColumnTitle"))));
            const int type = ini.ReadInteger(section, QStringLiteral("ColumnDataType"), 0);
            // A number outside the known types falls back to text, which keeps the condition.
            element->SetColumnDataType(type >= fdString && type <= fdDateTime ? TFilterDatatype(type) : fdString);
            element->SetFilterOperator(TFilterOperator(op));
            element->SetValue(UnquotedFromIni(ini.ReadString(section, QStringLiteral("Value"))));
            element->SetBoolAnd(ini.ReadBool(section, QStringLiteral("BoolAnd"), false));
        }
    }
}

} // namespace qvFilterBlock
