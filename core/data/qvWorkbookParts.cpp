#include "data/qvWorkbookParts.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>

#include <stdexcept>

namespace qv {

TWorkbook::TWorkbook(const QString &fileName) : fileName_(fileName)
{
    QFile::remove(fileName);
    book_ = workbook_new(QFile::encodeName(fileName).constData());
    if (!book_)
        throw std::runtime_error(QStringLiteral("Cannot create \"%1\"").arg(fileName).toStdString());
}

TWorkbook::~TWorkbook()
{
    if (book_)
        workbook_close(book_);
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

QByteArray SheetName(const QString &title)
{
    QString name = title;
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char('_'));
    name = name.trimmed().left(31);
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

QByteArray WorkbookText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
        if (!nonCharacter)
            kept += pair ? text.mid(i, 2) : QString(text[i]);
        i += pair ? 1 : 0;
    }
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    kept.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    return kept.toUtf8();
}

void WriteCellText(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format)
{
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), WorkbookText(text).constData(), format);
}

void MergeCells(lxw_worksheet *sheet, int row, int firstCol, int lastCol, const QString &text, lxw_format *format)
{
    if (lastCol < firstCol)
        return;
    const QByteArray bytes = WorkbookText(text);
    if (lastCol == firstCol)
        worksheet_write_string(sheet, row, firstCol, bytes.constData(), format);
    else
        worksheet_merge_range(sheet, row, firstCol, row, lastCol, bytes.constData(), format);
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
