#include "html/HTMLPageFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

bool IsPlainASCII(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

} // namespace

TPageFileText DecodePageFile(const QByteArray &bytes, const QByteArray &charset)
{
    TPageFileText page;
    page.Encoding.Charset = charset;
    // Qt's decoders of UTF-8, UTF-16 and UTF-32 drop the byte order mark; writing puts it back.
    const auto mark = QStringConverter::encodingForData(bytes);
    page.Encoding.ByteOrderMark = mark && charset == QStringConverter::nameForEncoding(*mark);
    QStringDecoder decoder(charset.constData());
    page.Text = decoder.decode(bytes);
    bool complete = false;
    page.Lossless = decoder.isValid() && !decoder.hasError() && EncodePageFile(page.Text, page.Encoding, &complete) == bytes
        && complete;
    return page;
}

TPageFileText DecodePageFile(const QByteArray &bytes)
{
    const bool undetermined = !QStringConverter::encodingForData(bytes) && DeclaredHTMLCharset(bytes).isEmpty()
        && IsPlainASCII(bytes);
    TPageFileText page = DecodePageFile(bytes, undetermined ? QByteArrayLiteral("windows-1252") : DetectHTMLCharset(bytes));
    page.Encoding.Undetermined = undetermined;
    return page;
}

QByteArray EncodePageFile(QStringView text, const TPageEncoding &encoding, bool *complete)
{
    QStringEncoder encoder(encoding.Charset.constData(),
                           encoding.ByteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    QByteArray bytes = encoder.encode(text);
    if (complete)
        *complete = encoder.isValid() && !encoder.hasError();
    return bytes;
}

bool IsASCIICompatible(const QByteArray &charset)
{
    QStringEncoder encoder(charset.constData(), QStringConverter::Flag::Stateless);
    return QByteArray(encoder.encode(u"<a>\r\n")) == "<a>\r\n";
}

TPageCharacters SourceCharacters(QStringView source, const TPageEncoding &encoding)
{
    const QByteArray head = EncodePageFile(source.first(std::min(source.size(), kCharsetScanBytes)), encoding);
    if (!DeclaredHTMLCharset(head).isEmpty())
        return TPageCharacters(head, encoding.Charset);
    return encoding.Undetermined ? TPageCharacters::Undeclared(encoding.Charset) : TPageCharacters::Of(encoding.Charset);
}
