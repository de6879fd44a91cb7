#pragma once
// The address a link of a page names, made as browsers make it (the URL Standard, see
// StandardURL), so that a crawl requests what a visitor's click requests and one address
// written two ways is one. The link's characters are those of the page, decoded with its
// character set; the query's characters beyond ASCII are encoded in that set, one it cannot
// hold as "&#N;".

#include <QByteArray>
#include <QString>

// The link's address resolved against base, its query in charset; empty when it cannot be
// resolved, names nothing (a blank value) or is longer than a browser takes. value is the
// attribute as read, references decoded.
QString PageLinkURL(const QString &base, const QString &value, const QByteArray &charset);
