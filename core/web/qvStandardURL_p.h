#pragma once
// Internal to the URL Standard's parser (StandardURL): code points, the percent-encode sets and
// the host parser.

#include <QString>

#include <optional>
#include <string>

namespace urlstandard {

constexpr char32_t kEOF = 0xFFFFFFFF; // the Standard's EOF code point, past the input's end

// The Standard's percent-encode sets; every code point beyond U+007E is in all of them.
enum class TEncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, UserInfo };

void AppendPercentByte(QString &out, uchar b);
// The code point as UTF-8, each byte escaped when the code point is in set.
void AppendEncoded(QString &out, char32_t c, TEncodeSet set);
QString Encoded(const std::u32string &text, TEncodeSet set);

inline bool IsASCIIAlpha(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool IsASCIIDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

inline bool IsASCIIHexDigit(char32_t c)
{
    return IsASCIIDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a hexadecimal (so also decimal or octal) digit.
inline int HexValue(char32_t c)
{
    return IsASCIIDigit(c) ? int(c - '0') : int((c | 0x20) - 'a' + 10);
}

inline char32_t ASCIILower(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// A text's code points, a surrogate pair as one; a lone surrogate stays itself.
std::u32string ToU32(const QString &text);
QString FromU32(const std::u32string &text);

// The Standard's host parser: the host as the serialiser writes it (a domain in ASCII, an IPv4
// address dotted, an IPv6 address in brackets, an opaque host encoded); nullopt when it fails.
std::optional<QString> ParseHost(const std::u32string &input, bool isOpaque);

} // namespace urlstandard
