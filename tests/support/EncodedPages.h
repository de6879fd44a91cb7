#pragma once
// Pages in character sets other than UTF-8 and Windows-1252, as sites keep them: a Windows
// editor's "Unicode" (UTF-16 with a byte order mark), Cyrillic pages in windows-1251 and
// Japanese ones in Shift_JIS. Their bytes are written out by hand, so that a fixture does not
// rest on the converters under test.

#include <QByteArray>

namespace qv::test::charsets {

// The text's UTF-16 bytes behind a byte order mark.
inline QByteArray UTF16(const char16_t *text, bool bigEndian = false)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const char16_t *c = text; *c; ++c) {
        const char high = char(*c >> 8);
        const char low = char(*c & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// "Привет" (hello), "Мир" (world), "и дом" (and home) and "Ж" in windows-1251.
inline constexpr char kHello1251[] = "\xCF\xF0\xE8\xE2\xE5\xF2";
inline constexpr char kWorld1251[] = "\xCC\xE8\xF0";
inline constexpr char kAndHome1251[] = " \xE8 \xE4\xEE\xEC";
inline constexpr char kZhe1251[] = "\xC6";

// "日本" (Japan), "語" (language), "こん" and "にちは" (hello) in Shift_JIS.
inline constexpr char kJapanSJIS[] = "\x93\xFA\x96\x7B";
inline constexpr char kLanguageSJIS[] = "\x8C\xEA";
inline constexpr char kKonSJIS[] = "\x82\xB1\x82\xF1";
inline constexpr char kNichiwaSJIS[] = "\x82\xC9\x82\xBF\x82\xCD";

} // namespace qv::test::charsets
