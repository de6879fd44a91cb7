/*
 * Takes web addresses apart, compares them and puts them back together. CrackURL is the usual
 * first step: it splits the text with SplitRaw, decodes the escapes and checks host and port, and
 * the functions for hosts, origins and paths read the TURLParts it fills. Where escapes must
 * survive as written, the code works on the undecoded RawURL or hands the text to StandardURL
 * instead. What comes back for an unreadable address differs by function: false, an empty string
 * or the input itself. No writable state is kept between calls.
 */
#include "web/ThisAndThatURL.h"

#include "web/ThisAndThatURLSyntax_p.h"
#include "web/qvStandardURL.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#include <netdb.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

using namespace urlsyntax;

namespace {

QString WithoutWWW(const QString &host)
{
    return host.startsWith(QStringLiteral("www.")) ? host.mid(4) : host;
}

int EffectivePort(const TURLParts &p)
{
    return p.HasPort ? p.Port : DefaultPort(p.SchemeNo);
}

// Gives ":8080" for http on port 8080, and nothing for http on port 80 or when no port was
// written.
QString PortSuffix(const TURLParts &p)
{
    return (p.HasPort && p.Port != DefaultPort(p.SchemeNo)) ? u':' + QString::number(p.Port) : QString();
}

// Punycode digit of value d: 0-25 as "a"-"z", 26-35 as "0"-"9".
QChar PunycodeDigit(uint d)
{
    return QChar(d < 26 ? u'a' + d : u'0' + (d - 26));
}

// Bias adaptation of Punycode (RFC 3492). The constants belong to the standard; with others,
// decoders would read a different name. A delta of 745 with 6 points on the first call becomes 745
// / 700 = 1, stays below the limit of 455 and gives 36 * 1 / 39 = 0.
uint PunycodeAdapt(uint delta, uint points, bool first)
{
    constexpr uint base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
    delta = first ? delta / damp : delta / 2;
    delta += delta / points;
    uint k = 0;
    while (delta > ((base - tmin) * tmax) / 2) {
        delta /= base - tmin;
        k += base;
    }
    return k + (base - tmin + 1) * delta / (delta + skew);
}

} // namespace

// 0 means that the scheme has no port to fall back on.
int DefaultPort(TURLScheme Scheme)
{
    switch (Scheme) {
    case TURLScheme::HTTP:
        return 80;
    case TURLScheme::HTTPS:
        return 443;
    case TURLScheme::FTP:
        return 21;
    case TURLScheme::File:
    case TURLScheme::Unknown:
        return 0;
    }
    return 0;
}

// Parts is assigned only after the last check, so a failed call leaves the caller's value as it
// was.
bool CrackURL(const QString &URL, TURLParts &Parts)
{
    RawURL r;
    if (!SplitRaw(URL.trimmed(), r))
        return false;
    TURLParts p;
    p.Scheme = r.scheme;
    p.SchemeNo = SchemeNumber(r.scheme);
    const qsizetype hostStart = HostStart(r.authority);
    if (hostStart > 0) {
        // HostStart points behind the "@", so one less leaves it out. Only the first ":" separates
        // name and password: "u:p:q@h" has the password "p:q". Splitting before decoding keeps an
        // escaped "%3A" inside the name.
        const QString userInfo = r.authority.left(hostStart - 1);
        p.UserName = PercentDecode(userInfo.section(u':', 0, 0));
        p.Password = PercentDecode(userInfo.section(u':', 1));
    }
    QString hostPort = r.authority.mid(hostStart);
    const qsizetype bracket = hostPort.indexOf(u']');
    const qsizetype colon = hostPort.lastIndexOf(u':');
    // A colon before the "]" belongs to an IPv6 address: "[::1]" has no port, "[::1]:8080" has
    // one.
    if (colon >= 0 && colon > bracket) {
        const QString port = hostPort.mid(colon + 1);
        hostPort.truncate(colon);
        if (!port.isEmpty()) {
            bool ok = false;
            p.Port = port.toInt(&ok);
            // toInt also takes a sign, so the digit test is what refuses "+80". A ":" with nothing
            // behind it never gets here and counts as no port.
            if (!ok || p.Port <= 0 || p.Port > 65535 || !port[0].isDigit())
                return false;
            p.HasPort = true;
        }
    }
    p.Host = PercentDecode(hostPort);
    if (!p.HasPort)
        p.Port = DefaultPort(p.SchemeNo);
    const bool needsHost = p.SchemeNo == TURLScheme::HTTP || p.SchemeNo == TURLScheme::HTTPS
                           || p.SchemeNo == TURLScheme::FTP;
    if (needsHost && p.Host.isEmpty())
        return false;
    // After decoding, a "?" or "#" in Path can be a delimiter or a former "%3F" or "%23"; code
    // that must tell them apart needs the RawURL.
    p.Path = PercentDecode(r.path + r.query + r.fragment);
    Parts = p;
    return true;
}

