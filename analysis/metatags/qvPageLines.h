#pragma once
// An HTML file as lines that are written back byte for byte: each line keeps its own line end,
// and the text is read in the page's own character set (HTMLPageFile: byte order mark, META
// charset, XML declaration, valid UTF-8, else the single-byte code page) and written back in
// it. A page that this would not give back byte for byte (invalid sequences) is read through
// the lossless single-byte code page instead, where that writes ASCII as ASCII; one in UTF-16
// or UTF-32 is not read at all.
// Lines marked Generated hold text that did not come from the page: a character the page may not
// hold as it is (TPageCharacters: one its declared character set reads otherwise, or outside
// ASCII when the page declares none in plain HTML) is written as a numeric character reference.

#include "html/HTMLPageFile.h"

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

    // False for a page that cannot be read so that its bytes are written back (it has no lines).
    bool IsReadable() const { return FReadable; }
    QByteArray ToBytes() const;
    // Text of the lines as it shows: a stray byte of a UTF-8 page as U+FFFD.
    QString Shown(const QString &text) const { return FEncoding.Strays.Shown(text); }

private:
    TPageEncoding FEncoding;
    bool FReadable = true;
    TPageCharacters FCharacters;    // what generated text may hold as it is
};

// The lines' text and line ends as one string.
QString JoinPageLines(const QList<TPageLine> &lines);

} // namespace qvMetaTags
