#pragma once
// The back-link list's filter without a window: the conditions (a grid column, an operator, a
// value), joined all by AND or all by OR, the predicate the engine's tree loading asks for
// every entry, and the ".filter" file that stores them.
//
// Each column compares one stored value of the entry (not always the text the grid shows):
// the stored targets and anchor texts with their U+0001 separators, the country code rather
// than the country's name, the page rank not truncated. Text compares ignore letter case by
// the user's locale; numbers and dates are read in the user's locale format.
//
// Deliberate deviations: a condition whose column or operator the row cannot offer (a damaged
// or hand-edited file) is left unselected and lets every entry pass, instead of an undefined
// row; the file is written to a temporary file that then replaces the old one, so a failed
// save keeps the old filter.

#include "engines/qvSiteMapTypes.h"

#include <QList>
#include <QString>

namespace qvBackLinks {

enum class TFilterKind { Text, Integer, Real, Date };

// The kind of value a grid column compares; Text for a column outside the grid.
TFilterKind ColumnKind(int column);
// The operator codes a column offers, in display order: 0-3 for text columns, 2-7 for the
// others; none for a column outside the grid.
QList<int> ColumnOperators(int column);
bool IsOperatorOffered(int column, int code);
// "Containing", "Excluding", "Equal", ... from the program's shared texts.
QString FilterOperatorText(int code);

// One condition. Column and Condition are -1 when the row has no selection.
struct TFilterRow {
    int Column = 0;
    int Condition = 0;
    QString Value;
    bool operator==(const TFilterRow &) const = default;
};

struct TBackLinkFilter {
    bool LogicOR = false;
    QList<TFilterRow> Rows;
    bool operator==(const TBackLinkFilter &) const = default;
};

// Whether the entry meets the filter: an empty value, or a row without a selection, counts as
// met; a row whose operator its column kind lacks is passed over. Without rows, AND lets every
// entry pass and OR none.
bool FilterAccepts(const TBackLinkFilter &filter, const qvSiteMapTypes::TXMLUrlItem &item);

// The most conditions a filter file may hold: each is a row of the filter panel and is asked
// for every back link, so a file of 200,000 of them held the window for minutes.
inline constexpr int kMaxFilterConditions = 1000;

// Raise zb::EIniFileError when the file cannot be written or read.
void SaveFilterFile(const QString &fileName, const TBackLinkFilter &filter);
// Rows are read while a section "filter_<i>" exists; a missing logic keeps currentLogicOR, a
// missing column or condition the new row's first entry (column 0, its first operator). A file
// of more than kMaxFilterConditions rows is refused with zb::EIniFileError.
TBackLinkFilter LoadFilterFile(const QString &fileName, bool currentLogicOR);

} // namespace qvBackLinks
