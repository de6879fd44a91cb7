// The URL Standard's basic URL parser (without state override) and its serialiser, state by
// state as the Standard writes them, so that a reader can hold the two side by side.

#include "web/qvStandardURL.h"

#include "html/HTMLCharset.h"
#include "web/qvStandardURL_p.h"

#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

using namespace urlstandard;

namespace {

// Compares letter case exactly; the parser passes a scheme it has already put in lower case.
bool IsSpecialScheme(QStringView scheme)
{
    for (const char *special : {"http", "https", "ftp", "ws", "wss", "file"})
        if (scheme == QLatin1StringView(special))
            return true;
    return false;
}

// Gives -1 for a scheme without a default port. No parsed port equals -1, so such a scheme keeps
// the port it was written with.
int SpecialDefaultPort(QStringView scheme)
{
    if (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("ws"))
        return 80;
    if (scheme == QLatin1StringView("https") || scheme == QLatin1StringView("wss"))
        return 443;
    if (scheme == QLatin1StringView("ftp"))
        return 21;
    return -1;
}

// With normalized set only "C:" counts; otherwise "C|" does as well.
bool IsWindowsDriveLetter(QStringView text, bool normalized)
{
    return text.size() == 2 && IsASCIIAlpha(text[0].unicode())
           && (text[1] == u':' || (!normalized && text[1] == u'|'));
}

// The code points from pos on start with a Windows drive letter ("C:", "c|") that ends there
// or before "/", "\", "?" or "#".
bool StartsWithWindowsDriveLetter(const std::u32string &input, size_t pos)
{
    if (pos + 2 > input.size() || !IsASCIIAlpha(input[pos]) || (input[pos + 1] != ':' && input[pos + 1] != '|'))
        return false;
    if (pos + 2 == input.size())
        return true;
    const char32_t third = input[pos + 2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Accepts ".", "%2e" and "%2E"; setting bit 0x20 folds the "E" to lower case.
bool IsSingleDot(QStringView segment)
{
    if (segment.size() == 1)
        return segment[0] == u'.';
    return segment.size() == 3 && segment[0] == u'%' && segment[1] == u'2' && (segment[2].unicode() | 0x20) == u'e';
}

// The length alone tells which spellings are possible: 2 for "..", 4 for ".%2e" or "%2e.", and 6
// for "%2e%2e".
bool IsDoubleDot(QStringView segment)
{
    const auto dot = [&](qsizetype from, qsizetype length) { return IsSingleDot(segment.mid(from, length)); };
    switch (segment.size()) {
    case 2:
        return dot(0, 1) && dot(1, 1);
    case 4:
        return (dot(0, 1) && dot(1, 3)) || (dot(0, 3) && dot(3, 1));
    case 6:
        return dot(0, 3) && dot(3, 3);
    }
    return false;
}

struct TURLRecord {
    QString scheme;
    QString username, password;
    std::optional<QString> host;
    int port = -1; // none
    bool opaquePath = false;
    QStringList path; // an opaque path is path[0]
    std::optional<QString> query, fragment;

    bool isSpecial = false; // the scheme is special: held, as every code point asks
    bool special() const { return isSpecial; }
    bool IsFile() const { return isSpecial && scheme == QLatin1StringView("file"); }
    void SetScheme(const QString &name)
    {
        scheme = name;
        isSpecial = IsSpecialScheme(name);
    }
    void ShortenPath()
    {
        if (IsFile() && path.size() == 1 && IsWindowsDriveLetter(path[0], true))
            return;
        if (!path.isEmpty())
            path.removeLast();
    }
    QString Serialised() const
    {
        QString out = scheme + u':';
        if (host) {
            out += QLatin1StringView("//");
            if (!username.isEmpty() || !password.isEmpty()) {
                out += username;
                if (!password.isEmpty())
                    out += u':' + password;
                out += u'@';
            }
            out += *host;
            if (port >= 0)
                out += u':' + QString::number(port);
        }
        if (opaquePath) {
            out += path.value(0);
        } else {
            if (!host && path.size() > 1 && path[0].isEmpty())
                out += QLatin1StringView("/.");
            for (const QString &segment : path)
                out += u'/' + segment;
        }
        if (query)
            out += u'?' + *query;
        if (fragment)
            out += u'#' + *fragment;
        return out;
    }
};

// An empty name counts as UTF-8, which the parser uses to switch the page's character set off.
bool IsUTFCharset(const QByteArray &charset)
{
    return charset.isEmpty() || charset == "UTF-8" || charset.startsWith("UTF-16");
}

// The query's code points percent-encoded after encoding them in charset.
QString EncodedQuery(const std::u32string &buffer, bool special, const QByteArray &charset)
{
    const TEncodeSet set = special ? TEncodeSet::SpecialQuery : TEncodeSet::Query;
    if (IsUTFCharset(charset))
        return Encoded(buffer, set);
    // Beyond ASCII in the page's set; ASCII is ASCII in every set a page may declare.
    const std::u32string inCharset = ToU32(QueryInCharset(FromU32(buffer), charset));
    return Encoded(inCharset, set);
}

// The places the parser can be in. Each state looks at one code point, stores what it learns and
// names the next state. A state that steps the pointer back hands the same code point to its
// successor.
enum class TState {
    SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative, RelativeSlash,
    SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host, Port, File, FileSlash, FileHost,
    PathStart, Path, OpaquePath, Query, Fragment
};

bool IsC0ControlOrSpace(char32_t c)
{
    return c <= 0x20;
}

// Reads the text in one loop over its code points, with nullopt for an address that fails. base
// may be null, and then a text without a scheme fails; otherwise it must outlive the call.
// queryCharset affects the query alone.
std::optional<TURLRecord> ParseURL(const QString &text, const TURLRecord *base, const QByteArray &queryCharset)
{
    // UTF-32 makes one element one code point, so a character beyond the 16-bit range is not seen
    // as two halves.
    std::u32string input = ToU32(text);
    {
        // Controls and blanks go at both ends, but only tabs and line breaks go inside the text. A
        // blank in the middle stays and is left to the encoding.
        size_t from = 0, to = input.size();
        while (from < to && IsC0ControlOrSpace(input[from]))
            ++from;
        while (to > from && IsC0ControlOrSpace(input[to - 1]))
            --to;
        input = input.substr(from, to - from);
        std::erase_if(input, [](char32_t c) { return c == '\t' || c == '\n' || c == '\r'; });
    }
    // A copy, because the query state clears it for schemes that do not follow the page's
    // character set.
    QByteArray charset = queryCharset;
    TURLRecord url;
    TState state = TState::SchemeStart;
    // Shared by the scheme, authority, host, port and query states. Each has to leave it empty for
    // the next one, or old text would end up in the following part.
    std::u32string buffer;
    QString segment; // the path state's buffer, kept encoded
    bool atSignSeen = false, insideBrackets = false, passwordTokenSeen = false;
    // Past the end this gives kEOF, so the states treat the end as one more code point and can
    // look ahead without a check of their own.
    const auto at = [&](std::ptrdiff_t i) { return i >= 0 && size_t(i) < input.size() ? input[size_t(i)] : kEOF; };
    // A backslash counts as a slash for special schemes alone, so the answer depends on the scheme
    // set so far.
    const auto slash = [&](char32_t c) { return c == '/' || (url.special() && c == '\\'); };
    // "?" starts the query, "#" the fragment; false for any other code point.
    const auto startsQueryOrFragment = [&](char32_t c) {
        if (c == '?') {
            url.query = QString();
            state = TState::Query;
        } else if (c == '#') {
            url.fragment = QString();
            state = TState::Fragment;
        }
        return c == '?' || c == '#';
    };
    // Needs a base. The two relative states that call it are entered only when there is one.
    const auto copyBaseAuthority = [&] {
        url.username = base->username;
        url.password = base->password;
        url.host = base->host;
        url.port = base->port;
    };
    // The loop has no condition of its own: it also runs for the end of the text, and the test
    // behind the switch ends it. A state that steps back at the end therefore gives its successor
    // a turn at kEOF.
    for (std::ptrdiff_t pointer = 0;; ++pointer) {
        const char32_t c = at(pointer);
        switch (state) {
        case TState::SchemeStart:
            if (IsASCIIAlpha(c)) {
                buffer += ASCIILower(c);
                state = TState::Scheme;
            } else {
                state = TState::NoScheme;
                --pointer;
            }
            break;
        case TState::Scheme:
            if (IsASCIIAlpha(c) || IsASCIIDigit(c) || c == '+' || c == '-' || c == '.') {
                buffer += ASCIILower(c);
            } else if (c == ':') {
                url.SetScheme(FromU32(buffer));
                buffer.clear();
                if (url.IsFile())
                    state = TState::File;
                else if (url.special() && base && base->scheme == url.scheme)
                    state = TState::SpecialRelativeOrAuthority;
                else if (url.special())
                    state = TState::SpecialAuthoritySlashes;
                else if (at(pointer + 1) == '/') {
                    state = TState::PathOrAuthority;
                    ++pointer;
                } else {
                    // The opaque path state appends to path[0], so the list must hold one string
                    // beforehand.
                    url.opaquePath = true;
                    url.path = QStringList{QString()};
                    state = TState::OpaquePath;
                }
            } else {
                // No colon came, so what was collected is no scheme. "page.html" gets here at its
                // dot-separated end; the pointer goes to -1 and the loop's step brings it to 0,
                // where the text is read again from its start.
                buffer.clear();
                state = TState::NoScheme;
                pointer = -1;
            }
            break;
        case TState::NoScheme:
            // A base with an opaque path accepts nothing but a fragment: "#top" against "mailto:x"
            // gives "mailto:x#top", while "y" fails.
            if (!base || (base->opaquePath && c != '#'))
                return std::nullopt;
            if (base->opaquePath) {
                url.SetScheme(base->scheme);
                url.opaquePath = true;
                url.path = base->path;
                url.query = base->query;
                url.fragment = QString();
                state = TState::Fragment;
            } else {
                state = base->IsFile() ? TState::File : TState::Relative;
                --pointer;
            }
            break;
        case TState::SpecialRelativeOrAuthority:
            // Two slashes mean a full address, although the scheme is the base's own; anything
            // else is resolved against the base.
            if (c == '/' && at(pointer + 1) == '/') {
                state = TState::SpecialAuthorityIgnoreSlashes;
                ++pointer;
            } else {
                state = TState::Relative;
                --pointer;
            }
            break;
        case TState::PathOrAuthority:
            if (c == '/') {
                state = TState::Authority;
            } else {
                state = TState::Path;
                --pointer;
            }
            break;
        case TState::Relative:
            url.SetScheme(base->scheme);
            if (slash(c)) {
                state = TState::RelativeSlash;
            } else {
                // Everything but the fragment is taken over first, then cut back by what the link
                // begins with. An empty link keeps path and query, "#f" keeps both, "?x" replaces
                // the query, and "c" against "/a/b?y" drops the query and the last segment to give
                // "/a/c".
                copyBaseAuthority();
                url.path = base->path;
                url.query = base->query;
                if (!startsQueryOrFragment(c) && c != kEOF) {
                    url.query.reset();
                    url.ShortenPath();
                    state = TState::Path;
                    --pointer;
                }
            }
            break;
        case TState::RelativeSlash:
            // "//h/p" keeps only the base's scheme. "/p" keeps its authority as well and starts
            // with an empty path.
            if (url.special() && (c == '/' || c == '\\')) {
                state = TState::SpecialAuthorityIgnoreSlashes;
            } else if (c == '/') {
                state = TState::Authority;
            } else {
                copyBaseAuthority();
                state = TState::Path;
                --pointer;
            }
            break;
        case TState::SpecialAuthoritySlashes:
            state = TState::SpecialAuthorityIgnoreSlashes;
            if (c == '/' && at(pointer + 1) == '/')
                ++pointer;
            else
                --pointer;
            break;
        case TState::SpecialAuthorityIgnoreSlashes:
            if (c != '/' && c != '\\') {
                state = TState::Authority;
                --pointer;
            }
            break;
        case TState::Authority:
            if (c == '@') {
                // An earlier "@" turned out to be part of the user information, so it is put back
                // in escaped form: "u@b@h" has the user name "u%40b" and the host "h".
                if (atSignSeen)
                    buffer.insert(0, U"%40");
                atSignSeen = true;
                for (const char32_t codePoint : buffer) {
                    // Only the first colon parts name and password; later ones belong to the
                    // password. The flag outlives this loop, so text behind a further "@" goes on
                    // in the same field.
                    if (codePoint == ':' && !passwordTokenSeen) {
                        passwordTokenSeen = true;
                        continue;
                    }
                    AppendEncoded(passwordTokenSeen ? url.password : url.username, codePoint, TEncodeSet::UserInfo);
                }
                buffer.clear();
            } else if (c == kEOF || slash(c) || c == '?' || c == '#') {
                if (atSignSeen && buffer.empty())
                    return std::nullopt;
                pointer -= std::ptrdiff_t(buffer.size()) + 1;
                buffer.clear();
                state = TState::Host;
            } else {
                buffer += c;
            }
            break;
        case TState::Host:
            // Colons within brackets belong to an IPv6 address and do not start a port.
            if (c == ':' && !insideBrackets) {
                if (buffer.empty())
                    return std::nullopt;
                url.host = ParseHost(buffer, !url.special());
                if (!url.host)
                    return std::nullopt;
                buffer.clear();
                state = TState::Port;
            } else if (c == kEOF || slash(c) || c == '?' || c == '#') {
                --pointer;
                if (url.special() && buffer.empty())
                    return std::nullopt;
                url.host = ParseHost(buffer, !url.special());
                if (!url.host)
                    return std::nullopt;
                buffer.clear();
                state = TState::PathStart;
            } else {
                if (c == '[')
                    insideBrackets = true;
                if (c == ']')
                    insideBrackets = false;
                buffer += c;
            }
            break;
        case TState::Port:
            if (IsASCIIDigit(c)) {
                buffer += c;
            } else if (c == kEOF || slash(c) || c == '?' || c == '#') {
                if (!buffer.empty()) {
                    long port = 0;
                    for (const char32_t digit : buffer) {
                        port = port * 10 + long(digit - '0');
                        // Tested after each digit, so a long run of digits fails before the number
                        // can overflow.
                        if (port > 65535)
                            return std::nullopt;
                    }
                    url.port = port == SpecialDefaultPort(url.scheme) ? -1 : int(port);
                    buffer.clear();
                }
                state = TState::PathStart;
                --pointer;
            } else {
                return std::nullopt;
            }
            break;
        case TState::File:
            url.SetScheme(QStringLiteral("file"));
            // A file address has a host even when none is written, so it is serialised with "//".
            url.host = QString();
            if (c == '/' || c == '\\') {
                state = TState::FileSlash;
            } else if (base && base->IsFile()) {
                url.host = base->host;
                url.path = base->path;
                url.query = base->query;
                if (!startsQueryOrFragment(c) && c != kEOF) {
                    url.query.reset();
                    if (!StartsWithWindowsDriveLetter(input, size_t(pointer)))
                        url.ShortenPath();
                    else
                        url.path.clear();
                    state = TState::Path;
                    --pointer;
                }
            } else {
                state = TState::Path;
                --pointer;
            }
            break;
        case TState::FileSlash:
            if (c == '/' || c == '\\') {
                state = TState::FileHost;
            } else {
                if (base && base->IsFile()) {
                    url.host = base->host;
                    if (!StartsWithWindowsDriveLetter(input, size_t(pointer)) && !base->path.isEmpty()
                        && IsWindowsDriveLetter(base->path[0], true))
                        url.path.append(base->path[0]);
                }
                state = TState::Path;
                --pointer;
            }
            break;
        case TState::FileHost:
            if (c == kEOF || c == '/' || c == '\\' || c == '?' || c == '#') {
                --pointer;
                if (IsWindowsDriveLetter(FromU32(buffer), false)) {
                    segment = FromU32(buffer); // the path's first segment
                    buffer.clear();
                    state = TState::Path;
                } else if (buffer.empty()) {
                    url.host = QString();
                    state = TState::PathStart;
                } else {
                    std::optional<QString> host = ParseHost(buffer, false);
                    if (!host)
                        return std::nullopt;
                    if (*host == QLatin1StringView("localhost"))
                        host = QString();
                    url.host = host;
                    buffer.clear();
                    state = TState::PathStart;
                }
            } else {
                buffer += c;
            }
            break;
        case TState::PathStart:
            if (url.special()) {
                state = TState::Path;
                if (c != '/' && c != '\\')
                    --pointer;
            } else if (!startsQueryOrFragment(c) && c != kEOF) {
                state = TState::Path;
                if (c != '/')
                    --pointer;
            }
            break;
        case TState::Path:
            if (c == kEOF || slash(c) || c == '?' || c == '#') {
                // A dot segment that ends the path leaves an empty segment in its place, to keep
                // the closing slash: "/a/b/.." becomes "/a/", and "/a/." does too. Before a slash
                // nothing is added, since the next segment follows.
                if (IsDoubleDot(segment)) {
                    url.ShortenPath();
                    if (!slash(c))
                        url.path.append(QString());
                } else if (IsSingleDot(segment) && !slash(c)) {
                    url.path.append(QString());
                } else if (!IsSingleDot(segment)) {
                    // Only a first segment can be a drive; "c|" is stored as "c:", the form
                    // ShortenPath recognises.
                    if (url.IsFile() && url.path.isEmpty() && IsWindowsDriveLetter(segment, false))
                        segment[1] = u':';
                    url.path.append(segment);
                }
                segment.clear();
                // Called for its effect on state and record. After a slash it changes nothing, and
                // the next segment begins in this same state.
                startsQueryOrFragment(c);
            } else {
                // The segment is kept encoded, so that "%2e" reads as a dot above.
                AppendEncoded(segment, c, TEncodeSet::Path);
            }
            break;
        case TState::OpaquePath:
            // The text stays one string: slashes and dots in it have no meaning, and the smallest
            // encode set is used.
            if (!startsQueryOrFragment(c) && c != kEOF) {
                AppendEncoded(url.path[0], c, TEncodeSet::C0Control);
            }
            break;
        case TState::Query:
            // Clearing the name makes EncodedQuery take its UTF branch, so only http, https, ftp
            // and file queries follow the page.
            if (!url.special() || url.scheme == QLatin1StringView("ws") || url.scheme == QLatin1StringView("wss"))
                charset.clear();
            // The query is gathered whole and encoded at its end, because some character sets
            // encode a run of characters together and not one by one.
            if (c == '#' || c == kEOF) {
                *url.query += EncodedQuery(buffer, url.special(), charset);
                buffer.clear();
                startsQueryOrFragment(c);
            } else {
                buffer += c;
            }
            break;
        case TState::Fragment:
            // Nothing ends a fragment but the end of the text, so "?" and a further "#" are part
            // of it.
            if (c != kEOF)
                AppendEncoded(*url.fragment, c, TEncodeSet::Fragment);
            break;
        }
        // Tested after the switch with the pointer as the state left it. One that was stepped back
        // is below the size again, and the loop goes on.
        if (pointer >= std::ptrdiff_t(input.size()))
            break;
    }
    return url;
}

// The blank behind a run of characters shifts a set like ISO-2022-JP back to ASCII.
void AppendRunInCharset(QString &out, const QString &run, const QByteArray &charset)
{
    QStringEncoder encoder(charset.constData(), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(run + u' ');
    // The blank itself is the last byte; a shift sequence in front of it stays in the result.
    bytes.chop(1);
    for (const char c : bytes) {
        const auto b = uchar(c);
        // The bytes a browser escapes: beyond ASCII, controls, the blank, "\"#<>'", and "%"
        // (see the header).
        if (b <= 0x20 || b >= 0x7F || b == '"' || b == '#' || b == '<' || b == '>' || b == '\'' || b == '%')
            AppendPercentByte(out, b);
        else
            out += QChar(b);
    }
}

// The host of an address that the parser would write as it stands: a name of lower-case
// letters, digits, "-" and "_" (none of its labels Punycode, which IDNA would check) or an IPv4
// address in four plain numbers.
bool IsStandardHost(QStringView host)
{
    // Names this test turns down are not wrong, they are only left to the full parser.
    if (host.isEmpty() || host.startsWith(u'.') || host.endsWith(u'.') || host.contains(QLatin1StringView("xn--")))
        return false;
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || IsASCIIDigit(u) || u == u'-' || u == u'_' || u == u'.';
    };
    if (!std::all_of(host.begin(), host.end(), plain))
        return false;
    // The last label decides whether the host is a number: "a.b7" is a name, while "1.2.3" must
    // pass as an IPv4 address and fails for having three parts.
    const QStringView last = host.mid(host.lastIndexOf(u'.') + 1);
    if (last.isEmpty() || !std::all_of(last.begin(), last.end(), [](QChar c) { return IsASCIIDigit(c.unicode()); }))
        return !(last.size() >= 2 && last[0] == u'0' && last[1] == u'x'); // "0x1f" ends in a number too
    // An IPv4 address: four numbers of 0 to 255 without leading zeros.
    int parts = 0;
    // "<=" lets the loop read the last part too; from then becomes size + 1 and ends it.
    for (qsizetype from = 0; from <= host.size(); ++parts) {
        qsizetype end = host.indexOf(u'.', from);
        if (end < 0)
            end = host.size();
        const QStringView part = host.mid(from, end - from);
        // A part such as "010" would be rewritten by the parser, so a leading zero is refused. The
        // limit of three digits keeps toInt in range.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == u'0')
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return IsASCIIDigit(c.unicode()); }) || part.toInt() > 255)
            return false;
        from = end + 1;
    }
    return parts == 4;
}

