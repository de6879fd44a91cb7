#pragma once
// URL helpers of the web utility library: cracking a URL into its parts, canonical forms,
// combining, host comparison, international host names. Pure functions; safe on any thread.
//
// Deliberate deviations: helpers that name a site (SiteRoot, SameHost, RelativeURL) keep a
// non-default port, because a site on :8080 is not the site on :80; URLToASCII keeps the path's
// escapes as written, so the address requested is the one linked to.

#include <QByteArray>
#include <QString>

// Canonicalisation flags; the values are those stored callers have always passed.
inline constexpr unsigned ICU_ESCAPE = 0x80000000u;             // encode unsafe characters
inline constexpr unsigned ICU_NO_ENCODE = 0x20000000u;          // leave unsafe characters
inline constexpr unsigned ICU_DECODE = 0x10000000u;             // turn %xx into characters
inline constexpr unsigned ICU_NO_META = 0x08000000u;            // keep "." and ".." segments
inline constexpr unsigned ICU_ENCODE_SPACES_ONLY = 0x04000000u; // encode blanks only
inline constexpr unsigned ICU_BROWSER_MODE = 0x02000000u;       // nothing after "?" or "#"
inline constexpr unsigned ICU_ENCODE_PERCENT = 0x00001000u;     // encode "%" too

enum class TURLScheme { Unknown, FTP, HTTP, HTTPS, File };

// The parts of a cracked URL. Path holds everything behind the host and port: path, query
// and fragment, with %xx escapes decoded.
struct TURLParts {
    TURLScheme SchemeNo = TURLScheme::Unknown;
    QString Scheme; // lower case
    QString UserName;
    QString Password;
    QString Host;   // as written
    int Port = 0;   // the scheme's default when none is written
    bool HasPort = false;
    QString Path;
};

// False when the text has no scheme, a hierarchical URL has no host or its port is no number.
bool CrackURL(const QString &URL, TURLParts &Parts);
int DefaultPort(TURLScheme Scheme);

bool IsWebURL(const QString &URL);
// IsWebURL, and for http and https a host that can be asked for: a name of letters, digits,
// "-" and "_" between single dots whose labels start and end with a letter or digit, an IPv4
// address of four numbers, or an IPv6 address in brackets. An address
// typed by the user is checked with it, so that "http://not an address" is refused at once
// rather than failing when it is fetched.
bool IsWellFormedWebURL(const QString &URL);
QString CanonicalizeURL(const QString &URL, unsigned Flags);
QString EncodeURLSpaces(const QString &URL);
QString CombineURL(const QString &BaseURL, const QString &RelativeURL);
QString CombineURLRaw(const QString &BaseURL, const QString &RelativeURL);
// The address a link of a page names, as a browser resolves it against the page's address
// (the URL Standard, StandardURL): escapes kept as written ("%23", "%2F" and "%25" stay), the
// rest percent-encoded, dot segments resolved, "\" read as "/"; the query's characters beyond
// ASCII in QueryCharset (empty: UTF-8). Empty when it cannot be resolved or is longer than the
// 2084 characters a browser took.
QString ResolveLink(const QString &BaseURL, const QString &Link, const QByteArray &QueryCharset = {});
QString SiteRoot(const QString &URL);
QString ExtractHost(const QString &URL);
bool SameHost(const QString &URL1, const QString &URL2);
// The origin of a web address in the form a page's script reads as location.origin
// ("https://host", "http://host:8080", "http://[::1]:8080", "http://xn--bcher-kva.test"): scheme
// and host in lower case, an international name in its ASCII form, an IPv6 address in brackets,
// the scheme's default port left out. Every comparison of origins goes through this form, so
// two ways of writing one origin compare equal. Empty for anything but http and https.
QString OriginOf(const QString &URL);
// Both addresses have the same non-empty origin: scheme, host and port. Saved logins and
// personal data are filled only into pages of their own origin.
bool SameOrigin(const QString &URL1, const QString &URL2);
QString RelativeURL(const QString &BaseURL, const QString &URL);
QString URLPath(const QString &URL, const QString &DefaultDoc);
QString URLFileName(const QString &URL, const QString &DefaultDoc);
QString StripURLParams(const QString &URL);
// The address with "http://" added when it has no scheme and its host made ASCII by IDNA, every
// label as browsers map it ("BÜCHER.test" is "xn--bcher-kva.test"); path, query and fragment as
// written.
QString URLToASCII(const QString &URL);
QString PunycodeEncode(const QString &Label);
QString ExtractDomain(const QString &Host, bool Registrable);
QString ResolveHost(const QString &Host);

// The address to put on the wire: "http://" added when no scheme is given, then the URL
// Standard's form (StandardURL: escapes kept, the rest percent-encoded, dot segments resolved,
// the host made ASCII) without the fragment. An address the Standard fails goes as written with
// its unsafe characters percent-encoded, so that the server's answer tells what is wrong.
QString RequestURL(const QString &URL);
