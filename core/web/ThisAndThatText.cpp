#include "web/ThisAndThatText.h"

#include "html/HTMLCharset.h"
#include "html/HTMLEntities.h"

#include <QFile>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

char AnsiByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int b = 0x80; b <= 0x9F; ++b)
        if (Windows1252Char(uchar(b)) == c)
            return char(b);
    if (c >= 0x80 && c <= 0x9F)
        return char(c);
    return '?';
}

// The text of a named entity written with its ";", empty when HTML has no such name. nbsp is a
// plain blank: pages use it for spacing, and texts taken from them compare and trim as typed
// ones do.
QString NamedEntityText(QStringView name)
{
    return name == u"nbsp" ? QStringLiteral(" ") : NamedReferenceText(name);
}

// One pass over Text: every "&" + name + ";" that decode() gives a text for is replaced;
// scanning goes on behind the replacement, so nothing is decoded twice.
template <typename Decode>
QString ReplaceEntityRefs(const QString &text, Decode decode)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0)
            break;
        out += QStringView(text).mid(i, amp - i);
        const qsizetype semi = text.indexOf(u';', amp + 1);
        // Entity names are short (32 characters at most); a far ";" belongs to something else.
        if (semi > amp + 1 && semi - amp <= 33) {
            const QString replacement = decode(QStringView(text).mid(amp + 1, semi - amp - 1));
            if (!replacement.isEmpty()) {
                out += replacement;
                i = semi + 1;
                continue;
            }
        }
        out += u'&';
        i = amp + 1;
    }
    out += QStringView(text).mid(i);
    return out;
}

// Named and numeric references in one pass, so that "&amp;#65;" stays "&#65;".
QString DecodeAllRefs(const QString &text)
{
    return ReplaceEntityRefs(text, [](QStringView ref) {
        return ref.startsWith(u'#') ? NumericReferenceText(ref) : NamedEntityText(ref);
    });
}

QString DecodeUTF8OrEmpty(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

bool IsAtomChar(char16_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    if (c >= 128 && c <= 255)
        return true;
    return QStringView(QStringLiteral("!#$%&'*+-=?^_`{|}~")).contains(QChar(c));
}

bool IsDomainChar(char16_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QStringView(QStringLiteral("\u00C4\u00D6\u00DC\u00DF\u00E4\u00F6\u00FC")).contains(QChar(c));
}


constexpr qsizetype kCRCBlock = 1024;  // units per call of crc32

// The bytes StrCRC32 hashes for units: the low byte of each, then its high byte when that
// is not zero. Returns their number.
inline uInt UnitBytes(const char16_t *units, qsizetype count, Bytef *bytes)
{
    // Latin-1 first, in one pass; a high byte anywhere sends the block the long way.
    char16_t all = 0;
    for (qsizetype i = 0; i < count; ++i) {
        all |= units[i];
        bytes[i] = Bytef(units[i]);
    }
    if (all <= 0xFF)
        return uInt(count);
    uInt length = 0;
    for (qsizetype i = 0; i < count; ++i) {
        bytes[length++] = Bytef(units[i] & 0xFF);
        if (units[i] > 0xFF)
            bytes[length++] = Bytef(units[i] >> 8);
    }
    return length;
}

} // namespace

QByteArray ToAnsiString(const QString &Text)
{
    QByteArray out(Text.size(), Qt::Uninitialized);
    char *to = out.data();
    const char16_t *from = reinterpret_cast<const char16_t *>(Text.constData());
    for (qsizetype i = 0; i < Text.size(); ++i)
        to[i] = AnsiByte(from[i]);
    return out;
}

QString AnsiToString(const QByteArray &Bytes)
{
    QString out(Bytes.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const char *from = Bytes.constData();
    for (qsizetype i = 0; i < Bytes.size(); ++i)
        to[i] = Windows1252Char(static_cast<unsigned char>(from[i]));
    return out;
}

QString DecodeEntities(const QString &Text, bool UTF8)
{
    // Re-reading as UTF-8 comes first: entities of the Latin-1 range would otherwise turn
    // into single bytes that are no UTF-8.
    const QString text = UTF8 ? DecodeUTF8OrEmpty(ToAnsiString(Text)) : Text;
    return ReplaceEntityRefs(text, NamedEntityText);
}

QString DecodeNumericEntities(const QString &Text)
{
    return ReplaceEntityRefs(Text, NumericReferenceText);
}

QString XMLEncode(const QString &Text)
{
    QString s = Text;
    s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'\'', QStringLiteral("&apos;")).replace(u'"', QStringLiteral("&quot;"));
    return s;
}

QString HTMLEncode(const QString &Text)
{
    QString s = Text;
    s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    return s;
}

QByteArray URLEncode(const QByteArray &Bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(Bytes.size() * 3);
    for (const char ch : Bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0)
            break;
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
            || std::string_view("!$'()*-.@_").find(char(b)) != std::string_view::npos) {
            out += char(b);
        } else if (b == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    out.squeeze();
    return out;
}

QByteArray URLEncodeText(const QString &Text, bool UTF8)
{
    return URLEncode(UTF8 ? Text.toUtf8() : ToAnsiString(Text));
}