// An http or https address in the form the parser writes, so that it is handed back as it
// stands: the crawl asks this of every address it files and looks up, most of them its own.
// ASCII without a character any set encodes, a plain host, a port that is a number of its own,
// a path without dot segments; escapes stay as written, but for a dot ("%2e").
bool IsStandardWebAddress(const QString &url)
{
    // A false result means only that the parser has to look. A true one must be exact, since
    // StandardURL then returns the text unparsed.
    qsizetype at = 0;
    int defaultPort = 0;
    if (url.startsWith(QLatin1StringView("http://"))) {
        at = 7;
        defaultPort = 80;
    } else if (url.startsWith(QLatin1StringView("https://"))) {
        at = 8;
        defaultPort = 443;
    } else {
        return false;
    }
    const qsizetype pathStart = url.indexOf(u'/', at);
    if (pathStart < 0)
        return false;
    const QStringView authority = QStringView(url).mid(at, pathStart - at);
    if (authority.contains(u'?') || authority.contains(u'#'))
        return false;
    const qsizetype colon = authority.indexOf(u':');
    // User information does not pass: "@" is no plain host character, and behind a colon it is no
    // digit of a port.
    if (!IsStandardHost(authority.left(colon < 0 ? authority.size() : colon)))
        return false;
    if (colon >= 0) {
        const QStringView port = authority.mid(colon + 1);
        if (port.isEmpty() || port.size() > 5 || port[0] == u'0'
            || !std::all_of(port.begin(), port.end(), [](QChar c) { return IsASCIIDigit(c.unicode()); }))
            return false;
        const int number = port.toInt();
        // A default port would be dropped by the parser, so ":80" after http is not its form.
        if (number > 65535 || number == defaultPort)
            return false;
    }
    bool inPath = true;
    for (qsizetype i = pathStart; i < url.size(); ++i) {
        const char16_t c = url[i].unicode();
        if (c <= 0x20 || c >= 0x7F || c == u'"' || c == u'<' || c == u'>' || c == u'`' || c == u'\\' || c == u'\''
            || c == u'{' || c == u'}' || c == u'^' || c == u'[' || c == u']')
            return false;
        if (c == u'%') {
            // A dot written "%2e" may be a dot segment.
            if (i + 2 >= url.size() || !IsASCIIHexDigit(url[i + 1].unicode()) || !IsASCIIHexDigit(url[i + 2].unicode())
                || (url[i + 1] == u'2' && (url[i + 2].unicode() | 0x20) == u'e'))
                return false;
        } else if (c == u'?' || c == u'#') {
            // Dots behind the first "?" or "#" are ordinary characters.
            inPath = false;
        } else if (inPath && c == u'.' && url[i - 1] == u'/') {
            // "/." or "/.." as a whole segment
            const qsizetype end = i + (i + 1 < url.size() && url[i + 1] == u'.' ? 2 : 1);
            // The segment must end right behind the dots: "/.." before a slash is refused, "/..a"
            // passes. Index i - 1 exists, as the loop starts at the path's slash.
            if (end == url.size() || url[end] == u'/' || url[end] == u'?' || url[end] == u'#')
                return false;
        }
    }
    return true;
}

