/*
 * Splits addresses into raw parts, resolves links against a base and writes canonical forms.
 * WithForwardSlashes prepares the text, SplitView cuts it into views, and SplitRaw copies those
 * views into a RawURL for callers that keep the parts. Combine chooses the parts from base and
 * link and passes them to CanonicalOf, or to Canonical when the composed text has to be split
 * again. Those two apply the same steps in the same order and have to be changed together. Views
 * point into strings held by the caller, so those strings must outlive them.
 */
#include "web/ThisAndThatURLSyntax_p.h"

#include "web/ThisAndThatText.h"

#include <QStringDecoder>
#include <QStringList>

namespace urlsyntax {

// Compares exactly, so the scheme must be in lower case already, as SplitRaw delivers it.
TURLScheme SchemeNumber(const QString &scheme)
{
    if (scheme == QStringLiteral("http"))
        return TURLScheme::HTTP;
    if (scheme == QStringLiteral("https"))
        return TURLScheme::HTTPS;
    if (scheme == QStringLiteral("ftp"))
        return TURLScheme::FTP;
    if (scheme == QStringLiteral("file"))
        return TURLScheme::File;
    return TURLScheme::Unknown;
}

// Length of the scheme before its ":", or 0 when there is none. At least two characters are
// required, so the drive in "C:\x" is no scheme; "localhost:8080" does give 9, which WithScheme
// allows for.
qsizetype SchemeLength(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size()
           && (s[i].isLetter() || (i > 0 && (s[i].isDigit() || s[i] == u'+' || s[i] == u'.' || s[i] == u'-')))
           && s[i].unicode() < 128)
        ++i;
    return (i >= 2 && i < s.size() && s[i] == u':') ? i : 0;
}

namespace {

// A URL split as SplitRaw splits it, as views of the text: nothing is copied. The scheme is
// as written (ASCII).
struct RawView {
    QStringView scheme;
    bool hasAuthority = false;
    QStringView authority;
    QStringView path;
    QStringView query;
    QStringView fragment;

    bool known() const { return SchemeNumberOf(scheme) != TURLScheme::Unknown; }
    // A known scheme is enough: "http:page" counts as hierarchical without "//", while "mailto:x"
    // is opaque and keeps its text as it is.
    bool hierarchical() const { return hasAuthority || known(); }

    static TURLScheme SchemeNumberOf(QStringView scheme)
    {
        const auto is = [scheme](QStringView name) { return scheme.compare(name, Qt::CaseInsensitive) == 0; };
        if (is(u"http"))
            return TURLScheme::HTTP;
        if (is(u"https"))
            return TURLScheme::HTTPS;
        if (is(u"ftp"))
            return TURLScheme::FTP;
        if (is(u"file"))
            return TURLScheme::File;
        return TURLScheme::Unknown;
    }
};

// The text with the backslashes SplitRaw reads as slashes turned into slashes; the text itself
// (shared, not copied) when it has none.
QString WithForwardSlashes(const QString &url)
{
    const qsizetype schemeLength = SchemeLength(url);
    // Only the known schemes read a backslash as a slash; in others it is ordinary text.
    if (schemeLength == 0 || RawView::SchemeNumberOf(QStringView(url).left(schemeLength)) == TURLScheme::Unknown)
        return url;
    qsizetype end = schemeLength + 1;
    while (end < url.size() && url[end] != u'?' && url[end] != u'#')
        ++end;
    const qsizetype first = QStringView(url).left(end).indexOf(u'\\', schemeLength + 1);
    if (first < 0)
        return url;
    QString converted = url;
    for (qsizetype i = first; i < end; ++i)
        if (converted[i] == u'\\')
            converted[i] = u'/';
    return converted;
}

// SplitRaw's split of a text WithForwardSlashes gave.
bool SplitView(QStringView url, RawView &r)
{
    const qsizetype schemeLength = SchemeLength(url);
    if (schemeLength == 0)
        return false;
    r = RawView();
    r.scheme = url.left(schemeLength);
    QStringView rest = url.mid(schemeLength + 1);
    if (rest.startsWith(u"//")) {
        r.hasAuthority = true;
        qsizetype end = 2;
        while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
            ++end;
        r.authority = rest.mid(2, end - 2);
        rest = rest.mid(end);
    }
    // The fragment is cut off first, since a "?" behind "#" belongs to it: "/p?q#f?g" has the
    // query "?q" and the fragment "#f?g". Both keep their leading mark, so joining the parts gives
    // the text back.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        r.fragment = rest.mid(hash);
        rest.truncate(hash);
    }
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        r.query = rest.mid(question);
        rest.truncate(question);
    }
    r.path = rest;
    return true;
}

} // namespace

