#pragma once
// An HTML file as lines that are written back byte for byte: each line keeps its own line end,
// and the text is decoded with the page's own character set (byte order mark, META charset,
// valid UTF-8, else the single-byte code page) only when that decoding gives back the very
// same bytes. A page whose declared character set would change bytes on the way back (invalid
// sequences) is read through the lossless single-byte code page instead.
// Lines marked Generated hold text that did not come from the page: a character the page may not
// hold as it is (TPageCharacters: one its declared character set reads otherwise, or outside
// ASCII when the page declares none in plain HTML) is written as a numeric character reference.

#include "html/HTMLCharset.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qvMetaTags {

struct TPageLine {
    QString Text;
    QString Eol;             // "\r\n", "\n", "\r", or "" for a last line without line end
    bool Generated = false;  // not from the page (see above)
};

class TPageLines {
public:
    // The file's bytes as lines.
    static TPageLines FromBytes(const QByteArray &bytes);
    // Lines of a text (split at CR LF, LF and CR; a final line end gives no empty line).
    static QList<TPageLine> Split(const QString &text);

    QList<TPageLine> Lines;

    QByteArray ToBytes() const;

private:
    QByteArray FCharset;            // "" = the single-byte code page
    bool FBom = false;              // the file started with a byte order mark (kept)
    TPageCharacters FCharacters;    // what generated text may hold as it is
};

// The lines' text and line ends as one string.
QString JoinPageLines(const QList<TPageLine> &lines);

} // namespace qvMetaTags