bool IsWebURL(const QString &URL)
{
    TURLParts p;
    return CrackURL(URL, p)
           && (p.SchemeNo == TURLScheme::HTTP || p.SchemeNo == TURLScheme::HTTPS || p.SchemeNo == TURLScheme::File);
}

namespace {

// True for an empty view too; IsHostNameWellFormed has refused empty labels before it asks.
bool IsAllDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A label of letters (of any script), digits, "-" and "_" that starts and ends with a letter or
// digit: "-", "_" or "-a-" name no host a resolver would ask for.
bool IsHostLabelWellFormed(QStringView label)
{
    constexpr qsizetype kMostLabelLength = 63; // DNS: the longest label
    if (label.isEmpty() || label.size() > kMostLabelLength)
        return false;
    if (!label.front().isLetterOrNumber() || !label.back().isLetterOrNumber())
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; });
}

// Four numbers of 0 to 255: a host of digits and dots alone is an IPv4 address or nothing, as
// "1.2.3.4.5.6" would otherwise pass as a name and fail only when it is fetched.
bool IsDottedIPv4(const QList<QStringView> &parts)
{
    constexpr qsizetype kIPv4Parts = 4;
    constexpr int kMostOctet = 255;
    if (parts.size() != kIPv4Parts)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](QStringView part) {
        int value = 0;
        // The caller has made sure that the labels hold digits only. Leaving once the value passes
        // 255 keeps it at 2559 or less, so even a label of 63 digits cannot overflow the int.
        for (const QChar c : part) {
            value = value * 10 + c.digitValue();
            if (value > kMostOctet)
                return false;
        }
        return true;
    });
}

// A host name of well-formed labels separated by single dots (one more may end it), or an IPv4
// address when every label is a number.
bool IsHostNameWellFormed(QStringView host)
{
    constexpr qsizetype kMostHostLength = 253; // DNS: the longest name
    // Just one closing dot is dropped: "a.test." passes, while "a.test.." still has an empty last
    // label and fails.
    if (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty() || host.size() > kMostHostLength)
        return false;
    const QList<QStringView> labels = host.split(u'.');
    if (!std::all_of(labels.begin(), labels.end(), IsHostLabelWellFormed))
        return false;
    if (std::all_of(labels.begin(), labels.end(), IsAllDigits))
        return IsDottedIPv4(labels);
    return true;
}

bool IsHostWellFormed(const QString &host)
{
    // CrackURL leaves the brackets on the host. The test for "]" comes first, so a lone "[" does
    // not reach the cut of two characters; text that is no address has no IPv6 protocol and fails.
    if (host.startsWith(u'['))
        return host.endsWith(u']') && QHostAddress(host.mid(1, host.size() - 2)).protocol() == QAbstractSocket::IPv6Protocol;
    return IsHostNameWellFormed(host);
}

} // namespace

// A file address passes without a look at its host. FTP cracks well but is not a web address here.
bool IsWellFormedWebURL(const QString &URL)
{
    TURLParts p;
    if (!CrackURL(URL, p))
        return false;
    switch (p.SchemeNo) {
    case TURLScheme::HTTP:
    case TURLScheme::HTTPS:
        return IsHostWellFormed(p.Host);
    case TURLScheme::File:
        return true;
    case TURLScheme::FTP:
    case TURLScheme::Unknown:
        return false;
    }
    return false;
}

// The input comes back untouched, not even trimmed, when it has no scheme or its canonical form is
// longer than kMaxCanonicalLength. A caller cannot tell this from an address that was canonical
// already.
QString CanonicalizeURL(const QString &URL, unsigned Flags)
{
    RawURL r;
    if (!SplitRaw(URL.trimmed(), r))
        return URL;
    const QString result = Canonical(r, Flags);
    return result.size() <= kMaxCanonicalLength ? result : URL;
}