bool SplitRaw(const QString &url, RawURL &r)
{
    // The views in v point into this string, so it has to live until they are copied.
    const QString text = WithForwardSlashes(url);
    RawView v;
    if (!SplitView(text, v))
        return false;
    r = RawURL();
    r.scheme = v.scheme.toString().toLower();
    r.hasAuthority = v.hasAuthority;
    r.authority = v.authority.toString();
    r.path = v.path.toString();
    r.query = v.query.toString();
    r.fragment = v.fragment.toString();
    return true;
}

// The last "@" counts, so a password may hold one: in "u:p@q@host" the host is "host". Without an
// "@" the result is 0, the start of the text.
qsizetype HostStart(const QString &authority)
{
    return authority.lastIndexOf(u'@') + 1;
}

static bool IsHexDigit(QChar c)
{
    return HexDigitValue(c.unicode()) >= 0;
}

// Neighbouring escapes are collected and decoded together, because one character may take several
// bytes: "%C3%BC" is "ü". A run that is not valid UTF-8, such as "%FC", is read in the single-byte
// code page. It is a single pass, so "%2525" gives "%25".
QString PercentDecode(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    QByteArray bytes;
    auto flush = [&] {
        if (bytes.isEmpty())
            return;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(bytes);
        out += utf8.hasError() ? AnsiToString(bytes) : decoded;
        bytes.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits behind it is kept as text, also at the very end.
        if (text[i] == u'%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            bytes += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            // Pending bytes must go out before the plain character, or the order would change.
            flush();
            out += text[i];
        }
    }
    flush();
    return out;
}

// "%" is missing on purpose from this set; PercentEncodeUnsafe decides about it by flag, as
// encoding it would escape existing escapes again.
static bool IsUnsafe(char16_t c)
{
    return c <= 0x20 || c >= 0x7F || QStringView(QStringLiteral("\"<>\\^`{|}")).contains(QChar(c));
}

static QString PercentEncodeUnsafe(const QString &text, unsigned flags)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool spacesOnly = flags & ICU_ENCODE_SPACES_ONLY;
    const bool percent = flags & ICU_ENCODE_PERCENT;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // ICU_ENCODE_SPACES_ONLY wins over ICU_ENCODE_PERCENT when both are set.
        const bool encode = spacesOnly ? c == u' ' : (IsUnsafe(c) || (percent && c == u'%'));
        if (!encode) {
            out += text[i];
            continue;
        }
        // Both halves of a surrogate pair are converted together, since one half alone has no
        // UTF-8 form. U+1F600 becomes "%F0%9F%98%80".
        const qsizetype units = (QChar::isHighSurrogate(c) && i + 1 < text.size()) ? 2 : 1;
        for (const char b : text.mid(i, units).toUtf8()) {
            out += u'%';
            out += QChar(kHex[(uchar(b) >> 4) & 15]);
            out += QChar(kHex[uchar(b) & 15]);
        }
        i += units - 1;
    }
    return out;
}

// "." and ".." segments resolved as for a relative reference.
static QString RemoveDotSegments(const QString &path)
{
    // A dot segment begins the path or follows a slash; "page.html" alone is none.
    if (!path.startsWith(u'.') && !path.contains(QLatin1StringView("/.")))
        return path;
    QStringList out;
    const QStringList segments = path.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &s = segments[i];
        const bool last = i == segments.size() - 1;
        if (s == QStringLiteral(".")) {
            // A path ending in a dot segment names a folder; the empty segment gives it its
            // closing slash, so "/a/b/.." becomes "/a/".
            if (last)
                out << QString();
        } else if (s == QStringLiteral("..")) {
            // The first entry of a path with a leading slash is the empty text before it. Keeping
            // it stops ".." at the root: "/../x" gives "/x".
            if (out.size() > 1)
                out.removeLast();
            if (last)
                out << QString();
        } else {
            out << s;
        }
    }
    QString result = out.join(u'/');
    if (path.startsWith(u'/') && !result.startsWith(u'/'))
        result.prepend(u'/');
    return result;
}

