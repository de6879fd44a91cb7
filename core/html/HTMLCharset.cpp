#include "html/HTMLCharset.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace {

// Labels that browsers read as Windows-1252: pages so labelled use its extra characters
// (curly quotes, the euro sign), which strict Latin-1 would turn into control characters.
constexpr std::array<QByteArrayView, 8> kWindows1252Labels = {
    "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "us-ascii", "ascii", "cp1252"};

QByteArray UsableLabel(QByteArray label, bool fromMeta)
{
    label = label.trimmed().toLower();
    if (label.isEmpty())
        return {};
    if (std::find(kWindows1252Labels.begin(), kWindows1252Labels.end(), QByteArrayView(label))
        != kWindows1252Labels.end())
        return "windows-1252";
    // A META that could be read as ASCII cannot be UTF-16: the page is UTF-8 (as browsers say).
    if (fromMeta && label.startsWith("utf-16"))
        return "UTF-8";
    return QStringDecoder(label.constData()).isValid() ? label : QByteArray();
}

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
    return at < 0 ? QByteArray() : CharsetValue(lower, at + 7);
}

QByteArray CharsetFromMeta(QByteArrayView bytes)
{
    const QByteArray head = bytes.first(std::min(bytes.size(), kCharsetScanBytes)).toByteArray().toLower();
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at + 5)) {
        qsizetype end = head.indexOf('>', at);
        if (end < 0)
            end = head.size();
        const QByteArrayView tag = QByteArrayView(head).sliced(at, end - at);
        // Covers both charset="x" and content="text/html; charset=x".
        for (qsizetype c = tag.indexOf("charset"); c >= 0; c = tag.indexOf("charset", c + 7)) {
            const QByteArray value = CharsetValue(tag, c + 7);
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

QByteArray CharsetFromXMLDeclaration(QByteArrayView bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const QByteArray head = bytes.first(std::min(bytes.size(), kCharsetScanBytes)).toByteArray().toLower();
    const qsizetype end = head.indexOf("?>");
    const qsizetype at = head.indexOf("encoding");
    return at < 0 || end < at ? QByteArray() : CharsetValue(QByteArrayView(head).first(end), at + 8);
}

namespace {

// The charset name; when that rests on the UTF-8 check, *utf8Text receives the decoded text.
QByteArray Detect(QByteArrayView bytes, QByteArrayView contentType, QString *utf8Text)
{
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return QStringConverter::nameForEncoding(*bom);
    QByteArray label = UsableLabel(CharsetFromContentType(contentType), false);
    if (label.isEmpty())
        label = DeclaredHTMLCharset(bytes);
    if (!label.isEmpty())
        return label;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return "windows-1252";
    if (utf8Text)
        *utf8Text = std::move(text);
    return "UTF-8";
}

} // namespace

QByteArray DeclaredHTMLCharset(QByteArrayView bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return QStringConverter::nameForEncoding(*bom);
    const QByteArray meta = UsableLabel(CharsetFromMeta(bytes), true);
    return meta.isEmpty() ? UsableLabel(CharsetFromXMLDeclaration(bytes), true) : meta;
}

QByteArray DetectHTMLCharset(QByteArrayView bytes, QByteArrayView contentType)
{
    return Detect(bytes, contentType, nullptr);
}

QString DecodeHTML(const QByteArray &bytes, QByteArrayView contentType)
{
    QString utf8Text;
    const QByteArray charset = Detect(bytes, contentType, &utf8Text);
    if (!utf8Text.isNull() || bytes.isEmpty())
        return utf8Text;
    QStringDecoder decoder(charset.constData());
    return decoder.decode(bytes);
}

namespace {

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool IsUTF8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace

TPageCharacters::TPageCharacters(QByteArrayView bytes, const QByteArray &writing)
    : FEvery(false), FWriting(writing), FReading(DeclaredHTMLCharset(bytes))
{
    if (FReading.isEmpty() && !IsAscii(bytes) && IsUTF8(bytes))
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

bool TPageCharacters::Holds(char32_t c) const
{
    if (FEvery || c < 0x80)
        return true;
    if (FReading.isEmpty())
        return false;
    const QString character = QString::fromUcs4(&c, 1);
    QStringEncoder encoder(FWriting.constData(), QStringConverter::Flag::Stateless);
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
        if (encoder.isValid() && !encoder.hasError() && QString(decoder.decode(bytes)) == text && !decoder.hasError())
            return lacking;
    }
    for (const char32_t c : text.toUcs4())
        if (!Holds(c) && !lacking.contains(c))
            lacking.append(c);
    return lacking;
}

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
