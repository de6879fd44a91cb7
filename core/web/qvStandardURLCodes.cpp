// The URL Standard's percent-encode sets and code points (qvStandardURL_p.h).

#include "web/qvStandardURL_p.h"

namespace urlstandard {

namespace {

// The ASCII members of each set beyond the C0 controls, one bit a code point.
struct TEncodeTable {
    // Indexed by the set's number, then by the code point, so the rows must stand in the order of
    // TEncodeSet's values.
    bool members[6][128] = {};

    constexpr TEncodeTable()
    {
        // Each string lists its row's members in full; nothing is inherited from the row before,
        // so a character shared by several sets is repeated in each. The characters must be ASCII,
        // as each one is used directly as an index.
        const char *const extra[6] = {"", " \"<>`", " \"#<>", " \"#<>'", " \"#<>?^`{}", " \"#<>?^`{}/:;=@[\\]|"};
        for (int set = 0; set < 6; ++set)
            for (const char *c = extra[set]; *c; ++c)
                members[set][int(*c)] = true;
    }
};

constexpr TEncodeTable kEncodeTable;

bool InEncodeSet(char32_t c, TEncodeSet set)
{
    // The range tests come first and short-circuit, which keeps the index within 0x20 to 0x7E; a
    // larger code point would read past the 128 columns.
    return c < 0x20 || c > 0x7E || kEncodeTable.members[int(set)][c];
}

} // namespace

void AppendPercentByte(QString &out, uchar b)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += u'%';
    out += QChar(kHex[b >> 4]);
    out += QChar(kHex[b & 15]);
}

// The code point as UTF-8, each byte escaped when the code point is in set.
void AppendEncoded(QString &out, char32_t c, TEncodeSet set)
{
    // Whatever passes here lies in 0x20 to 0x7E, so the cast to one UTF-16 unit loses nothing.
    if (!InEncodeSet(c, set)) {
        out += QChar(char16_t(c));
        return;
    }
    // U+FFFD then takes the three-byte branch and comes out as "%EF%BF%BD".
    if (c >= 0xD800 && c <= 0xDFFF) // a lone surrogate is no scalar value
        c = 0xFFFD;
    uchar bytes[4];
    int count = 0;
    if (c < 0x80) {
        bytes[count++] = uchar(c);
    } else if (c < 0x800) {
        // U+00E9, for example: 0xC0 | 3 is C3 and 0x80 | 0x29 is A9, written "%C3%A9".
        bytes[count++] = uchar(0xC0 | (c >> 6));
        bytes[count++] = uchar(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[count++] = uchar(0xE0 | (c >> 12));
        bytes[count++] = uchar(0x80 | ((c >> 6) & 0x3F));
        bytes[count++] = uchar(0x80 | (c & 0x3F));
    } else {
        bytes[count++] = uchar(0xF0 | (c >> 18));
        bytes[count++] = uchar(0x80 | ((c >> 12) & 0x3F));
        bytes[count++] = uchar(0x80 | ((c >> 6) & 0x3F));
        bytes[count++] = uchar(0x80 | (c & 0x3F));
    }
    for (int i = 0; i < count; ++i)
        AppendPercentByte(out, bytes[i]);
}

QString Encoded(const std::u32string &text, TEncodeSet set)
{
    QString out;
    out.reserve(qsizetype(text.size()));
    for (const char32_t c : text)
        AppendEncoded(out, c, set);
    return out;
}

std::u32string ToU32(const QString &text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate without its partner goes through unchanged as its own code point;
        // AppendEncoded replaces it later.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        } else {
            out += char32_t(c);
        }
    }
    return out;
}

QString FromU32(const std::u32string &text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

} // namespace urlstandard