QString EncodeURLSpaces(const QString &URL)
{
    return CanonicalizeURL(URL, ICU_ESCAPE | ICU_BROWSER_MODE);
}

QString CombineURL(const QString &BaseURL, const QString &RelativeURL)
{
    QString result;
    return Combine(BaseURL, RelativeURL, ICU_NO_ENCODE | ICU_DECODE, result) ? result : RelativeURL;
}

// The limit applies to the encoded result, so a link that is short as written can still come back
// empty.
QString ResolveLink(const QString &BaseURL, const QString &Link, const QByteArray &QueryCharset)
{
    const QString result = StandardURL(Link, BaseURL, QueryCharset);
    return result.size() <= kMaxCombinedLength ? result : QString();
}

// Unlike CombineURL this keeps escapes and encodes blanks only, so "b c%2F" ends as "b%20c%2F".
// Failure gives an empty string, not the link.
QString CombineURLRaw(const QString &BaseURL, const QString &RelativeURL)
{
    QString result;
    return Combine(BaseURL, RelativeURL, ICU_ENCODE_SPACES_ONLY, result) ? result : QString();
}

QString SiteRoot(const QString &URL)
{
    TURLParts p;
    if (!CrackURL(URL, p))
        return QString();
    return CanonicalizeURL(p.Scheme + QStringLiteral("://") + p.Host + PortSuffix(p), ICU_DECODE);
}

QString ExtractHost(const QString &URL)
{
    TURLParts p;
    if (!CrackURL(URL, p))
        return URL;
    if (p.SchemeNo == TURLScheme::File)
        return QFileInfo(p.Path).dir().dirName();
    return WithoutWWW(p.Host);
}

// URL2 may also be a bare host name: when it does not crack, its text is compared as a host and
// the ports are ignored. URL1 has to be a full address.
bool SameHost(const QString &URL1, const QString &URL2)
{
    TURLParts p1, p2;
    if (!CrackURL(URL1, p1))
        return false;
    const bool cracked2 = CrackURL(URL2, p2);
    // Host names are case-insensitive, so is their "www." label.
    auto bare = [](const QString &host) { return host.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) ? host.mid(4) : host; };
    const QString h1 = bare(p1.Host);
    const QString h2 = bare(cracked2 ? p2.Host : URL2);
    if (h1.compare(h2, Qt::CaseInsensitive) != 0)
        return false;
    return !cracked2 || EffectivePort(p1) == EffectivePort(p2);
}

namespace {

// The host as a page's origin names it: a name in lower case and in its ASCII form, an IPv4
// address in dotted decimal, an IPv6 address in brackets; empty when it is none of these.
QString OriginHost(const QString &host)
{
    QUrl probe;
    probe.setScheme(QStringLiteral("http"));
    probe.setHost(host); // Qt's host parser: IDNA to ASCII, IPv4 forms to dotted, brackets optional
    const QString parsed = probe.host(QUrl::FullyEncoded);
    if (!probe.isValid() || parsed.isEmpty())
        return QString();
    // Only an IPv6 address holds a colon here. QUrl returns it without brackets, which is the form
    // QHostAddress reads.
    if (!parsed.contains(u':'))
        return parsed.toLower();
    const QHostAddress address(parsed);
    if (address.protocol() != QAbstractSocket::IPv6Protocol || !address.scopeId().isEmpty())
        return QString(); // a zone index names no host a page can be of
    // The 16 bytes come high byte first, so 0x20 and 0x01 join to the piece 0x2001.
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::array<std::uint16_t, 8> pieces{};
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i] = std::uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    return u'[' + SerialisedIPv6(pieces) + u']';
}

} // namespace

QString OriginOf(const QString &URL)
{
    TURLParts parts;
    if (!CrackURL(URL.trimmed(), parts) || parts.Host.isEmpty()
        || (parts.SchemeNo != TURLScheme::HTTP && parts.SchemeNo != TURLScheme::HTTPS))
        return QString();
    const QString host = OriginHost(parts.Host);
    if (host.isEmpty())
        return QString();
    QString origin = parts.Scheme.toLower() + QStringLiteral("://") + host;
    if (parts.Port != DefaultPort(parts.SchemeNo))
        origin += QLatin1Char(':') + QString::number(parts.Port);
    return origin;
}

