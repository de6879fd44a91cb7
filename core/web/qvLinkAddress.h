#pragma once
// The address a link of a page names, made as browsers make it (the URL Standard), so that a
// crawl requests what a visitor's click requests. The link's characters are those of the page,
// decoded with its character set; then:
// - tabs and line breaks inside are dropped, as browsers drop them;
// - the path keeps its characters: RequestURL percent-encodes them as UTF-8, whatever the page's
//   character set, and the host is made ASCII by IDNA when requested (URLToASCII);
// - the query's characters beyond ASCII are percent-encoded in the page's own character set,
//   one it cannot hold as "&#N;" percent-encoded; a UTF-8 or UTF-16 page's query is UTF-8 and
//   left to RequestURL as well;
// - escapes the page wrote stay as written.
// Deliberate deviation: a "%" among the bytes a character set gives (ISO-2022-JP writes
// characters as ASCII pairs) is escaped too, so an escape in a stored address is always one.

#include <QByteArray>
#include <QString>

// The link's address resolved against base (ResolveLink), its query in charset; empty when it
// cannot be resolved or names nothing. value is the attribute as read, references decoded.
QString PageLinkURL(const QString &base, const QString &value, const QByteArray &charset);

// A query ("?q=...") with its characters beyond ASCII percent-encoded in charset as above.
QString QueryInCharset(const QString &query, const QByteArray &charset);
