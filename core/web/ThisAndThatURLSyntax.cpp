#include "web/ThisAndThatURLSyntax_p.h"

#include "web/ThisAndThatText.h"

#include <QStringDecoder>
#include <QStringList>

namespace urlsyntax {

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

qsizetype SchemeLength(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size()
           && (s[i].isLetter() || (i > 0 && (s[i].isDigit() || s[i] == u'+' || s[i] == u'.' || s[i] == u'-')))
           && s[i].unicode() < 128)
        ++i;
    return (i >= 2 && i < s.size() && s[i] == u':') ? i : 0;
}

bool SplitRaw(const QString &url, RawURL &r)
{
    const qsizetype schemeLength = SchemeLength(url);
    if (schemeLength == 0)
        return false;
    r = RawURL();
    r.scheme = url.left(schemeLength).toLower();
    QString rest = url.mid(schemeLength + 1);
    if (SchemeNumber(r.scheme) != TURLScheme::Unknown) {
        // Backslashes are path separators in the hierarchical schemes (pages written on
        // Windows use them), but not inside a query or fragment.
        for (qsizetype i = 0; i < rest.size() && rest[i] != u'?' && rest[i] != u'#'; ++i)
            if (rest[i] == u'\\')
                rest[i] = u'/';
    }
    if (rest.startsWith(QStringLiteral("//"))) {
        r.hasAuthority = true;
        qsizetype end = 2;
        while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
            ++end;
        r.authority = rest.mid(2, end - 2);
        rest = rest.mid(end);
    }
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        r.fragment = rest.mid(hash);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        r.query = rest.mid(question);
        rest.truncate(question);
    }
    r.path = rest;
    return true;
}

qsizetype HostStart(const QString &authority)
{
    return authority.lastIndexOf(u'@') + 1;
}

static bool IsHexDigit(QChar c)
{
    return HexDigitValue(c.unicode()) >= 0;
}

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
        if (text[i] == u'%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            bytes += char(text.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            flush();
            out += text[i];
        }
    }
    flush();
    return out;
}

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
        const bool encode = spacesOnly ? c == u' ' : (IsUnsafe(c) || (percent && c == u'%'));
        if (!encode) {
            out += text[i];
            continue;
        }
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
            if (last)
                out << QString();
        } else if (s == QStringLiteral("..")) {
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
    r.authority = r.authority.left(hostStart) + r.authority.mid(hostStart).toLower();
    if (r.hasAuthority && r.path.isEmpty())
        r.path = QStringLiteral("/");
    if (!(flags & ICU_NO_META))
        r.path = RemoveDotSegments(r.path);
    const bool wholeURL = !(flags & ICU_BROWSER_MODE);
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

bool Combine(const QString &baseURL, const QString &relativeURL, unsigned flags, QString &result)
{
    RawURL base;
    if (!SplitRaw(baseURL.trimmed(), base) || !base.hierarchical())
        return false;
    QString rel = relativeURL.trimmed();
    RawURL absolute;
    if (SplitRaw(rel, absolute)) {
        result = Canonical(absolute, flags);
        return result.size() <= kMaxCombinedLength;
    }
    for (qsizetype i = 0; i < rel.size() && rel[i] != u'?' && rel[i] != u'#'; ++i)
        if (rel[i] == u'\\')
            rel[i] = u'/';
    QString composed;
    if (rel.startsWith(QStringLiteral("//"))) {
        composed = base.scheme + u':' + rel;
    } else if (rel.startsWith(u'/')) {
        composed = base.prefix() + rel;
    } else if (rel.isEmpty()) {
        composed = base.prefix() + base.path + base.query;
    } else if (rel.startsWith(u'?')) {
        composed = base.prefix() + base.path + rel;
    } else if (rel.startsWith(u'#')) {
        composed = base.prefix() + base.path + base.query + rel;
    } else {
        QString folder = base.path.left(base.path.lastIndexOf(u'/') + 1);
        if (folder.isEmpty() && base.hasAuthority)
            folder = QStringLiteral("/");
        composed = base.prefix() + folder + rel;
    }
    RawURL r;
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
