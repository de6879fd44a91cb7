/*
 * Finds the encoding of an HTML page's bytes, decodes them, and tells which characters survive
 * being written to a page and read back. Detection goes through a byte order mark, the content
 * type, the page's own declaration and a UTF-8 check, with windows-1252 as the last resort.
 * DecodeHTML builds on that order and reuses the text the UTF-8 check has already decoded.
 * TPageCharacters keeps one encoding for writing and one for reading, and replaces characters that
 * fail the round trip with numeric references.
 */
#include "html/HTMLCharset.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

// "/" and ">" count as ends so that an unquoted value in "<meta charset=utf-8/>" gives "utf-8".
bool IsCharsetValueEnd(char c)
{
    return c == '"' || c == '\'' || c == ';' || c == ',' || c == '>' || c == ' ' || c == '\t'
        || c == '\r' || c == '\n' || c == '/';
}

// The value after "charset" at `from` in lower-cased text: blanks, "=", an optional quote,
// then everything up to a quote, blank, ";" or the end of the tag.
QByteArray CharsetValue(QByteArrayView text, qsizetype from)
{
    qsizetype i = from;
    const auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
    };
    skipBlanks();
    if (i >= text.size() || text[i] != '=')
        return {};
    ++i;
    skipBlanks();
    // The opening quote is skipped but not remembered: either kind of quote ends the value, and a
    // value without an end runs to the end of the text.
    if (i < text.size() && (text[i] == '"' || text[i] == '\''))
        ++i;
    const qsizetype begin = i;
    while (i < text.size() && !IsCharsetValueEnd(text[i]))
        ++i;
    return text.sliced(begin, i - begin).toByteArray();
}

} // namespace

QByteArray CharsetFromContentType(QByteArrayView contentType)
{
    const QByteArray lower = contentType.toByteArray().toLower();
    const qsizetype at = lower.indexOf("charset");
    // 7 steps over "charset" itself. Only its first occurrence is tried: "text/html;
    // Charset=UTF-8" gives "utf-8".
    return at < 0 ? QByteArray() : CharsetValue(lower, at + 7);
}

QByteArray CharsetFromXMLDeclaration(QByteArrayView bytes)
{
    // The declaration must start at the very first byte and in lower case; a blank or a byte order
    // mark before it gives an empty result.
    if (!bytes.startsWith("<?xml"))
        return {};
    const QByteArray head = bytes.first(std::min(bytes.size(), kCharsetScanBytes)).toByteArray().toLower();
    const qsizetype end = head.indexOf("?>");
    const qsizetype at = head.indexOf("encoding");
    // end < at also covers a missing "?>", where end is -1. Cutting the text at end keeps the
    // value inside the declaration; 8 is the length of "encoding".
    return at < 0 || end < at ? QByteArray() : CharsetValue(QByteArrayView(head).first(end), at + 8);
}

// Decodes byte by byte instead of leaving errors to Qt, so that stood can receive the source bytes
// behind each U+FFFD, in the order they appear in the text.
QString DecodeUTF8(QByteArrayView bytes, QList<QByteArray> *stood)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype valid = 0; // start of the stretch not yet decoded
    const auto flushValid = [&](qsizetype end) {
        text += QString::fromUtf8(bytes.sliced(valid, end - valid));
    };
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar lead = uchar(bytes[i]);
        qsizetype needed = 0;
        // Bounds of the second byte only; later ones span 80 to BF. The narrower ranges below shut
        // out overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        uchar lower = 0x80, upper = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            lower = lead == 0xE0 ? 0xA0 : 0x80;
            upper = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            lower = lead == 0xF0 ? 0x90 : 0x80;
            upper = lead == 0xF4 ? 0x8F : 0xBF;
        }
        qsizetype end = i + 1;
        bool whole = needed > 0;
        // On a failure end stays at the offending byte, which is then scanned again as a lead. E2
        // 82 41 gives one U+FFFD for E2 82 and then "A"; ED A0 80 gives three.
        for (qsizetype k = 0; whole && k < needed; ++k, ++end) {
            const uchar b = end < n ? uchar(bytes[end]) : 0;
            if (end >= n || b < (k == 0 ? lower : 0x80) || b > (k == 0 ? upper : 0xBF))
                whole = false;
            if (!whole)
                break;
        }
        if (whole) {
            // A U+FFFD really present in the page is noted too, or the entries would no longer
            // line up with the U+FFFD characters in the text.
            if (stood && lead == 0xEF && uchar(bytes[i + 1]) == 0xBF && uchar(bytes[i + 2]) == 0xBD)
                stood->append(bytes.sliced(i, 3).toByteArray());
            i = end;
            continue;
        }
        // The longest start of a sequence (or the one byte) that is no UTF-8: one U+FFFD.
        flushValid(i);
        text += QChar(QChar::ReplacementCharacter);
        if (stood)
            stood->append(bytes.sliced(i, end - i).toByteArray());
        i = end;
        valid = i;
    }
    flushValid(n);
    return text;
}

