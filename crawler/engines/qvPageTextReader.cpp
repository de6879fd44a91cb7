#include "qvPageTextReader.h"

#include "html/HTMLCharset.h"
#include "html/HTMLEntities.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"

#include <QStringDecoder>

#include <algorithm>

namespace qvSiteMapTypes {

TPageTextReader::TPageTextReader(QByteArrayView bytes, QByteArrayView contentType)
    : FName(DetectHTMLCharset(bytes, contentType))
{
    // DetectHTMLCharset gives the names browsers report.
    if (FName == "UTF-8")
        FKind = TCharset::UTF8;
    else if (FName == "windows-1252")
        FKind = TCharset::Windows1252;
    else
        FKind = TCharset::Other;
}

QString TPageTextReader::Characters(const QString &bytes) const
{
    // ASCII reads the same in both; nothing is copied for the many texts that are ASCII.
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](QChar c) { return c.unicode() < 0x80; });
    switch (FKind) {
    case TCharset::UTF8:
        return ascii ? bytes : DecodeUTF8(bytes.toLatin1());
    case TCharset::Windows1252:
        return ascii ? bytes : AnsiToString(bytes.toLatin1());
    case TCharset::Other:
        break;
    }
    // Every other character set through its decoder, ASCII too (ISO-2022-JP codes letters as
    // ASCII bytes).
    QStringDecoder decoder(FName.constData());
    return decoder.decode(bytes.toLatin1());
}

QString TPageTextReader::Text(const QString &bytes) const
{
    return ReadHTMLText(Characters(bytes), false);
}

QString TPageTextReader::Value(const QString &bytes) const
{
    return ReadHTMLText(Characters(bytes), true);
}

QString TPageTextReader::ShownText(const QString &innerText) const
{
    return ShownElementText(Text(innerText));
}

QString TPageTextReader::ShownValue(const QString &bytes) const
{
    return ShownElementText(Value(bytes));
}

} // namespace qvSiteMapTypes
