/*
 * Decides whether a back-link entry passes a list of conditions, and writes and reads those
 * conditions as an ini file. ColumnKind steers the rest: it selects the operators a column offers,
 * whether TextValue or NumberValue reads the entry, and how the typed value is parsed.
 * FilterAccepts asks RowTruth about each row and joins the answers by AND or OR. LoadFilterFile
 * checks rows against the same operator lists, so a loaded row holds a usable selection or -1. The
 * typed value is parsed again for every entry tested.
 */
#include "qvBackLinkFilter.h"

#include "qvBackLinkColumns.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "persist/zbIniFile.h"
#include "web/qvUtilsText.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <optional>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// Section and key names shared by SaveFilterFile and LoadFilterFile; after a change here, existing
// files would no longer yield their stored settings.
const QString kCommon = QStringLiteral("common");
const QString kLogic = QStringLiteral("logic");
const QString kColumn = QStringLiteral("column");
const QString kCondition = QStringLiteral("condition");
const QString kValue = QStringLiteral("value");

// Rows are numbered from 0 without gaps, because loading stops at the first number that has no
// section.
QString RowSection(int index) { return QStringLiteral("filter_%1").arg(index); }

bool IsColumn(int column) { return column >= 0 && column < kColumnCount; }

// Status and source compare the wording shown in the grid, so a condition on them depends on the
// program's texts. Columns of the other kinds give an empty string, but RowTruth does not ask for
// them here.
QString TextValue(const TXMLUrlItem &item, int column)
{
    switch (TBackLinkColumn(column)) {
    case bcBacklink: return item.Loc;
    case bcStatus: return BackLinkStatusText(item);
    // Entries are still parted by U+0001, so a value typed as the grid shows it, "a, b", does not
    // equal two stored targets.
    case bcTargets: return item.GetTarget();
    case bcAnchorTexts: return item.GetAncorText();
    case bcAttributes: return item.Robots;
    case bcIPAddress: return item.GetIPAddress();
    case bcServerLocation: return item.GetCountryCode();
    case bcDomain: return BackLinkDomain(item.Loc);
    case bcSource: return SourceToStr(item.GetSource());
    default: return QString();
    }
}

double NumberValue(const TXMLUrlItem &item, int column)
{
    switch (TBackLinkColumn(column)) {
    case bcAmount: return CountTargets(item.GetTarget());
    case bcOutbound: return item.GetLinksCount();
    // Not truncated: a rank of 4.6 shows as 4 in the grid but does not equal a typed 4.
    case bcPageRank: return item.PageRank;
    // Keeps any time of day, unlike CompareColumn: if a day starts at 45000, an entry at 45000.5
    // is greater than that date and not equal to it.
    case bcAddedOn: return item.AddedOn;
    case bcPageAuthority: return item.GetPageAuthority();
    case bcPageMozRank: return item.GetmozRank();
    case bcDomainAuthority: return item.GetDomainAuthority();
    case bcDomainMozRank: return item.GetSubDomainMozRank();
    case bcAlexaRank: return item.GetAlexaRank();
    default: return 0;
    }
}

// A date in the user's short date format; two-digit years fall within 50 years of today.
std::optional<QDate> ReadShortDate(const QString &text)
{
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) {
        // Tries the format with a four-digit year first, so a year typed in full, such as 1950, is
        // returned before the century shift below can touch it. The copy leaves format unchanged
        // for the second try.
        QString fullYear = format;
        const QDate date = locale.toDate(text.trimmed(), fullYear.replace(QLatin1String("yy"), QLatin1String("yyyy")));
        if (date.isValid())
            return date;
    }
    QDate date = locale.toDate(text.trimmed(), format);
    if (!date.isValid())
        return std::nullopt;
    // Qt reads a two-digit year as 19xx. If the current year is 2030, "24" becomes 1924 and moves
    // to 2024, which is within 2080; "85" stays 1985, because 2085 is beyond it.
    if (date.year() < 100 || (date.year() < 2000 && !format.contains(QLatin1String("yyyy")) &&
                              date.year() + 100 <= QDate::currentDate().year() + 50))
        date = date.addYears(100);
    return date;
}

