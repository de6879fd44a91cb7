#pragma once
// Pieces every workbook export shares: a workbook that is always closed, the sheet name rule,
// merged cells and the report logo in B1. Built on libxlsxwriter.

#include <QString>

#include <xlsxwriter.h>

#include <optional>

namespace qv {

// Owns the workbook so every exit path closes it; Close reports a failed save.
class TWorkbook {
public:
    // Replaces fileName; raises std::runtime_error when the workbook cannot be created.
    explicit TWorkbook(const QString &fileName);
    ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    lxw_workbook *Book() const { return book_; }
    void Close();

private:
    QString fileName_;
    lxw_workbook *book_; // owned; null once closed
};

// A cell text as the workbook's XML must hold it, in UTF-8: without the Unicode non-characters
// (U+FFFE, U+FFFF, U+FDD0 to U+FDEF and their kin in every plane), which no XML may contain,
// and with a literal "_xHHHH_" written "_x005F_xHHHH_", so that a spreadsheet does not read it
// as the escape of another character.
QByteArray WorkbookText(const QString &text);
// worksheet_write_string with WorkbookText.
void WriteCellText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format);

// A worksheet name the format accepts: no []:*?/\, at most 31 characters, never empty.
QByteArray SheetName(const QString &title);
// 8 pt, left-aligned, thin borders in the automatic colour: the cells of a table block,
// shaded when a colour is given.
lxw_format *AddTableFormat(lxw_workbook *book, bool bold, bool italic = false, std::optional<lxw_color_t> shade = {});
// 10 pt bold: the title above a table.
lxw_format *AddTitleFormat(lxw_workbook *book);
// Writes text over row's columns firstCol..lastCol (one cell: no merge; none: nothing).
void MergeCells(lxw_worksheet *sheet, int row, int firstCol, int lastCol, const QString &text, lxw_format *format);
// Inserts the logo picture at B1 and gives row 1 its height; false when there is no readable
// picture (the sheet then stays without one).
bool InsertLogo(lxw_worksheet *sheet, const QString &logoFile);

} // namespace qv
