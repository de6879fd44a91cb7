#include "qvDuplicateFinderExport.h"

#include "data/qvWorkbookParts.h"
#include "web/qvUtilsText.h"

#include <limits>

namespace qvDuplicateFinder {
namespace {

constexpr int kFirstGridRow = 4;  // row 5: the grid starts at B5
constexpr int kFirstGridColumn = 1; // column B
constexpr int kMaxColumnWidth = 20; // characters, for grid columns of any real width
constexpr int kNarrowGridColumn = 20; // pixels: narrower grid columns keep their fitted width

// The header above the grid: logo at B1 beside the report header, the title in B3.
void WriteHeader(qv::TWorkbook &wb, lxw_worksheet *sheet, const QString &title,
                 const qv::TExportDecoration &decoration)
{
    lxw_workbook *book = wb.Book();
    lxw_format *left = workbook_add_format(book);
    format_set_align(left, LXW_ALIGN_LEFT);
    lxw_format *right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);
    lxw_format *titleFormat = qv::AddTitleFormat(book);

    qv::InsertLogo(sheet, decoration.LogoFile);
    wb.MergeCells(sheet, 0, 1, 2, QString(), left);
    wb.MergeCells(sheet, 0, 3, 5, HTMLToPCData(decoration.HeaderHtml), right);
    wb.MergeCells(sheet, 2, 1, 5, title, titleFormat);
}

} // namespace

QStringList WriteGridWorkbook(const QString &fileName, const QString &title, const QList<QStringList> &rows,
                              const QList<int> &columnWidths, const qv::TExportDecoration &decoration)
{
    qv::TWorkbook wb(fileName);
    lxw_workbook *book = wb.Book();
    lxw_worksheet *sheet = wb.AddSheet(title);
    worksheet_set_selection(sheet, 0, 1, 0, 1);
    WriteHeader(wb, sheet, title, decoration);

    // Transposed: grid row r becomes worksheet column B + r, grid column c worksheet row 5 + c.
    // Every cell of the rectangle is written so the borders close even round ragged rows.
    qsizetype gridColumns = 0;
    for (const QStringList &cells : rows)
        gridColumns = std::max(gridColumns, cells.size());
    lxw_format *headerFormat = qv::AddTableFormat(book, true);
    lxw_format *cellFormat = qv::AddTableFormat(book, false);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < gridColumns; ++c)
            wb.WriteText(sheet, kFirstGridRow + c, kFirstGridColumn + r, rows[r].value(c),
                         c == 0 ? headerFormat : cellFormat);

    // The grid is square, so grid column r stands beside worksheet column B + r.
    for (int r = 0; r < rows.size(); ++r) {
        const int width = columnWidths.value(r) > kNarrowGridColumn
                              ? kMaxColumnWidth
                              : qv::FittedColumnWidth(rows[r], std::numeric_limits<int>::max());
        worksheet_set_column(sheet, lxw_col_t(kFirstGridColumn + r), lxw_col_t(kFirstGridColumn + r), width, nullptr);
    }
    wb.Close();
    return wb.CutCells();
}

} // namespace qvDuplicateFinder
