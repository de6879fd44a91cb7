#include "qvAddressIndex.h"

#include "web/qvStandardURL.h"

#include <QHash>
#include <QStringDecoder>

namespace qvSiteMapTypes {

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if ((u | 0x20) >= u'a' && (u | 0x20) <= u'f')
        return (u | 0x20) - u'a' + 10;
    return -1;
}

// The escapes of characters beyond ASCII read as the characters they are in UTF-8, so that the
// letter case rules compare "%C3%84" with "ä" as they compare "Ä" with "ä"; escapes of ASCII
// ("%2F", "%20") and bytes that are no UTF-8 stay as they are.
QString WithCharactersUnescaped(const QString &url)
{
    if (!url.contains(u'%'))
        return url;
    QString out;
    out.reserve(url.size());
    for (qsizetype i = 0; i < url.size();) {
        QByteArray run;
        qsizetype end = i;
        while (end + 2 < url.size() && url[end] == u'%' && HexDigit(url[end + 1]) >= 0 && HexDigit(url[end + 2]) >= 0
               && HexDigit(url[end + 1]) >= 8) {
            run += char(HexDigit(url[end + 1]) * 16 + HexDigit(url[end + 2]));
            end += 3;
        }
        if (run.isEmpty()) {
            out += url[i++];
            continue;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(run);
        out += utf8.hasError() ? url.mid(i, end - i) : decoded;
        i = end;
    }
    return out;
}

} // namespace

QString ComparedAddress(const QString &address)
{
    const QString standard = StandardURL(address);
    return standard.isEmpty() ? address : WithCharactersUnescaped(standard);
}

std::optional<std::size_t> AddressKey(const QString &address)
{
    if (address.isEmpty())
        return std::nullopt;
    return qHash(ComparedAddress(address).toCaseFolded());
}

} // namespace qvSiteMapTypes
