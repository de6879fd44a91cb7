/*
 * Turns a page's bytes into lines and the lines back into bytes. Decoding fixes the encoding and
 * the characters generated text may hold, and encoding relies on both, so lines may be changed or
 * added in between without choosing a character set again.
 */
#include "qvPageLines.h"

namespace qvMetaTags {

QList<TPageLine> TPageLines::Split(const QString &text)
{
    QList<TPageLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // CR LF counts as one line end: in "a\r\nb" the CR at 1 gives a length of 2, i moves on to
        // the LF at 2 and the next line starts at 3.
        const qsizetype eolLength = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        lines.append({text.mid(start, i - start), text.mid(i, eolLength)});
        i += eolLength - 1;
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.mid(start), QString()});
    return lines;
}

TPageLines TPageLines::FromBytes(const QByteArray &bytes)
{
    TPageLines page;
    TPageFileText file = DecodePageFile(bytes);
    if (!file.Lossless) {
        if (!IsASCIICompatible(file.Encoding.Charset)) {
            page.FReadable = false;
            return page;
        }
        file = DecodePageFile(bytes, QByteArrayLiteral("windows-1252"));
    }
    page.FEncoding = file.Encoding;
    page.FCharacters = TPageCharacters(bytes, file.Encoding.Charset);
    page.Lines = Split(file.Text);
    return page;
}

QByteArray TPageLines::ToBytes() const
{
    // A generated private-use character is written as itself: the page's stray bytes take a
    // block that the generated text holds none of.
    QString page;
    // Both texts are gathered in full first, because the block for the stray bytes has to be
    // chosen against all lines before the first one is converted.
    QString generated;
    for (const TPageLine &line : Lines)
        (line.Generated ? generated : page) += line.Text;
    TPageEncoding encoding = FEncoding;
    if (const TStrayBytes room = FEncoding.Strays.Besides(page, generated); !room.IsEmpty())
        encoding.Strays = room;
    QString text;
    for (const TPageLine &line : Lines) {
        // Where every block is taken, a generated one goes in as a reference.
        text += line.Generated ? encoding.Strays.Referenced(FCharacters.Written(line.Text))
                               : FEncoding.Strays.MovedTo(line.Text, encoding.Strays);
        text += line.Eol;
    }
    return EncodePageFile(text, encoding);
}

QString JoinPageLines(const QList<TPageLine> &lines)
{
    QString text;
    for (const TPageLine &line : lines)
        text += line.Text + line.Eol;
    return text;
}

} // namespace qvMetaTags