// A link of plain characters ("page-2.html", "a/b.html?x=1") resolved against a base in the
// form the parser writes, when the result is that form too: its base's folder and the link. A
// link with a scheme (a ":"), a slash or "\\" to start, a dot segment or anything the parser
// changes is left to the parser. Empty when the link is none such.
QString PlainLinkResolved(const QString &link, const QString &base)
{
    if (link.isEmpty() || base.isEmpty() || link[0] == u'/' || link[0] == u'?' || link[0] == u'#' || link[0] == u'.'
        || link.contains(u':') || !IsStandardWebAddress(base))
        return QString();
    qsizetype pathEnd = base.size();
    for (const QChar end : {u'?', u'#'})
        if (const qsizetype at = base.indexOf(end); at >= 0)
            pathEnd = std::min(pathEnd, at);
    QString resolved = base.left(base.lastIndexOf(u'/', pathEnd - 1) + 1) + link;
    // The joined address is tested as a whole, which also catches dot segments inside the link,
    // such as "a/../b".
    return IsStandardWebAddress(resolved) ? resolved : QString();
}

} // namespace

QString QueryInCharset(const QString &query, const QByteArray &charset)
{
    const bool ascii = std::all_of(query.cbegin(), query.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii || IsUTFCharset(charset))
        return query;
    const TPageCharacters characters = TPageCharacters::Of(charset);
    QString out;
    // An escaped byte takes three characters; this is a first estimate, and the string grows when
    // it needs more.
    out.reserve(query.size() * 3);
    QString run; // characters the set holds, encoded together: ISO-2022-JP shifts once for them
    const auto flush = [&] {
        if (!run.isEmpty())
            AppendRunInCharset(out, run, charset);
        run.clear();
    };
    for (const char32_t c : query.toUcs4()) {
        if (c < 0x80) {
            // The waiting run comes before this character, so it has to be written first to keep
            // the order.
            flush();
            out += QChar(char16_t(c));
        } else if (characters.Holds(c)) {
            run += QString::fromUcs4(&c, 1);
        } else {
            flush();
            // arg fills the lowest place marker, "%1", and leaves the escapes for "&", "#" and ";"
            // alone: U+20AC gives "%26%238364%3B" when the set lacks it.
            out += QStringLiteral("%26%23%1%3B").arg(uint(c));
        }
    }
    // Writes a run that reaches to the end of the query.
    flush();
    return out;
}

// Tries the cheapest way first: an address already in its final form, then a plain link joined to
// the base's folder, then the full parser. An empty result means failure.
QString StandardURL(const QString &input, const QString &base, const QByteArray &charset)
{
    // The base is not consulted here, not even to see whether it can be parsed. The charset does
    // not matter either, as such an address is pure ASCII.
    if (IsStandardWebAddress(input))
        return input;
    if (QString resolved = PlainLinkResolved(input, base); !resolved.isEmpty())
        return resolved;
    // A page's links are resolved one after another against one base: it is parsed once.
    thread_local QString lastBase;
    // One record for each thread, so no lock is needed. A base that failed is remembered as
    // nullopt and not parsed again.
    thread_local std::optional<TURLRecord> lastBaseRecord;
    if (!base.isEmpty() && base != lastBase) {
        lastBaseRecord = ParseURL(base, nullptr, {});
        lastBase = base;
    }
    // A base that cannot be parsed fails every input that gets this far, even one with a scheme of
    // its own.
    if (!base.isEmpty() && !lastBaseRecord)
        return QString();
    const std::optional<TURLRecord> url = ParseURL(input, base.isEmpty() ? nullptr : &*lastBaseRecord, charset);
    return url ? url->Serialised() : QString();
}
