#pragma once
// Addresses as the URL Standard (WHATWG) parses and writes them: the form a browser gives a
// link's href and requests. One address written two ways ("café.html" and "caf%C3%A9.html",
// "./a.html" and "a.html", a port "080" and "80") comes out as one text, so the crawl compares,
// requests and lists it once:
// - leading and trailing blanks and controls are cut, tabs and line breaks inside dropped;
// - scheme and host in lower case, the host made ASCII by IDNA (UTS 46, not transitional), an
//   IPv4 address in any of its forms written dotted, an IPv6 address shortened;
// - the port read as a number ("030201" is 30201), the scheme's default left out, one beyond
//   65535 fails the address;
// - in http, https, ftp, ws, wss and file addresses "\" is "/";
// - "." and ".." segments resolved, also written "%2e", ".%2E" or "%2e%2e";
// - the characters of user, path, query and fragment percent-encoded as the Standard's sets
//   say, as UTF-8; escapes already written stay as they are (letter case and all).
// The query of an http or https address takes the page's character set (see StandardURL).
// Deliberate deviation: a "%" among the bytes a character set gives (ISO-2022-JP writes
// characters as ASCII pairs) is escaped too, so an escape in an address is always one.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// The address input names, resolved against base when base is given, as the Standard writes
// it; empty when the Standard fails it (no scheme and no base, a host it refuses, a port out
// of range). The query's characters beyond ASCII are encoded in charset (empty, "UTF-8" and
// the UTF-16 sets: UTF-8), a character the set lacks as "&#N;".
QString StandardURL(const QString &input, const QString &base = {}, const QByteArray &charset = {});

// A query ("?q=...") with its characters beyond ASCII percent-encoded in charset as above;
// ASCII stays as written.
QString QueryInCharset(const QString &query, const QByteArray &charset);

// An IPv6 address as the Standard writes it: lower-case hexadecimal pieces without leading
// zeros, the first longest run of two or more zero pieces shortened to "::", no dotted tail.
QString SerialisedIPv6(const std::array<std::uint16_t, 8> &pieces);
