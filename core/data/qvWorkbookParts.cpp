#include "data/qvWorkbookParts.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {

QString WorkbookCellName(int row, int col)
{
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, lxw_row_t(row), lxw_col_t(col));
    return QString::fromLatin1(name);
}

bool IsAsciiHexDigit(QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); }

// "_xHHHH_" from p on: a spreadsheet reads those seven characters as the escape of one.
bool EscapeLikeAt(const QString &text, qsizetype p)
{
    if (p < 0 || text.size() - p < 7 || text[p] != u'_' || text[p + 1] != u'x' || text[p + 6] != u'_')
        return false;
    return std::all_of(text.begin() + p + 2, text.begin() + p + 6, IsAsciiHexDigit);
}

// text without the Unicode non-characters, which no XML may contain; stops once it holds
// more than limit UTF-16 units.
QString WithoutNonCharacters(const QString &text, qsizetype limit = std::numeric_limits<qsizetype>::max())
{
    QString kept;
    kept.reserve(std::min(text.size(), limit));
    for (qsizetype i = 0; i < text.size() && kept.size() <= limit; ++i) {
        char32_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
        if (!nonCharacter)
            kept += pair ? text.mid(i, 2) : QString(text[i]);
        i += pair ? 1 : 0;
    }
    return kept;
}

} // namespace

TWorkbook::TWorkbook(const QString &fileName) : fileName_(fileName)
{
    QFile::remove(fileName);
    book_ = workbook_new(QFile::encodeName(fileName).constData());
    if (!book_)
        throw std::runtime_error(QStringLiteral("Cannot create \"%1\"").arg(fileName).toStdString());
}

TWorkbook::~TWorkbook()
{
    if (!book_)
        return;
    workbook_close(book_);
    QFile::remove(fileName_);
}

void TWorkbook::Close()
{
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(QStringLiteral("Cannot save \"%1\": %2")
                                     .arg(fileName_, QString::fromUtf8(lxw_strerror(error)))
                                     .toStdString());
}

lxw_worksheet *TWorkbook::AddSheet(const QString &title)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book_, SheetName(title).constData());
    if (!sheet)
        throw std::runtime_error(QStringLiteral("Cannot add the worksheet \"%1\" to \"%2\"").arg(title, fileName_).toStdString());
    return sheet;
}

void TWorkbook::Check(lxw_error error, int row, int col) const
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(QStringLiteral("Cannot write cell %1 of \"%2\": %3")
                                     .arg(WorkbookCellName(row, col), fileName_, QString::fromUtf8(lxw_strerror(error)))
                                     .toStdString());
}

QByteArray TWorkbook::CellText(int row, int col, const QString &text)
{
    TWorkbookText cell = WorkbookText(text);
    if (cell.Cut)
        cutCells_.append({row, col});
    return cell.Utf8;
}

QStringList TWorkbook::CutCells() const
{
    QList<std::pair<int, int>> cells = cutCells_;
    std::sort(cells.begin(), cells.end());
    QStringList names;
    for (const auto &[row, col] : cells)
        names << WorkbookCellName(row, col);
    return names;
}

void TWorkbook::WriteText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format)
{
    Check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), CellText(row, col, text).constData(), format),
          row, col);
}

void TWorkbook::WriteNumber(lxw_worksheet *sheet, int row, int col, double value, lxw_format *format)
{
    Check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), value, format), row, col);
}

void TWorkbook::MergeCells(lxw_worksheet *sheet, int row, int firstCol, int lastCol, const QString &text,
                           lxw_format *format)
{
    if (lastCol < firstCol)
        return;
    if (lastCol == firstCol) {
        WriteText(sheet, row, firstCol, text, format);
        return;
    }
    // The library merges even a text it refuses, without a word: the cut comes first.
    Check(worksheet_merge_range(sheet, lxw_row_t(row), lxw_col_t(firstCol), lxw_row_t(row), lxw_col_t(lastCol),
                                CellText(row, firstCol, text).constData(), format),
          row, firstCol);
}

QByteArray SheetName(const QString &title)
{
    QString name = WithoutNonCharacters(title);
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    name = name.trimmed();
    // 31 characters as a spreadsheet counts them, never half a surrogate pair.
    if (name.size() > 31)
        name.truncate(name[30].isHighSurrogate() ? 30 : 31);
    // A name that starts or ends with an apostrophe is refused (libxlsxwriter gives no sheet).
    static const QRegularExpression apostrophesAtEnds(QStringLiteral("^[\\s']+|[\\s']+$"));
    name.remove(apostrophesAtEnds);
    return (name.isEmpty() ? QStringLiteral("Sheet1") : name).toUtf8();
}

lxw_format *AddTableFormat(lxw_workbook *book, bool bold, bool italic, std::optional<lxw_color_t> shade)
{
    lxw_format *format = workbook_add_format(book);
    format_set_font_size(format, 8);
    format_set_align(format, LXW_ALIGN_LEFT);
    format_set_border(format, LXW_BORDER_THIN);
    if (bold)
        format_set_bold(format);
    if (italic)
        format_set_italic(format);
    if (shade) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, *shade);
    }
    return format;
}

lxw_format *AddTitleFormat(lxw_workbook *book)
{
    lxw_format *format = workbook_add_format(book);
    format_set_font_size(format, 10);
    format_set_bold(format);
    return format;
}

TWorkbookText WorkbookText(const QString &text)
{
    // More than a cell holds is enough to know the text is cut.
    QString kept = WithoutNonCharacters(text, kWorkbookCellChars + 1);
    // Cut where either count would pass the limit: the spreadsheet's (UTF-16 units of the text
    // it shows) or the library's (code points of the escaped text, where an escaped "_" takes
    // seven), never between the two halves of a surrogate pair.
    qsizetype units = 0;
    qsizetype points = 0;
    qsizetype end = 0;
    while (end < kept.size()) {
        const qsizetype width = kept[end].isHighSurrogate() && end + 1 < kept.size() && kept[end + 1].isLowSurrogate() ? 2 : 1;
        // The closing "_" of an escape-like run brings in the escape of its opening "_".
        const qsizetype escapePoints = EscapeLikeAt(kept, end - 6) ? 6 : 0;
        if (units + width > kWorkbookCellChars || points + 1 + escapePoints > kWorkbookCellChars)
            break;
        units += width;
        points += 1 + escapePoints;
        end += width;
    }
    const bool cut = end < kept.size();
    kept.truncate(end);
    // Every "_" that opens such a run, overlapping runs too: in "_x0041_x0042_" both do.
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    kept.replace(escapeLike, QStringLiteral("_x005F_"));
    return {kept.toUtf8(), cut};
}

bool InsertLogo(lxw_worksheet *sheet, const QString &logoFile)
{
    if (logoFile.isEmpty())
        return false;
    const QSize size = QImageReader(logoFile).size();
    if (!size.isValid() || worksheet_insert_image(sheet, 0, 1, QFile::encodeName(logoFile).constData()) != LXW_NO_ERROR)
        return false;
    worksheet_set_row_pixels(sheet, 0, size.height(), nullptr);
    return true;
}

} // namespace qv