double FilterNumber(const QString &value, TFilterKind kind)
{
    bool ok = false;
    switch (kind) {
    case TFilterKind::Integer: {
        // Text that is no whole number counts as 0, so "1.5" or "abc" on an integer column
        // compares against 0.
        const int number = value.trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    case TFilterKind::Real: {
        // Uses the decimal sign of the user's locale: "1,5" is one and a half in a German one.
        // Unreadable text counts as 0.
        const double number = QLocale().toDouble(value.trimmed(), &ok);
        return ok ? number : 0;
    }
    case TFilterKind::Date: {
        // Not a date: the current moment stands in.
        const std::optional<QDate> date = ReadShortDate(value);
        // A readable date stands for its midnight. The fallback is taken anew on each call, so it
        // moves on slightly from entry to entry.
        return qv::DateTimeToDayNumber(date ? QDateTime(*date, QTime()) : QDateTime::currentDateTime());
    }
    case TFilterKind::Text: break;
    }
    return 0;
}

// Containing and Excluding convert both sides to upper case by the user's locale; Equal and Not
// equal use Qt's case-insensitive compare, which does not depend on the locale. An ordering
// operator such as "less than" gives no answer.
std::optional<bool> TextTruth(const QString &columnValue, int code, const QString &value)
{
    const QLocale locale;
    switch (code) {
    case foContaining: return locale.toUpper(columnValue).contains(locale.toUpper(value));
    case foExcluding: return !locale.toUpper(columnValue).contains(locale.toUpper(value));
    case foEqual: return QString::compare(columnValue, value, Qt::CaseInsensitive) == 0;
    case foNotEqual: return QString::compare(columnValue, value, Qt::CaseInsensitive) != 0;
    default: return std::nullopt;
    }
}

std::optional<bool> NumberTruth(double columnValue, int code, double value)
{
    switch (code) {
    case foEqual: return columnValue == value;
    case foNotEqual: return columnValue != value;
    case foLessThan: return columnValue < value;
    case foLessOrEqual: return columnValue <= value;
    case foGreater: return columnValue > value;
    case foGreaterOrEqual: return columnValue >= value;
    default: return std::nullopt;
    }
}

// The row's truth; nothing when its operator is not defined for the column's kind.
std::optional<bool> RowTruth(const TFilterRow &row, const TXMLUrlItem &item)
{
    // An empty value and a row left without a selection restrict nothing.
    if (row.Value.isEmpty() || !IsColumn(row.Column) || row.Condition < 0)
        return true;
    // The column is known to be in the grid here, so Text means a real text column and not
    // ColumnKind's answer for an unknown one.
    const TFilterKind kind = ColumnKind(row.Column);
    if (kind == TFilterKind::Text)
        return TextTruth(TextValue(item, row.Column), row.Condition, row.Value);
    return NumberTruth(NumberValue(item, row.Column), row.Condition, FilterNumber(row.Value, kind));
}

} // namespace

// A new column needs a case here and in the matching value reader, TextValue or NumberValue;
// otherwise it is compared as an empty text or as 0.
TFilterKind ColumnKind(int column)
{
    switch (TBackLinkColumn(column)) {
    case bcAmount:
    case bcOutbound:
    case bcAlexaRank: return TFilterKind::Integer;
    case bcPageRank:
    case bcPageAuthority:
    case bcPageMozRank:
    case bcDomainAuthority:
    case bcDomainMozRank: return TFilterKind::Real;
    case bcAddedOn: return TFilterKind::Date;
    case bcBacklink:
    case bcStatus:
    case bcTargets:
    case bcAnchorTexts:
    case bcAttributes:
    case bcIPAddress:
    case bcServerLocation:
    case bcDomain:
    case bcSource: return TFilterKind::Text;
    }
    return TFilterKind::Text;
}

QList<int> ColumnOperators(int column)
{
    // Must precede the kind test, since ColumnKind answers Text for a column outside the grid and
    // would give it the text operators.
    if (!IsColumn(column))
        return {};
    if (ColumnKind(column) == TFilterKind::Text)
        return {foContaining, foExcluding, foEqual, foNotEqual};
    // The first operator is also what LoadFilterFile selects when a row has no stored condition,
    // so reordering the list changes that default.
    return {foEqual, foNotEqual, foLessThan, foLessOrEqual, foGreater, foGreaterOrEqual};
}

