#pragma once
// Pieces every workbook export shares: a workbook that is always closed and whose cells are
// written by one rule, the sheet name rule and the report logo in B1. Built on libxlsxwriter.

#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <optional>
#include <utility>

namespace qv {

// The most text a workbook cell holds: 32,767 characters as a spreadsheet counts them (UTF-16
// units). libxlsxwriter refuses a longer text, counting code points.
constexpr qsizetype kWorkbookCellChars = 32767;

// Owns the workbook so every exit path closes it; Close reports a failed save. The cell writers
// write a text longer than a cell holds cut to kWorkbookCellChars and note its cell; a cell the
// library still refuses raises std::runtime_error.
class TWorkbook {
public:
    // Replaces fileName; raises std::runtime_error when the workbook cannot be created.
    explicit TWorkbook(const QString &fileName);
    // A workbook given up before Close (a failed export) leaves no file behind.
    ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    lxw_workbook *Book() const { return book_; }
    // The worksheet named by SheetName(title).
    lxw_worksheet *AddSheet(const QString &title);
    void WriteText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format);
    void WriteNumber(lxw_worksheet *sheet, int row, int col, double value, lxw_format *format);
    // Writes text over row's columns firstCol..lastCol (one cell: no merge; none: nothing).
    void MergeCells(lxw_worksheet *sheet, int row, int firstCol, int lastCol, const QString &text, lxw_format *format);
    void Close();
    // The cells written cut, by name ("B7"), row by row.
    QStringList CutCells() const;

private:
    // The cell's text by WorkbookText, the cell noted when it is cut.
    QByteArray CellText(int row, int col, const QString &text);
    void Check(lxw_error error, int row, int col) const;

    QString fileName_;
    lxw_workbook *book_; // owned; null once closed
    QList<std::pair<int, int>> cutCells_; // row, column
};

// A cell text as the workbook's XML must hold it, in UTF-8: without the Unicode non-characters
// (U+FFFE, U+FFFF, U+FDD0 to U+FDEF and their kin in every plane), which no XML may contain,
// with the "_" of a literal "_xHHHH_" written "_x005F_", so that a spreadsheet does not read it
// as the escape of another character, and cut to what a cell holds.
struct TWorkbookText {
    QByteArray Utf8;
    bool Cut = false; // the text lost its end to the cell's limit
};
TWorkbookText WorkbookText(const QString &text);

// A worksheet name the format accepts: no []:*?/\ or control characters, at most 31 characters,
// no apostrophe at either end, never empty.
QByteArray SheetName(const QString &title);
// 8 pt, left-aligned, thin borders in the automatic colour: the cells of a table block,
// shaded when a colour is given.
lxw_format *AddTableFormat(lxw_workbook *book, bool bold, bool italic = false, std::optional<lxw_color_t> shade = {});
// 10 pt bold: the title above a table.
lxw_format *AddTitleFormat(lxw_workbook *book);
// Inserts the logo picture at B1 and gives row 1 its height; false when there is no readable
// picture (the sheet then stays without one).
bool InsertLogo(lxw_worksheet *sheet, const QString &logoFile);

} // namespace qv
