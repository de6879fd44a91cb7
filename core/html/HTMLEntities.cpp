/*
 * Turns the character references of a page's text into the characters they stand for. ReadHTMLText
 * goes from "&" to "&" and asks ReadCharacterReference, which tries a number, then a name closed
 * by ";", then ever shorter old names, and answers with a length of 0 when none fits. Names are
 * found by binary search in a sorted table whose entries carry their own ";"; numbers are
 * computed. No state is kept between calls.
 */
#include "html/HTMLEntities.h"

#include "html/HTMLEntityTable_p.h"
#include "html/htmlmisc.h"

#include <algorithm>
#include <array>

namespace {

// Windows-1252's characters of the bytes 0x80 to 0x9F; 0 marks the five it leaves unassigned.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The longest names: "CounterClockwiseContourIntegral;" and, without ";", "frac34" and the like.
constexpr qsizetype kLongestName = 32;
constexpr qsizetype kLongestLegacyName = 6;

// How key, followed by ";" when semicolon says so, sorts against a name of the table: below
// (negative), equal (0) or above it. No string is built: texts of pages hold thousands of
// references.
int CompareName(QStringView key, bool semicolon, const char *name)
{
    qsizetype i = 0;
    for (; i < key.size(); ++i) {
        const char16_t n = uchar(name[i]);
        // The name's closing 0 ends the comparison here, so a key longer than the name never reads
        // past it.
        if (n == 0 || key[i].unicode() > n)
            return 1;
        if (key[i].unicode() < n)
            return -1;
    }
    const char16_t n = uchar(name[i]);
    if (!semicolon)
        return n == 0 ? 0 : -1;
    // The ";" sorts as one more character of the key: "sup;" stands above "sup1" but below
    // "supe;", since "1" < ";" < "e".
    if (n != u';')
        return n == 0 || u';' > n ? 1 : -1;
    return name[i + 1] == 0 ? 0 : -1;
}

QString LookUp(QStringView key, bool semicolon)
{
    const std::span<const THTMLNamedReference> table = HTMLNamedReferences();
    const auto below = [semicolon](const THTMLNamedReference &entry, QStringView k) {
        return CompareName(k, semicolon, entry.Name) > 0;
    };
    // The search needs CompareName to order names just as the table is sorted. It stops at the
    // first entry not below the key, which may be another name, hence the test for equality.
    const auto found = std::lower_bound(table.begin(), table.end(), key, below);
    if (found == table.end() || CompareName(key, semicolon, found->Name) != 0)
        return {};
    const char32_t characters[] = {found->First, found->Second};
    return QString::fromUcs4(characters, found->Second ? 2 : 1);
}

bool IsAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// "&#65;", "&#x41", with or without the ";".
TCharacterReference ReadNumericReference(QStringView text, qsizetype at)
{
    const qsizetype hash = at + 1;
    qsizetype digits = hash + 1;
    const bool hex = digits < text.size() && (text[digits] == u'x' || text[digits] == u'X');
    if (hex)
        ++digits;
    qsizetype end = digits;
    const auto isDigit = [hex](QChar c) {
        // QChar::isDigit also accepts digits of other scripts, so the ASCII bound is needed.
        return c.unicode() < 128 && (hex ? HexDigitValue(c.unicode()) >= 0 : c.isDigit());
    };
    while (end < text.size() && isDigit(text[end]))
        ++end;
    if (end == digits)
        return {};
    const QString characters = NumericReferenceText(text.mid(hash, end - hash));
    if (end < text.size() && text[end] == u';')
        ++end;
    return {end - at, characters};
}

} // namespace

char16_t Windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kWindows1252High[byte - 0x80] != 0)
        return kWindows1252High[byte - 0x80];
    return byte;
}

QString NamedReferenceText(QStringView name)
{
    // The limit counts the ";" that name lacks, so 31 characters still pass.
    if (name.isEmpty() || name.size() >= kLongestName)
        return {};
    return LookUp(name, true);
}

QString LegacyReferenceText(QStringView name)
{
    if (name.size() > kLongestLegacyName)
        return {};
    return LookUp(name, false);
}

QString NumericReferenceText(QStringView ref)
{
    if (ref.size() < 2 || ref[0] != u'#')
        return {};
    const bool hex = ref[1] == u'x' || ref[1] == u'X';
    const QStringView digits = ref.mid(hex ? 2 : 1);
    if (digits.isEmpty())
        return {};
    char32_t n = 0;
    for (const QChar c : digits) {
        const int digit = hex ? HexDigitValue(c.unicode()) : (c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1);
        if (digit < 0 || c.unicode() > 127)
            return {};
        n = n * (hex ? 16 : 10) + char32_t(digit);
        // Clamping at each digit also keeps n from overflowing: 0x110000 * 16 + 15 still fits in
        // 32 bits.
        if (n > 0x10FFFF)
            n = 0x110000; // stays invalid however many digits follow
    }
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
        return QString(QChar(0xFFFD));
    // "&#150;" is 0x96, entry 22 of the table, and gives U+2013.
    if (n >= 0x80 && n <= 0x9F)
        return QString(QChar(Windows1252Char(uchar(n))));
    return QString::fromUcs4(&n, 1);
}

TCharacterReference ReadCharacterReference(QStringView text, qsizetype at, bool inAttribute)
{
    const qsizetype name = at + 1;
    if (name >= text.size())
        return {};
    if (text[name] == u'#')
        return ReadNumericReference(text, at);
    qsizetype run = 0;
    while (name + run < text.size() && IsAsciiAlphanumeric(text[name + run]))
        ++run;
    // An unknown name falls through to the old ones: "&notit;" fails here, then "notit" and "noti"
    // fail below and "not" gives length 4.
    if (run > 0 && name + run < text.size() && text[name + run] == u';') {
        if (QString characters = NamedReferenceText(text.mid(name, run)); !characters.isEmpty())
            return {run + 2, characters};
    }
    for (qsizetype length = std::min(run, kLongestLegacyName); length >= 2; --length) {
        QString characters = LegacyReferenceText(text.mid(name, length));
        if (characters.isEmpty())
            continue;
        const qsizetype after = name + length;
        // Giving up at once loses nothing: a shorter name would have a letter or digit of the same
        // run behind it.
        if (inAttribute && after < text.size() && (IsAsciiAlphanumeric(text[after]) || text[after] == u'='))
            return {};
        return {length + 1, characters};
    }
    return {};
}

QString ReadHTMLText(const QString &text, bool inAttribute)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text; // shared, not copied: most texts hold no reference
    QString read;
    read.reserve(text.size());
    qsizetype copied = 0; // text before this index is in read
    while (amp >= 0) {
        const TCharacterReference reference = ReadCharacterReference(text, amp, inAttribute);
        if (reference.Length > 0) {
            read += QStringView(text).mid(copied, amp - copied);
            read += reference.Text;
            copied = amp + reference.Length;
        }
        // The search resumes behind what was read, so "&amp;lt;" becomes "&lt;" and is not read
        // again. An "&" that starts no reference is stepped over and copied later with the text
        // around it.
        amp = text.indexOf(u'&', std::max(copied, amp + 1));
    }
    read += QStringView(text).mid(copied);
    return read;
}
