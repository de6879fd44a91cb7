#pragma once
// A page file's text for a reader that writes the page back: decoded in the character set the
// page carries or declares (DetectHTMLCharset's order), so that it shows as a browser shows
// it, and written back in that character set with its byte order mark, byte for byte where the
// text was not changed. A UTF-8 page's bytes that UTF-8 cannot read (a stray byte of another
// set) show as U+FFFD, as in a browser, and are written back as they stood. Where that round
// trip would not give back the very bytes (bytes another character set has no character for, a
// character its encoder writes otherwise, a text the editor cannot hold), the reader is told:
// such a page is shown, never written as it was read.

#include "html/HTMLCharset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// How a page file is read and written.
struct TPageEncoding {
    QByteArray Charset = "windows-1252"; // as Qt's converters name it
    bool ByteOrderMark = false;
    // Nothing tells the character set: the page declares none and its bytes are ASCII, which
    // every ASCII-based character set reads alike, so its server or the browser chooses one.
    bool Undetermined = false;
    // A UTF-8 file that holds bytes UTF-8 cannot read: for each U+FFFD of ReplacedIn, in order,
    // the bytes it stands for (EF BF BD where the file held the character itself). Empty
    // otherwise.
    QList<QByteArray> Replaced;
    QString ReplacedIn; // the text as read, or as last written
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

// The text's bytes in the encoding. *complete, when given, is false where the character set
// lacks a character of the text (its encoder wrote a substitute).
// A U+FFFD that stands where one of encoding.Replaced stood is written as those bytes. In the
// stretches the text shares with ReplacedIn at its start and at its end, each U+FFFD is the one
// it was. In the changed stretch between, they are taken in order while it holds as many as
// before; else each is matched to the next one before that has the same eight characters on
// one side, and one that matches none (a U+FFFD typed or pasted) is written as the character.
// What a deleted U+FFFD stood for goes with it.
QByteArray EncodePageFile(QStringView text, const TPageEncoding &encoding, bool *complete = nullptr);

// The encoding after its page was written as `bytes`: the U+FFFD it holds now stand for what
// those bytes hold.
TPageEncoding WrittenPageEncoding(const TPageEncoding &encoding, const QByteArray &bytes);

// Whether the character set writes ASCII text as its ASCII bytes, as single- and multi-byte
// sets do and UTF-16 and UTF-32 do not.
bool IsASCIICompatible(const QByteArray &charset);

// What text typed into the page's source may hold as it is: what the character set the source
// declares reads back as written; where it declares none, what the page was read in, unless
// nothing told that (ASCII alone then: its server or the browser chooses how to read the rest).
TPageCharacters SourceCharacters(QStringView source, const TPageEncoding &encoding);