bool IsOperatorOffered(int column, int code) { return ColumnOperators(column).contains(code); }

QString FilterOperatorText(int code)
{
    switch (code) {
    case foContaining: return strSContaining;
    case foExcluding: return strSExcluding;
    case foEqual: return strSEqual;
    case foNotEqual: return strSNotEqual;
    case foLessThan: return strSLessThan;
    case foLessOrEqual: return strSLessOrEqual;
    case foGreater: return strSGreaterThan;
    case foGreaterOrEqual: return strSGreaterOrEqualThan;
    default: return QString();
    }
}

bool FilterAccepts(const TBackLinkFilter &filter, const TXMLUrlItem &item)
{
    // Starts from the value that leaves the first row's answer unchanged: true for AND, false for
    // OR.
    bool result = !filter.LogicOR;
    for (const TFilterRow &row : filter.Rows) {
        const std::optional<bool> truth = RowTruth(row, item);
        // Passing over differs from counting as met: under OR, a single row without an answer
        // leaves the result false, while a single row with an empty value makes it true for every
        // entry.
        if (!truth)
            continue;
        // For rows answering true and then false, AND goes true, true, false and rejects the
        // entry; OR goes false, true, true and accepts it.
        result = filter.LogicOR ? (result || *truth) : (result && *truth);
    }
    return result;
}

void SaveFilterFile(const QString &fileName, const TBackLinkFilter &filter)
{
    zb::TIniFile ini(fileName);
    // Built from nothing: rows of an older, longer filter must not survive in the file.
    ini.Clear();
    ini.WriteBool(kCommon, kLogic, filter.LogicOR);
    for (int i = 0; i < filter.Rows.size(); ++i) {
        const TFilterRow &row = filter.Rows[i];
        // An unselected row is written with its -1 and loads as -1 again.
        ini.WriteInteger(RowSection(i), kColumn, row.Column);
        ini.WriteInteger(RowSection(i), kCondition, row.Condition);
        ini.WriteString(RowSection(i), kValue, row.Value);
    }
    // Comes after the last row, so that the file replacing the old one holds the whole filter.
    ini.UpdateFile();
}

TBackLinkFilter LoadFilterFile(const QString &fileName, bool currentLogicOR)
{
    // Tells a missing file apart from one that exists but holds no rows, which loads as an empty
    // filter.
    if (!QFile::exists(fileName))
        throw zb::EIniFileError(QStringLiteral("Cannot read %1: no such file").arg(fileName));
    const zb::TIniFile ini(fileName);
    TBackLinkFilter filter;
    filter.LogicOR = ini.ReadBool(kCommon, kLogic, currentLogicOR);
    // Ends at the first missing number: with filter_0, filter_1 and filter_3 present, two rows are
    // loaded.
    for (int i = 0; ini.SectionExists(RowSection(i)); ++i) {
        // Tested only once a further section is known to exist, so exactly 1000 rows still load
        // and filter_1000 raises the error.
        if (i == kMaxFilterConditions)
            throw zb::EIniFileError(QStringLiteral("%1 holds more than %2 conditions").arg(fileName).arg(kMaxFilterConditions));
        TFilterRow row;
        row.Column = ini.ReadInteger(RowSection(i), kColumn, 0);
        if (!IsColumn(row.Column))
            row.Column = -1;
        // Empty for a column of -1; the default below is then -1 and no stored condition can be
        // valid, so both selections are cleared together.
        const QList<int> offered = ColumnOperators(row.Column);
        row.Condition = ini.ReadInteger(RowSection(i), kCondition, offered.value(0, -1));
        // A stored operator must suit the column's kind: "less than" on a text column becomes -1,
        // and FilterAccepts then counts the row as met.
        if (!offered.contains(row.Condition))
            row.Condition = -1;
        row.Value = ini.ReadString(RowSection(i), kValue);
        filter.Rows.append(row);
    }
    return filter;
}

} // namespace qvBackLinks
