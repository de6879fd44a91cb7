#pragma once
// A small RTF writer for the word-processor exports: paragraphs, a picture and tables
// with borders. Text is written as RTF escapes (\uN for anything beyond ASCII), so the
// document opens the same in every code page.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

struct TRtfCellStyle { bool Bold = false; bool Italic = false; bool Shaded = false; };

class TRtfWriter {
public:
    enum class TAlign { Left, Right, Center };

    void AddParagraph(const QString &text, int fontSizePt = 10, bool bold = false, TAlign align = TAlign::Left);
    // Embeds a PNG or JPEG file; false when the file is neither.
    bool AddPicture(const QString &fileName);
    // Column widths in characters; the table is scaled to the text width when wider.
    void AddTableRow(const QStringList &cells, const QList<int> &widths, int fontSizePt, TRtfCellStyle style = {});
    QByteArray Document() const;
    void SaveToFile(const QString &fileName) const; // raises std::runtime_error

    static QByteArray Escape(const QString &text);

private:
    QByteArray m_body;
};

} // namespace qv