QString Canonical(const RawURL &in, unsigned flags)
{
    RawURL r = in;
    if (!r.hierarchical())
        return r.scheme + u':' + r.path + r.query + r.fragment;
    const qsizetype hostStart = HostStart(r.authority);
    // Only the host is lowered; user name and password are case-sensitive.
    r.authority = r.authority.left(hostStart) + r.authority.mid(hostStart).toLower();
    if (r.hasAuthority && r.path.isEmpty())
        r.path = QStringLiteral("/");
    // Dot segments are resolved before decoding, so an escaped "%2E%2E" does not act as a step up.
    if (!(flags & ICU_NO_META))
        r.path = RemoveDotSegments(r.path);
    const bool wholeURL = !(flags & ICU_BROWSER_MODE);
    // Decoding comes before encoding, so with both the escapes end in one form: "%fc" is read as
    // "ü" and written as "%C3%BC".
    if (flags & ICU_DECODE) {
        r.path = PercentDecode(r.path);
        if (wholeURL) {
            r.query = PercentDecode(r.query);
            r.fragment = PercentDecode(r.fragment);
        }
    }
    if (!(flags & ICU_NO_ENCODE)) {
        r.path = PercentEncodeUnsafe(r.path, flags);
        if (wholeURL) {
            r.query = PercentEncodeUnsafe(r.query, flags);
            if (!r.fragment.isEmpty())
                r.fragment = u'#' + PercentEncodeUnsafe(r.fragment.mid(1), flags);
        }
    }
    return r.prefix() + r.path + r.query + r.fragment;
}

namespace {

// A link without a scheme with its backslashes before the query read as slashes.
QString LinkWithSlashes(const QString &link)
{
    QString out = link;
    // Reading through as_const avoids the detach of a non-const access, so a link without
    // backslashes is not copied.
    for (qsizetype i = 0; i < out.size() && std::as_const(out)[i] != u'?' && std::as_const(out)[i] != u'#'; ++i)
        if (std::as_const(out)[i] == u'\\')
            out[i] = u'/';
    return out;
}

// ASCII letters are lowered in place of a temporary string; from the first other character on, the
// remaining text is converted as a whole.
void AppendLower(QString &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128) { // the full mapping for the rest
            out += text.mid(i).toString().toLower();
            return;
        }
        out += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
}

// Canonical of a URL given as views; the path is pathHead followed by pathTail. Texts that the
// flags leave alone are not copied on the way.
QString CanonicalOf(const RawView &r, QStringView pathHead, QStringView pathTail, unsigned flags)
{
    QString out;
    QString pathText;
    QStringView path = pathHead;
    if (!pathTail.isEmpty()) {
        pathText.reserve(pathHead.size() + pathTail.size());
        pathText += pathHead;
        pathText += pathTail;
        path = pathText;
    }
    if (!r.hierarchical()) {
        out.reserve(r.scheme.size() + 1 + path.size() + r.query.size() + r.fragment.size());
        AppendLower(out, r.scheme);
        out += u':';
        out += path;
        out += r.query;
        out += r.fragment;
        return out;
    }
    if (r.hasAuthority && path.isEmpty())
        path = u"/";
    if (!(flags & ICU_NO_META) && (path.startsWith(u'.') || path.contains(u"/."))) {
        // path may already point into pathText, so toString copies it before the assignment
        // replaces that string. The same holds for the steps below.
        pathText = RemoveDotSegments(path.toString());
        path = pathText;
    }
    const bool wholeURL = !(flags & ICU_BROWSER_MODE);
    QStringView query = r.query, fragment = r.fragment;
    QString queryText, fragmentText;
    if (flags & ICU_DECODE) {
        if (path.contains(u'%')) {
            pathText = PercentDecode(path.toString());
            path = pathText;
        }
        if (wholeURL && query.contains(u'%')) {
            queryText = PercentDecode(query.toString());
            query = queryText;
        }
        if (wholeURL && fragment.contains(u'%')) {
            fragmentText = PercentDecode(fragment.toString());
            fragment = fragmentText;
        }
    }
    if (!(flags & ICU_NO_ENCODE)) {
        pathText = PercentEncodeUnsafe(path.toString(), flags);
        path = pathText;
        if (wholeURL) {
            queryText = PercentEncodeUnsafe(query.toString(), flags);
            query = queryText;
            if (!fragment.isEmpty()) {
                fragmentText = u'#' + PercentEncodeUnsafe(fragment.mid(1).toString(), flags);
                fragment = fragmentText;
            }
        }
    }
    const qsizetype hostStart = r.authority.lastIndexOf(u'@') + 1;
    // An estimate to save reallocations; 3 is the length of "://".
    out.reserve(r.scheme.size() + 3 + r.authority.size() + path.size() + query.size() + fragment.size());
    AppendLower(out, r.scheme);
    out += r.hasAuthority ? QStringView(u"://") : QStringView(u":");
    out += r.authority.left(hostStart);
    AppendLower(out, r.authority.mid(hostStart));
    out += path;
    out += query;
    out += fragment;
    return out;
}

} // namespace