QByteArray URLDecode(const QByteArray &Bytes)
{
    // Written through a pointer into a buffer of the input's size: the output is never longer.
    QByteArray out(Bytes.size(), Qt::Uninitialized);
    char *to = out.data();
    const char *from = Bytes.constData();
    const qsizetype size = Bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = from[i];
        if (c == '+') {
            *to++ = ' ';
        } else if (c == '%' && i + 1 < size && from[i + 1] == '%') {
            *to++ = '%';
            ++i;
        } else if (c == '%' && i + 2 < size && HexDigitValue(uchar(from[i + 1])) >= 0
                   && HexDigitValue(uchar(from[i + 2])) >= 0) {
            *to++ = char(HexDigitValue(uchar(from[i + 1])) * 16 + HexDigitValue(uchar(from[i + 2])));
            i += 2;
        } else {
            *to++ = c;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

QString PercentDecodeText(QStringView Text, QByteArrayView Charset)
{
    QString out;
    out.reserve(Text.size());
    QByteArray run; // escaped bytes not yet read
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        if (QUtf8StringView(run).isValidUtf8()) {
            out += QString::fromUtf8(run);
        } else if (Charset.isEmpty() || Charset == "windows-1252") {
            out += AnsiToString(run);
        } else {
            QStringDecoder decoder(Charset.toByteArray().constData());
            out += decoder.isValid() ? QString(decoder.decode(run)) : AnsiToString(run);
        }
        run.clear();
    };
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == u'%' && i + 2 < n && HexDigitValue(Text[i + 1].unicode()) >= 0 && HexDigitValue(Text[i + 2].unicode()) >= 0) {
            run += char(HexDigitValue(Text[i + 1].unicode()) * 16 + HexDigitValue(Text[i + 2].unicode()));
            i += 2;
            continue;
        }
        flush();
        if (c == u'%' && i + 1 < n && Text[i + 1] == u'%') {
            out += u'%';
            ++i;
        } else {
            out += c == u'+' ? QChar(u' ') : c;
        }
    }
    flush();
    return out;
}

QString URLDecodeText(const QString &Text, QByteArrayView Charset)
{
    if (!Text.contains(u'%') && !Text.contains(u'+'))
        return DecodeAllRefs(Text);
    return DecodeAllRefs(PercentDecodeText(Text, Charset));
}

void LoadTextFile(QStringList &Strings, const QString &FileName, QByteArrayView ContentType)
{
    Strings.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    QString text = DecodeHTML(bytes, ContentType);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (!text.isEmpty() || !bytes.isEmpty())
        Strings = text.split(u'\n');
}

bool IsValidEmail(const QString &Text)
{
    if (Text.size() <= 6)
        return false;
    int state = 0;
    int dots = 0;
    for (const QChar qc : Text) {
        const char16_t c = qc.unicode();
        switch (state) {
        case 0:
        case 5:
            if (IsAtomChar(c))
                state = 1;
            else if (c == u'"')
                state = 2;
            else
                return false;
            break;
        case 1:
            if (c == u'@')
                state = 6;
            else if (c == u'.')
                state = 5;
            else if (!IsAtomChar(c))
                return false;
            break;
        case 2:
            if (c == u'"')
                state = 4;
            else if (c == u'\\')
                state = 3;
            else if (c == 13 || c > 255)
                return false;
            break;
        case 3:
            state = 2;
            break;
        case 4:
            if (c == u'@')
                state = 6;
            else if (c == u'.')
                state = 5;
            else
                return false;
            break;
        case 6:
            if (!IsDomainChar(c))
                return false;
            state = 7;
            break;
        case 7:
            if (c == u'.') {
                state = 6;
                ++dots;
            } else if (c == u'-') {
                state = 8;
            } else if (!IsDomainChar(c)) {
                return false;
            }
            break;
        case 8:
            if (IsDomainChar(c))
                state = 7;
            else if (c != u'-')
                return false;
            break;
        }
    }
    return state == 7 && dots > 0;
}

int LongestCommonSubstring(const QString &S1, const QString &S2)
{
    constexpr qsizetype kMaxLength = 16384; // bounds the quadratic running time
    const QStringView a = QStringView(S1).left(kMaxLength);
    const QStringView b = QStringView(S2).left(kMaxLength);
    if (a.isEmpty() || b.isEmpty())
        return 0;
    // Two rows of the classic table: run lengths ending at (i, j) need only row i - 1.
    std::vector<int> previous(b.size() + 1, 0), current(b.size() + 1, 0);
    int best = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        for (qsizetype j = 0; j < b.size(); ++j) {
            current[j + 1] = a[i] == b[j] ? previous[j] + 1 : 0;
            best = std::max(best, current[j + 1]);
        }
        std::swap(previous, current);
    }
    return best;
}

uint32_t StrCRC32(const QString &Text)
{
    // The units become their bytes in blocks, and zlib's crc32 (the IEEE polynomial) hashes
    // each block at table speed. A full block has a fixed length, which lets the compiler
    // vectorise the Latin-1 case.
    std::array<Bytef, 2 * kCRCBlock> bytes;
    uLong crc = crc32(0L, Z_NULL, 0);
    const char16_t *units = reinterpret_cast<const char16_t *>(Text.utf16());
    qsizetype from = 0;
    for (; from + kCRCBlock <= Text.size(); from += kCRCBlock)
        crc = crc32(crc, bytes.data(), UnitBytes(units + from, kCRCBlock, bytes.data()));
    crc = crc32(crc, bytes.data(), UnitBytes(units + from, Text.size() - from, bytes.data()));
    return uint32_t(crc);
}
