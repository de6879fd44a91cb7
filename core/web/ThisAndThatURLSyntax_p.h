#pragma once
// Internal to the URL helpers: splitting a URL without decoding anything, percent coding,
// canonical forms and combining.

#include "web/ThisAndThatURL.h"

namespace urlsyntax {

// Longest canonical and combined forms handed back; longer ones count as failure.
inline constexpr qsizetype kMaxCanonicalLength = 2048;
inline constexpr qsizetype kMaxCombinedLength = 2084;

TURLScheme SchemeNumber(const QString &scheme);

// A URL split without decoding anything. Query starts with "?", fragment with "#".
struct RawURL {
    QString scheme; // lower case
    bool hasAuthority = false;
    QString authority;
    QString path;
    QString query;
    QString fragment;

    bool hierarchical() const { return hasAuthority || SchemeNumber(scheme) != TURLScheme::Unknown; }
    QString prefix() const { return scheme + (hasAuthority ? QStringLiteral("://") + authority : QStringLiteral(":")); }
};

// Length of "scheme:" at the start, 0 when there is none. One letter is a drive, no scheme.
qsizetype SchemeLength(QStringView s);
bool SplitRaw(const QString &url, RawURL &r);
// Position where the host starts inside an authority (behind "user:password@").
qsizetype HostStart(const QString &authority);
// Decodes %xx escapes; runs of escaped bytes are read as UTF-8 when they are valid UTF-8,
// else as single-byte text.
QString PercentDecode(const QString &text);
QString Canonical(const RawURL &in, unsigned flags);
bool Combine(const QString &baseURL, const QString &relativeURL, unsigned flags, QString &result);
// "http://" in front of an address written without a scheme ("example.com/page"). Other
// schemes ("ftp://") are kept, so that callers can refuse them.
QString WithScheme(const QString &url);

} // namespace urlsyntax