bool SameOrigin(const QString &URL1, const QString &URL2)
{
    const QString origin = OriginOf(URL1);
    // Two addresses without an origin would compare equal as empty strings, hence the test.
    // Checking the first is enough, as an empty second then differs.
    return !origin.isEmpty() && origin == OriginOf(URL2);
}

QString RelativeURL(const QString &BaseURL, const QString &URL)
{
    TURLParts base, target;
    if (!CrackURL(BaseURL, base) || !CrackURL(URL, target)
        || base.Host.compare(target.Host, Qt::CaseInsensitive) != 0 || EffectivePort(base) != EffectivePort(target))
        return URL;
    // A slash in the base's query or fragment must not count as a folder.
    QString basePath = base.Path.section(u'?', 0, 0).section(u'#', 0, 0);
    QStringList from = basePath.left(basePath.lastIndexOf(u'/')).split(u'/', Qt::SkipEmptyParts);
    QStringList to = target.Path.split(u'/', Qt::SkipEmptyParts);
    const bool targetIsFolder = target.Path.endsWith(u'/');
    // Only folders are compared; the last segment of the target is its file (and query).
    qsizetype common = 0;
    const qsizetype targetFolders = targetIsFolder ? to.size() : to.size() - 1;
    while (common < from.size() && common < targetFolders && from[common] == to[common])
        ++common;
    QString result;
    for (qsizetype i = common; i < from.size(); ++i)
        result += QStringLiteral("../");
    result += to.mid(common).join(u'/');
    // The split lost the closing slash of a folder. When all segments matched nothing was joined,
    // and a slash on an empty result would point at the site's root.
    if (targetIsFolder && common < to.size())
        result += u'/';
    return result;
}

// The path is decoded and still carries query and fragment. DefaultDoc completes a path that ends
// in a slash, "/a/" to "/a/index.html", but not that of a file address.
QString URLPath(const QString &URL, const QString &DefaultDoc)
{
    TURLParts p;
    if (!CrackURL(URL, p) || p.Path.isEmpty())
        return DefaultDoc;
    if (p.SchemeNo == TURLScheme::File)
        return p.Path;
    return p.Path.endsWith(u'/') ? p.Path + DefaultDoc : p.Path;
}

QString URLFileName(const QString &URL, const QString &DefaultDoc)
{
    const QString path = URLPath(URL, DefaultDoc);
    // Without a separator both searches give -1, the cut starts at 0 and the whole path is the
    // name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u':'));
    return path.mid(cut + 1);
}

QString StripURLParams(const QString &URL)
{
    QString s = URL;
    s.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    // Each cut shortens what the former left, so the text ends at whichever mark comes first:
    // "a.html&x?y" becomes "a.html".
    for (const QChar cut : {u'?', u'#', u'&'}) {
        const qsizetype at = s.indexOf(cut);
        if (at >= 0)
            s.truncate(at);
    }
    return s;
}

namespace {

// Every label by IDNA as browsers map it (UTS 46: "BÜCHER" and "bücher" alike); a host that IDNA
// refuses ("-x.test", an IPv6 address) keeps its letters, its first label after "www." in
// Punycode.
QString ASCIIHost(const QString &host)
{
    if (const QByteArray ace = QUrl::toAce(host); !ace.isEmpty())
        return QString::fromLatin1(ace);
    const QString www = host.startsWith(QStringLiteral("www.")) ? QStringLiteral("www.") : QString();
    const QString name = host.mid(www.size());
    const qsizetype dot = name.indexOf(u'.');
    return www + PunycodeEncode(dot < 0 ? name : name.left(dot)) + (dot < 0 ? QString() : name.mid(dot));
}

} // namespace

QString URLToASCII(const QString &URL)
{
    const QString s = WithScheme(URL);
    TURLParts p;
    RawURL raw;
    if (!CrackURL(s, p) || !SplitRaw(s.trimmed(), raw))
        return s;
    // A written port stays even when it is the default; user name and password are not carried
    // over.
    const QString port = p.HasPort ? u':' + QString::number(p.Port) : QString();
    // The path and query as written: decoded, "%23" would end the path, "%2F" add a folder, and an
    // escaped "&" or "?" change the request.
    return CanonicalizeURL(p.Scheme + QStringLiteral("://") + ASCIIHost(p.Host) + port + raw.path + raw.query + raw.fragment,
                           ICU_NO_ENCODE);
}