// False when the base cannot be split or is not hierarchical, or when the result is longer than
// kMaxCombinedLength. In the last case result has been written already, so callers must go by the
// return value.
bool Combine(const QString &baseURL, const QString &relativeURL, unsigned flags, QString &result)
{
    // Views of the base and the link, so that resolving a page's links copies each text once.
    const QString baseText = WithForwardSlashes(baseURL.trimmed());
    RawView base;
    if (!SplitView(baseText, base) || !base.hierarchical())
        return false;
    const QString relText = WithForwardSlashes(relativeURL.trimmed());
    RawView absolute;
    // A link with its own scheme replaces the base entirely, though the base must still be valid.
    if (SplitView(relText, absolute)) {
        result = CanonicalOf(absolute, absolute.path, {}, flags);
        return result.size() <= kMaxCombinedLength;
    }
    if (base.hasAuthority && !relText.startsWith(u"//")) {
        const QString rel = LinkWithSlashes(relText);
        // The link's own path, query and fragment.
        QStringView relPath = rel, relQuery, relFragment;
        if (const qsizetype hash = relPath.indexOf(u'#'); hash >= 0) {
            relFragment = relPath.mid(hash);
            relPath.truncate(hash);
        }
        if (const qsizetype question = relPath.indexOf(u'?'); question >= 0) {
            relQuery = relPath.mid(question);
            relPath.truncate(question);
        }
        // Starts as the base, so scheme and authority carry over; each branch replaces just the
        // parts the link supplies.
        RawView r = base;
        QStringView head = base.path, tail;
        if (rel.startsWith(u'/')) {
            head = relPath;
            r.query = relQuery;
            r.fragment = relFragment;
        } else if (rel.isEmpty()) {
            // An empty link means the base document itself, with its query but without its
            // fragment.
            r.fragment = {};
        } else if (rel.startsWith(u'?')) {
            r.query = relQuery;
            r.fragment = relFragment;
        } else if (rel.startsWith(u'#')) {
            r.fragment = relFragment;
        } else {
            const QStringView folder = base.path.left(base.path.lastIndexOf(u'/') + 1);
            head = folder.isEmpty() ? QStringView(u"/") : folder;
            tail = relPath;
            r.query = relQuery;
            r.fragment = relFragment;
        }
        result = CanonicalOf(r, head, tail, flags);
        return result.size() <= kMaxCombinedLength;
    }
    // A link that names another host ("//host/page"), or a base without a host.
    RawURL rawBase;
    // The result needs no check: SplitView has accepted the same text above.
    SplitRaw(baseText, rawBase);
    const QString rel = LinkWithSlashes(relText);
    QString composed;
    if (rel.startsWith(QStringLiteral("//"))) {
        composed = rawBase.scheme + u':' + rel;
    } else if (rel.startsWith(u'/')) {
        composed = rawBase.prefix() + rel;
    } else if (rel.isEmpty()) {
        composed = rawBase.prefix() + rawBase.path + rawBase.query;
    } else if (rel.startsWith(u'?')) {
        composed = rawBase.prefix() + rawBase.path + rel;
    } else if (rel.startsWith(u'#')) {
        composed = rawBase.prefix() + rawBase.path + rawBase.query + rel;
    } else {
        composed = rawBase.prefix() + rawBase.path.left(rawBase.path.lastIndexOf(u'/') + 1) + rel;
    }
    RawURL r;
    // The composed text is split afresh because its host, path and query may now begin elsewhere
    // than in the base.
    if (!SplitRaw(composed, r))
        return false;
    result = Canonical(r, flags);
    return result.size() <= kMaxCombinedLength;
}

QString WithScheme(const QString &url)
{
    const qsizetype length = SchemeLength(url);
    const bool hasScheme = length > 0 && url.mid(length, 3) == QStringLiteral("://");
    return hasScheme || url.contains(QStringLiteral("file://")) ? url : QStringLiteral("http://") + url;
}

} // namespace urlsyntax
