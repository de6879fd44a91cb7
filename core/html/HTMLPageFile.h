#pragma once
// A page file's text for a reader that writes the page back: decoded in the character set the
// page carries or declares (DetectHTMLCharset's order), so that it shows as a browser shows
// it, and written back in that character set with its byte order mark, byte for byte where the
// text was not changed. A UTF-8 page's bytes that UTF-8 cannot read (a stray byte of another
// set) are each held in the text as a character of their own (TStrayBytes), which shows as
// U+FFFD, as in a browser, and is written back as the byte: it goes wherever the text takes it.
// Where that round trip would not give back the very bytes (bytes another character set has no
// character for, a character its encoder writes otherwise, a text the editor cannot hold), the
// reader is told: such a page is shown, never written as it was read.

#include "html/HTMLCharset.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

// The characters that stand for a UTF-8 page's stray bytes in its text: one private-use
// character for each byte value 0x80..0xFF, from a block of 128 that the page's own text holds
// none of, so that none of them is taken for a character of the page. Being characters, they
// go with the text through every edit, undo, cut and paste. Whatever shows them, or takes the
// text out of the program, shows U+FFFD, one for each byte.
class TStrayBytes {
public:
    // None: the text holds no stray byte.
    TStrayBytes() = default;
    // The first block that text holds no character of; none when it holds one of each.
    static TStrayBytes Unused(QStringView text);

    bool IsEmpty() const { return FFirst == 0; }
    bool Holds(QChar c) const { return FFirst != 0 && unsigned(c.unicode() - FFirst) < kBytes; }
    bool HoldsAny(QStringView text) const;
    QChar Character(uchar byte) const { return QChar(char16_t(FFirst + (byte - 0x80))); }
    char Byte(QChar c) const { return char(0x80 + (c.unicode() - FFirst)); }
    // text with each of these characters as U+FFFD; the same length, so that every place in it
    // is the place in text.
    QString Shown(QStringView text) const;
    // Text from outside the page with each of these characters as a numeric reference, which
    // shows it as that character, never as a byte.
    QString Referenced(QStringView text) const;
    // The characters for the bytes of `text` (held with these characters) once it takes in
    // `incoming`, text from outside that may hold private-use characters of its own: these while
    // incoming holds none of them, else a block that neither incoming nor the rest of text
    // holds a character of; none when every block is taken.
    TStrayBytes Besides(QStringView text, QStringView incoming) const;
    // text with each of these characters as the one of `to` for the same byte.
    QString MovedTo(QStringView text, const TStrayBytes &to) const;
    // The same byte's character in `to` of a character that stands for a stray byte in any block.
    static QChar MovedTo(QChar c, const TStrayBytes &to);
    // text without these characters.
    QString Without(QStringView text) const;
    // text with each stretch between these characters as `change` gives it, these as they are.
    QString Around(QStringView text, const std::function<QString(QStringView)> &change) const;
    bool operator==(const TStrayBytes &other) const = default;

private:
    static constexpr unsigned kBytes = 0x80;
    char16_t FFirst = 0; // the character of byte 0x80
};

// How a page file is read and written.
struct TPageEncoding {
    QByteArray Charset = "windows-1252"; // as Qt's converters name it
    bool ByteOrderMark = false;
    // Nothing tells the character set: the page declares none and its bytes are ASCII, which
    // every ASCII-based character set reads alike, so its server or the browser chooses one.
    bool Undetermined = false;
    // A UTF-8 file that holds bytes UTF-8 cannot read: the characters that stand for them in
    // its text. None otherwise.
    TStrayBytes Strays;
};

struct TPageFileText {
    QString Text;
    TPageEncoding Encoding;
    // Writing Text back in Encoding gives the very bytes read.
    bool Lossless = true;
};

// The page's text in its own character set; a page that declares none and is ASCII is read,
// and written, as Windows-1252, which holds every byte.
TPageFileText DecodePageFile(const QByteArray &bytes);
// The bytes as read in `charset`, whatever the page declares.
TPageFileText DecodePageFile(const QByteArray &bytes, const QByteArray &charset);

// The text's bytes in the encoding: each character of encoding.Strays as its byte, a U+FFFD
// (typed, pasted, or read as the character) as U+FFFD. *complete, when given, is false where
// the character set lacks a character of the text (its encoder wrote a substitute).
QByteArray EncodePageFile(QStringView text, const TPageEncoding &encoding, bool *complete = nullptr);

// The line break a line added to the page ends with, as its other lines end: its first one
// ("\r\n", "\r"), "\n" for a page of one line.
QString LineBreakOf(QStringView text);

// Whether the character set writes ASCII text as its ASCII bytes, as single- and multi-byte
// sets do and UTF-16 and UTF-32 do not.
bool IsASCIICompatible(const QByteArray &charset);

// What text typed into the page's source may hold as it is: what the character set the source
// declares reads back as written; where it declares none, what the page was read in, unless
// nothing told that (ASCII alone then: its server or the browser chooses how to read the rest).
TPageCharacters SourceCharacters(QStringView source, const TPageEncoding &encoding);