// ASCII characters go first, then each other character is inserted as a coded distance. "bücher"
// gives "bcher", "-" and "kva". A label that is all ASCII, or whose distance would overflow, is
// returned unchanged and without "xn--".
QString PunycodeEncode(const QString &Label)
{
    constexpr uint base = 36, tmin = 1, tmax = 26;
    QString out;
    for (const QChar c : Label)
        if (c.unicode() < 128)
            out += c;
    const uint basic = uint(out.size());
    const uint length = uint(Label.size());
    if (basic == length)
        return Label;
    if (basic > 0)
        out += u'-';
    uint n = 128, delta = 0, bias = 72, handled = basic;
    while (handled < length) {
        uint m = UINT_MAX;
        for (const QChar c : Label)
            if (c.unicode() >= n && c.unicode() < m)
                m = c.unicode();
        // Tests by division, before the sum below is formed, that it fits into a uint.
        if (m - n > (UINT_MAX - delta) / (handled + 1))
            return Label;
        // For "bücher" the next character is 252 and 5 are handled, so delta is (252 - 128) * 6 =
        // 744; the "b" before it makes that 745.
        delta += (m - n) * (handled + 1);
        n = m;
        for (const QChar qc : Label) {
            const uint c = qc.unicode();
            if (c < n && ++delta == 0)
                return Label;
            if (c != n)
                continue;
            // Writes delta in digits of changing base, lowest first; a digit below the threshold t
            // ends the number. 745 with bias 72 gives 10, 21 and 0, which are "k", "v" and "a".
            uint q = delta;
            for (uint k = base;; k += base) {
                const uint t = k <= bias ? tmin : (k >= bias + tmax ? tmax : k - bias);
                if (q < t)
                    break;
                out += PunycodeDigit(t + (q - t) % (base - t));
                q = (q - t) / (base - t);
            }
            out += PunycodeDigit(q);
            bias = PunycodeAdapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return QStringLiteral("xn--") + out;
}

QString ExtractDomain(const QString &Host, bool Registrable)
{
    if (!Registrable)
        return WithoutWWW(Host);
    // An address has no domain to cut down to: "127.0.0.1" stays whole, not "0.1".
    if (QHostAddress().setAddress(Host))
        return Host;
    // The dot belongs to each entry, so that "company.test" is not taken for "com.".
    static const QStringList kSecondLevel = {QStringLiteral("co."), QStringLiteral("com."), QStringLiteral("org."),
                                             QStringLiteral("net."), QStringLiteral("gov.")};
    QList<qsizetype> dots;
    for (qsizetype i = 0; i < Host.size(); ++i)
        if (Host[i] == u'.')
            dots << i;
    // From the second dot from the end leftwards: the first candidate that is not a
    // second-level label such as "co.uk" is the registrable domain.
    for (qsizetype k = dots.size() - 2; k >= 0; --k) {
        const QString candidate = Host.mid(dots[k] + 1);
        bool secondLevel = false;
        for (const QString &label : kSecondLevel)
            secondLevel = secondLevel || candidate.startsWith(label);
        if (!secondLevel)
            return candidate;
    }
    return Host;
}

// Blocks while the system resolver works; gives the first IPv4 address, or an empty string when
// there is none.
QString ResolveHost(const QString &Host)
{
    QHostAddress address;
    if (address.setAddress(Host) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return Host;
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(Host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    const auto *in = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    // The address lies inside the list, so it must be turned into text before freeaddrinfo.
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return QString::fromLatin1(text);
}

QString RequestURL(const QString &URL)
{
    const QString s = WithScheme(URL.trimmed());
    if (QString standard = StandardURL(s); !standard.isEmpty()) {
        const qsizetype hash = standard.indexOf(u'#');
        if (hash >= 0)
            standard.truncate(hash);
        return standard;
    }
    RawURL r;
    if (!SplitRaw(s, r))
        return s;
    r.fragment.clear();
    // Without flags, unsafe characters are encoded and "%" is not, so escapes already present are
    // not escaped twice.
    return Canonical(r, 0);
}