namespace {

// Whether the bytes are UTF-8; *text, when given, receives them decoded.
bool DecodesAsUTF8(QByteArrayView bytes, QString *text = nullptr)
{
    // Stateless makes a sequence broken off at the end of the bytes an error, rather than a
    // remainder kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is taken.
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    if (text)
        *text = std::move(decoded);
    return true;
}

// The charset name; when that rests on the UTF-8 check, *utf8Text receives the decoded text.
QByteArray Detect(QByteArrayView bytes, QByteArrayView contentType, QString *utf8Text)
{
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return QStringConverter::nameForEncoding(*bom);
    // An empty label here hands the question on to the page's own declaration.
    QByteArray label = DecodableEncodingOfLabel(CharsetFromContentType(contentType));
    if (label.isEmpty())
        label = DeclaredHTMLCharset(bytes);
    if (!label.isEmpty())
        return label;
    // Plain ASCII passes as UTF-8. "caf" followed by the lone byte E9 does not, so it becomes
    // windows-1252.
    return DecodesAsUTF8(bytes, utf8Text) ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("windows-1252");
}

} // namespace

QByteArray DeclaredHTMLCharset(QByteArrayView bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return QStringConverter::nameForEncoding(*bom);
    // A charset from the meta scan wins over the XML declaration; the result is empty when neither
    // names one.
    const QByteArray meta = CharsetFromMeta(bytes);
    return meta.isEmpty() ? EncodingNamedInPage(CharsetFromXMLDeclaration(bytes)) : meta;
}

QByteArray DetectHTMLCharset(QByteArrayView bytes, QByteArrayView contentType)
{
    return Detect(bytes, contentType, nullptr);
}

QString DecodeHTML(const QByteArray &bytes, QByteArrayView contentType, QByteArray *charset)
{
    QString utf8Text;
    const QByteArray name = Detect(bytes, contentType, &utf8Text);
    if (charset)
        *charset = name;
    // utf8Text is filled only when the UTF-8 check decided, which saves decoding the page twice.
    if (!utf8Text.isNull() || bytes.isEmpty())
        return utf8Text;
    if (name == "UTF-8") {
        // The three bytes of the mark are skipped so that it doesn't become a character of the
        // text.
        const bool mark = bytes.startsWith("\xEF\xBB\xBF");
        return DecodeUTF8(QByteArrayView(bytes).sliced(mark ? 3 : 0));
    }
    QStringDecoder decoder(name.constData());
    return decoder.decode(bytes);
}

bool IsPlainASCII(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

TPageCharacters::TPageCharacters(QByteArrayView bytes, const QByteArray &writing)
    : FEvery(false), FWriting(writing), FReading(DeclaredHTMLCharset(bytes))
{
    // FReading stays empty for an undeclared page that is plain ASCII or not valid UTF-8; Holds
    // then accepts ASCII alone.
    if (FReading.isEmpty() && !IsPlainASCII(bytes) && DecodesAsUTF8(bytes))
        FReading = "UTF-8";
}

TPageCharacters TPageCharacters::Of(const QByteArray &charset)
{
    TPageCharacters characters = Undeclared(charset);
    characters.FReading = charset;
    return characters;
}

TPageCharacters TPageCharacters::Undeclared(const QByteArray &writing)
{
    TPageCharacters characters;
    characters.FEvery = false;
    characters.FWriting = writing;
    return characters;
}

// Writes the character in FWriting, reads the bytes back in FReading and compares. U+00E9 written
// as windows-1252 is the byte E9, which fails when read as UTF-8, so the answer is false.
bool TPageCharacters::Holds(char32_t c) const
{
    if (FEvery || c < 0x80)
        return true;
    if (FReading.isEmpty())
        return false;
    const QString character = QString::fromUcs4(&c, 1);
    QStringEncoder encoder(FWriting.constData(), QStringConverter::Flag::Stateless);
    // Storing the result runs the conversion, so hasError has to be asked after this line.
    const QByteArray bytes = encoder.encode(character);
    if (!encoder.isValid() || encoder.hasError())
        return false;
    QStringDecoder decoder(FReading.constData(), QStringConverter::Flag::Stateless);
    const QString read = decoder.decode(bytes);
    return decoder.isValid() && !decoder.hasError() && read == character;
}

QList<char32_t> TPageCharacters::Lacking(QStringView text) const
{
    QList<char32_t> lacking;
    if (FEvery)
        return lacking;
    // Most texts lack nothing: one round trip of the whole text tells, where the file is read as
    // it is written.
    if (!FReading.isEmpty() && FReading == FWriting) {
        QStringEncoder encoder(FWriting.constData(), QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(text);
        QStringDecoder decoder(FReading.constData(), QStringConverter::Flag::Stateless);
        // The comparison takes the decoder's result, so it must stand before decoder.hasError().
        if (encoder.isValid() && !encoder.hasError() && QString(decoder.decode(bytes)) == text && !decoder.hasError())
            return lacking;
    }
    // Goes by code points, so a surrogate pair counts as one character; each lacking one is listed
    // once, in order of first appearance.
    for (const char32_t c : text.toUcs4())
        if (!Holds(c) && !lacking.contains(c))
            lacking.append(c);
    return lacking;
}

// With an empty FReading, U+00E9 comes out as "&#233;". An "&" already in the text is ASCII and
// stays as it is.
QString TPageCharacters::Written(QStringView text) const
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (Holds(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QStringLiteral("&#%1;").arg(uint(c));
    }
    return out;
}
