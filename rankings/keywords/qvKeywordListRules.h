#pragma once
// The rules of the keyword manager that need no window: which texts join a keyword list, how
// a text file of keywords is read, how a keyword is renamed, how the rows are shown and in
// which order they are sorted.

#include <QString>
#include <QStringList>

class TKeywordItem;
class TKeywordItems;

namespace qvKeywords {

// A text joins the list when it is not empty and no item has it (letter case
// ignored). The caller trims where its source asks for it. Returns the new item or nullptr.
TKeywordItem *AddKeywordToList(TKeywordItems &items, const QString &text);

// Files above this size are loaded only when the user confirms.
inline constexpr qint64 kKeywordFileAskSize = 102400;
// Lines longer than this refuse the whole file.
inline constexpr int kKeywordFileMaxLine = 100;

enum class TKeywordFileResult { Ok, Invalid, Empty, LinesTooLong };
// The lines of a keyword file once it passed the text test (no zero byte, mostly text in its
// first 512 bytes), has lines and none longer than kKeywordFileMaxLine characters. Raises
// std::runtime_error when the file cannot be read.
TKeywordFileResult ReadKeywordFile(const QString &fileName, QStringList &lines);

enum class TRenameResult { Unchanged, Exists, Renamed };
// Renames `item` of `items` to the text without the blanks at its ends (a no-break space
// stays): nothing for an empty text or the same text in another letter case; Exists when
// another item has it. A renamed keyword loses its figures that belong to the old text
// (results, KEI, top addresses) and keeps its dates; every item that had exactly the old text
// takes the new one.
TRenameResult RenameKeyword(TKeywordItems &items, TKeywordItem *item, const QString &newText);

// Columns of the keyword tree.
enum TKeywordColumn { kcKeyword, kcTopURLs, kcResults, kcKEI, kcUpdated, kcColumnCount };
// The cell of a keyword row; `topURLsFormat` is "%d URLs [%s]" and `never` the text for a
// keyword never analysed, both from the window's texts.
QString KeywordCellText(const TKeywordItem &item, int column, const QString &topURLsFormat, const QString &never);
// The cell of the top address row `index` (from 0) under `item`.
QString TopURLCellText(const TKeywordItem &item, int index, int column);

// Negative, zero or positive as `a` sorts before, with or after `b` by the column, ascending.
int CompareKeywordItems(const TKeywordItem &a, const TKeywordItem &b, int column);

} // namespace qvKeywords
