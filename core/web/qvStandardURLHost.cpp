// The URL Standard's host parser: domains by IDNA, IPv4 addresses in their every form, IPv6
// addresses, opaque hosts.

#include "web/qvStandardURL.h"
#include "web/qvStandardURL_p.h"

#include <QUrl>

#include <algorithm>
#include <string_view>
#include <vector>

namespace urlstandard {

namespace {

// The Standard's IPv4 number: decimal, "0x" hexadecimal or "0" octal; nullopt when it is none.
// Values beyond 2^32 are held at 2^32 + 1, which every check refuses.
std::optional<std::uint64_t> IPv4Number(std::u32string text)
{
    // An empty part is no number, so "1..2" fails in ParseIPv4.
    if (text.empty())
        return std::nullopt;
    int radix = 10;
    // Setting bit 0x20 folds "X" to "x". The prefix may be all there is: "0x" leaves no digits and
    // yields 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] | 0x20) == 'x') {
        radix = 16;
        // A lone "0" has size 1, misses this branch and the next, and is read as decimal.
        text.erase(0, 2);
    } else if (text.size() >= 2 && text[0] == '0') {
        radix = 8;
        text.erase(0, 1);
    }
    constexpr std::uint64_t kBeyond = (std::uint64_t(1) << 32) + 1;
    std::uint64_t value = 0;
    for (const char32_t c : text) {
        const bool valid = radix == 16 ? IsASCIIHexDigit(c) : (IsASCIIDigit(c) && (radix == 10 || c < '8'));
        if (!valid)
            return std::nullopt;
        // Clamping at every digit keeps the product far below 64 bits, so a number of any length
        // cannot wrap round to a small value that would pass.
        value = std::min(kBeyond, value * std::uint64_t(radix) + std::uint64_t(HexValue(c)));
    }
    return value;
}

std::vector<std::u32string> SplitOnDots(const std::u32string &text)
{
    // Starting with one empty part makes back() valid from the first character; "1.2." gives "1",
    // "2" and an empty third part.
    std::vector<std::u32string> parts(1);
    for (const char32_t c : text) {
        if (c == '.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool EndsInANumber(const std::u32string &host)
{
    std::u32string_view last = host;
    // One trailing dot is ignored, matching the part ParseIPv4 drops; a host that is just "." has
    // no label to test.
    if (last.ends_with(U'.')) {
        if (last.size() == 1)
            return false;
        last.remove_suffix(1);
    }
    if (const size_t dot = last.rfind(U'.'); dot != std::u32string_view::npos)
        last.remove_prefix(dot + 1);
    if (!last.empty() && std::all_of(last.begin(), last.end(), IsASCIIDigit))
        return true;
    return last.size() >= 2 && last[0] == '0' && (last[1] | 0x20) == 'x'
           && std::all_of(last.begin() + 2, last.end(), IsASCIIHexDigit);
}

std::optional<QString> ParseIPv4(const std::u32string &host)
{
    std::vector<std::u32string> parts = SplitOnDots(host);
    // At least one part remains after this, so numbers.back() below is valid.
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (const std::u32string &part : parts) {
        const std::optional<std::uint64_t> number = IPv4Number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    const std::uint64_t limit = std::uint64_t(1) << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit)
        return std::nullopt;
    std::uint64_t address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return QStringLiteral("%1.%2.%3.%4").arg(address >> 24).arg((address >> 16) & 255).arg((address >> 8) & 255).arg(address & 255);
}

// Takes the text between the brackets. Pieces are stored from the left as they are read; when "::"
// occurs, those after it are moved to the right end once the total is known.
std::optional<std::array<std::uint16_t, 8>> ParseIPv6(const std::u32string &input)
{
    std::array<std::uint16_t, 8> address{};
    int pieceIndex = 0;
    std::optional<int> compress;
    size_t pointer = 0;
    // Reading past the end gives kEOF, so the lookaheads below need no bounds checks of their own.
    const auto at = [&](size_t i) { return i < input.size() ? input[i] : kEOF; };
    if (at(pointer) == ':') {
        if (at(pointer + 1) != ':')
            return std::nullopt;
        pointer += 2;
        // The "::" itself counts as one zero piece, and compress holds the index of the piece
        // following it.
        compress = ++pieceIndex;
    }
    while (at(pointer) != kEOF) {
        if (pieceIndex == 8)
            return std::nullopt;
        if (at(pointer) == ':') {
            // A second "::" would leave the lengths of both gaps undetermined.
            if (compress)
                return std::nullopt;
            ++pointer;
            compress = ++pieceIndex;
            continue;
        }
        int value = 0, length = 0;
        // At most four digits are taken; a fifth is neither ":" nor the end and fails the address
        // further down.
        while (length < 4 && at(pointer) != kEOF && IsASCIIHexDigit(at(pointer))) {
            value = value * 16 + HexValue(at(pointer));
            ++pointer;
            ++length;
        }
        if (at(pointer) == '.') {
            if (length == 0)
                return std::nullopt;
            // The digits just read as hexadecimal are the first decimal number of a dotted tail,
            // so they are read again from their start.
            pointer -= size_t(length);
            // The tail fills two pieces, so index 6 is the last it can start at.
            if (pieceIndex > 6)
                return std::nullopt;
            int numbersSeen = 0;
            while (at(pointer) != kEOF) {
                std::optional<int> ipv4Piece;
                if (numbersSeen > 0) {
                    if (at(pointer) == '.' && numbersSeen < 4)
                        ++pointer;
                    else
                        return std::nullopt;
                }
                if (at(pointer) == kEOF || !IsASCIIDigit(at(pointer)))
                    return std::nullopt;
                while (at(pointer) != kEOF && IsASCIIDigit(at(pointer))) {
                    const int number = int(at(pointer) - '0');
                    if (!ipv4Piece)
                        ipv4Piece = number;
                    else if (*ipv4Piece == 0)
                        return std::nullopt;
                    else
                        ipv4Piece = *ipv4Piece * 10 + number;
                    if (*ipv4Piece > 255)
                        return std::nullopt;
                    ++pointer;
                }
                // Two numbers share a piece, the first ending up in the high byte: 192 then 168
                // gives 192 * 0x100 + 168, or 0xC0A8.
                address[size_t(pieceIndex)] = std::uint16_t(address[size_t(pieceIndex)] * 0x100 + *ipv4Piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++pieceIndex;
            }
            if (numbersSeen != 4)
                return std::nullopt;
            // The inner loop has consumed the input to its end, so the tail is necessarily the
            // last thing in the address.
            break;
        }
        if (at(pointer) == ':') {
            ++pointer;
            // A single colon at the end is refused. In "1::" the second colon is still ahead, so
            // the piece is stored and the next round handles the compression.
            if (at(pointer) == kEOF)
                return std::nullopt;
        } else if (at(pointer) != kEOF) {
            return std::nullopt;
        }
        address[size_t(pieceIndex)] = std::uint16_t(value);
        ++pieceIndex;
    }
    if (compress) {
        // Counts the pieces read after "::" and swaps them, last first, with the zeros at the end.
        // For "1::2", compress is 2 and pieceIndex 3, so one swap moves the 2 from index 2 to
        // index 7.
        int swaps = pieceIndex - *compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[size_t(pieceIndex)], address[size_t(*compress + swaps - 1)]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        return std::nullopt;
    }
    return address;
}

bool IsForbiddenHostCodePoint(char32_t c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' || c == ':' || c == '<'
           || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
}

bool IsForbiddenDomainCodePoint(char32_t c)
{
    // "%" is refused here but not in opaque hosts: a domain has already been percent-decoded, so
    // one that remains was no valid escape or was itself escaped.
    return IsForbiddenHostCodePoint(c) || c < 0x20 || c == '%' || c == 0x7F;
}

std::u32string PercentDecodedUTF8(const std::u32string &input)
{
    if (std::find(input.begin(), input.end(), char32_t('%')) == input.end())
        return input;
    // Bytes are gathered first and decoded together, since one character may span several escapes,
    // as "%C3%A9" does.
    QByteArray bytes;
    for (size_t i = 0; i < input.size(); ++i) {
        const char32_t c = input[i];
        if (c == '%' && i + 2 < input.size() && IsASCIIHexDigit(input[i + 1]) && IsASCIIHexDigit(input[i + 2])) {
            bytes += char(HexValue(input[i + 1]) * 16 + HexValue(input[i + 2]));
            i += 2;
        } else {
            bytes += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    return ToU32(QString::fromUtf8(bytes)); // invalid bytes become U+FFFD, as "UTF-8 decode" has it
}

// UTS 46 ToASCII as the Standard asks for it; ASCII labels none of which starts "xn--" are only
// lowered, as the Standard allows.
// UTS 46 ToASCII as the Standard asks for it; ASCII labels none of which starts "xn--" are only
// lowered, as the Standard allows.
std::optional<std::u32string> DomainToASCII(const std::u32string &domain)
{
    bool plain = true; // ASCII, and no label starts "xn--"
    for (size_t i = 0; i < domain.size() && plain; ++i) {
        const bool labelStart = i == 0 || domain[i - 1] == '.';
        // The prefix counts only at the start of a label, in either letter case; "axn--b" stays
        // plain.
        plain = domain[i] < 0x80
                && !(labelStart && i + 4 <= domain.size() && (domain[i] | 0x20) == 'x' && (domain[i + 1] | 0x20) == 'n'
                     && domain[i + 2] == '-' && domain[i + 3] == '-');
    }
    std::u32string result;
    if (plain) {
        result.reserve(domain.size());
        for (const char32_t c : domain)
            result += ASCIILower(c);
    } else {
        const QByteArray ace = QUrl::toAce(FromU32(domain));
        // toAce reports a domain it cannot convert by an empty result.
        if (ace.isEmpty())
            return std::nullopt;
        for (const char c : ace)
            result += ASCIILower(char32_t(uchar(c)));
    }
    // Checked after conversion, so characters that were hidden in escapes are caught too: "a%2Fb"
    // arrives here as "a/b" and fails. An empty domain fails as well.
    if (result.empty() || std::any_of(result.begin(), result.end(), IsForbiddenDomainCodePoint))
        return std::nullopt;
    return result;
}

} // namespace

// Brackets are tested first, for both kinds of host. An opaque host is neither decoded nor
// lowered, and may be empty.
std::optional<QString> ParseHost(const std::u32string &input, bool isOpaque)
{
    if (!input.empty() && input[0] == '[') {
        // This also stops a lone "[", so the size is at least 2 when the subtraction below is
        // made.
        if (input.back() != ']')
            return std::nullopt;
        const auto address = ParseIPv6(input.substr(1, input.size() - 2));
        if (!address)
            return std::nullopt;
        return u'[' + SerialisedIPv6(*address) + u']';
    }
    if (isOpaque) {
        if (std::any_of(input.begin(), input.end(), IsForbiddenHostCodePoint))
            return std::nullopt;
        return Encoded(input, TEncodeSet::C0Control);
    }
    const std::optional<std::u32string> asciiDomain = DomainToASCII(PercentDecodedUTF8(input));
    if (!asciiDomain)
        return std::nullopt;
    if (EndsInANumber(*asciiDomain))
        return ParseIPv4(*asciiDomain);
    return FromU32(*asciiDomain);
}

} // namespace urlstandard

using namespace urlstandard;

QString SerialisedIPv6(const std::array<std::uint16_t, 8> &pieces)
{
    constexpr int kPieces = 8;
    int zeroStart = -1, zeroLength = 1; // a single zero piece is written out
    for (int i = 0; i < kPieces;) {
        int end = i;
        while (end < kPieces && pieces[size_t(end)] == 0)
            ++end;
        // Strictly greater, so of two equally long runs the first is kept.
        if (end - i > zeroLength) {
            zeroStart = i;
            zeroLength = end - i;
        }
        i = end > i ? end : i + 1;
    }
    QString text;
    for (int i = 0; i < kPieces; ++i) {
        if (i == zeroStart) {
            // The piece before the run has already written its own colon, so one more completes
            // "::"; at the start both are needed. Eight zero pieces give just "::".
            text += i == 0 ? QStringLiteral("::") : QStringLiteral(":");
            // The loop's own increment supplies the last step past the run.
            i += zeroLength - 1;
            continue;
        }
        text += QString::number(pieces[size_t(i)], 16);
        if (i < kPieces - 1)
            text += u':';
    }
    return text;
}
