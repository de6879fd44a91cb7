#include "data/qvRtfWriter.h"

#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <stdexcept>

namespace qv {
namespace {

constexpr int kPageWidthTwips = 11906;   // A4
constexpr int kPageHeightTwips = 16838;
constexpr int kMarginTwips = 850;        // 1.5 cm
// 11906 - 2 * 850 = 10206 twips; AddTableRow shrinks wider tables to this.
constexpr int kTextWidthTwips = kPageWidthTwips - 2 * kMarginTwips;
constexpr int kTwipsPerChar = 120;       // about one digit of an 8 pt font
constexpr int kTwipsPerPixel = 15;       // at 96 pixels per inch

QByteArray AlignCode(TRtfWriter::TAlign align)
{
    switch (align) {
    case TRtfWriter::TAlign::Left: return "\\ql";
    case TRtfWriter::TAlign::Right: return "\\qr";
    case TRtfWriter::TAlign::Center: return "\\qc";
    }
    return "\\ql";
}

} // namespace

QByteArray TRtfWriter::Escape(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            // Dropped so that "\r\n" gives one line break, not two.
            continue;
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

void TRtfWriter::AddParagraph(const QString &text, int fontSizePt, bool bold, TAlign align)
{
    // \pard resets the paragraph, so text after a table does not stay inside it. \fs counts half
    // points: 10 pt is \fs20.
    m_body += "\\pard" + AlignCode(align) + "\\fs" + QByteArray::number(fontSizePt * 2) + (bold ? "\\b " : "\\b0 ")
              + Escape(text) + "\\b0\\par\n";
}

bool TRtfWriter::AddPicture(const QString &fileName)
{
    QImageReader reader(fileName);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    QByteArray blip;
    if (format == "png")
        blip = "\\pngblip";
    else if (format == "jpeg" || format == "jpg")
        blip = "\\jpegblip";
    // Nothing has been appended yet, so a refused file leaves the document as it was.
    if (blip.isEmpty() || !size.isValid())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The goal size is in twips: 200 pixels give 3000. The line break ends the last control word,
    // so the hex digits that follow are not read as part of its number.
    m_body += "\\pard\\ql{\\pict" + blip + "\\picw" + QByteArray::number(size.width()) + "\\pich"
              + QByteArray::number(size.height()) + "\\picwgoal" + QByteArray::number(size.width() * kTwipsPerPixel)
              + "\\pichgoal" + QByteArray::number(size.height() * kTwipsPerPixel) + '\n' + file.readAll().toHex()
              + "}\\par\n";
    return true;
}

void TRtfWriter::AddTableRow(const QStringList &cells, const QList<int> &widths, int fontSizePt, TRtfCellStyle style)
{
    int total = 0;
    for (int w : widths)
        total += std::max(1, w) * kTwipsPerChar;
    // Widths of 60 and 40 characters make 12000 twips, so fit is 10206 / 12000 = 0.8505 and the
    // cells end at 6123 and 10205.
    const double fit = total > kTextWidthTwips ? double(kTextWidthTwips) / total : 1.0;
    QByteArray row = "\\trowd\\trgaph60\\trleft0\n";
    int right = 0;
    for (int i = 0; i < cells.size(); ++i) {
        // \cellx wants the right edge of the cell, not its width, so the widths add up. A cell
        // without a width counts as 10 characters.
        right += int(std::max(1, widths.value(i, 10)) * kTwipsPerChar * fit);
        row += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        if (style.Shaded)
            row += "\\clcbpat2";
        row += "\\cellx" + QByteArray::number(right) + '\n';
    }
    row += "\\pard\\intbl\\ql\\fs" + QByteArray::number(fontSizePt * 2) + (style.Bold ? "\\b" : "\\b0")
           + (style.Italic ? "\\i " : "\\i0 ");
    for (const QString &cell : cells)
        row += Escape(cell) + "\\cell ";
    row += "\\b0\\i0\\row\n";
    m_body += row;
}

QByteArray TRtfWriter::Document() const
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss Arial;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue204;}\n"
           "\\paperw" + QByteArray::number(kPageWidthTwips) + "\\paperh" + QByteArray::number(kPageHeightTwips)
           + "\\margl" + QByteArray::number(kMarginTwips) + "\\margr" + QByteArray::number(kMarginTwips)
           + "\\margt" + QByteArray::number(kMarginTwips) + "\\margb" + QByteArray::number(kMarginTwips) + "\\f0\n"
           + m_body + "}\n";
}

void TRtfWriter::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    const QByteArray bytes = Document();
    // QSaveFile replaces the target only in commit, so a failed open or a short write leaves an
    // existing file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
}

} // namespace qv
