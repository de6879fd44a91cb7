#include "web/qvLinkAddress.h"

#include "html/HTMLCharset.h"
#include "web/ThisAndThatURL.h"

#include <QStringEncoder>

namespace {

bool IsUTFCharset(const QByteArray &charset)
{
    return charset.isEmpty() || charset == "UTF-8" || charset.startsWith("UTF-16");
}

// The query's bytes a browser escapes: those beyond ASCII, controls, the blank and "\"#<>'",
// and "%" (see the header).
bool IsEscapedQueryByte(uchar b)
{
    return b <= 0x20 || b >= 0x7F || b == '"' || b == '#' || b == '<' || b == '>' || b == '\'' || b == '%';
}

void AppendEscaped(QString &out, const QByteArray &bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto b = uchar(c);
        if (!IsEscapedQueryByte(b)) {
            out += QChar(b);
            continue;
        }
        out += u'%';
        out += QChar(kHex[b >> 4]);
        out += QChar(kHex[b & 15]);
    }
}

} // namespace

QString QueryInCharset(const QString &query, const QByteArray &charset)
{
    const bool ascii = std::all_of(query.cbegin(), query.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii || IsUTFCharset(charset))
        return query;
    const TPageCharacters characters = TPageCharacters::Of(charset);
    QString out;
    out.reserve(query.size() * 3);
    QString run; // characters the set holds, encoded together: ISO-2022-JP shifts once for them
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        QStringEncoder encoder(charset.constData(), QStringConverter::Flag::Stateless);
        // The blank behind the run shifts a set like ISO-2022-JP back to ASCII; it is no part of it.
        QByteArray bytes = encoder.encode(run + u' ');
        bytes.chop(1);
        AppendEscaped(out, bytes);
        run.clear();
    };
    for (const char32_t c : query.toUcs4()) {
        if (c < 0x80) {
            flush();
            out += QChar(char16_t(c));
        } else if (characters.Holds(c)) {
            run += QString::fromUcs4(&c, 1);
        } else {
            flush();
            out += QStringLiteral("%26%23%1%3B").arg(uint(c));
        }
    }
    flush();
    return out;
}

QString PageLinkURL(const QString &base, const QString &value, const QByteArray &charset)
{
    QString link = value;
    link.remove(u'\t').remove(u'\n').remove(u'\r');
    if (link.trimmed().isEmpty())
        return {};
    QString url = ResolveLink(base, link);
    if (url.isEmpty())
        return {};
    const qsizetype hash = url.indexOf(u'#');
    const qsizetype question = url.indexOf(u'?');
    if (question < 0 || (hash >= 0 && hash < question) || IsUTFCharset(charset))
        return url;
    const qsizetype end = hash < 0 ? url.size() : hash;
    return url.left(question) + QueryInCharset(url.mid(question, end - question), charset) + url.mid(end);
}
