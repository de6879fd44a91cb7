#include "qvPageLines.h"

#include "html/HTMLCharset.h"
#include "web/ThisAndThatText.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qvMetaTags {

namespace {

bool IsSingleByteCodePage(const QByteArray &charset)
{
    return charset.compare("windows-1252", Qt::CaseInsensitive) == 0;
}

} // namespace

QList<TPageLine> TPageLines::Split(const QString &text)
{
    QList<TPageLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        const qsizetype eolLength = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        lines.append({text.mid(start, i - start), text.mid(i, eolLength)});
        i += eolLength - 1;
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.mid(start), QString()});
    return lines;
}

TPageLines TPageLines::FromBytes(const QByteArray &bytes)
{
    TPageLines page;
    QString text;
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        page.FCharset = QStringConverter::nameForEncoding(*bom);
        page.FBom = true;
        QStringDecoder decoder(*bom);
        text = decoder.decode(bytes);
    } else {
        const QByteArray charset = DetectHTMLCharset(bytes);
        if (!IsSingleByteCodePage(charset)) {
            QStringDecoder decoder(charset.constData());
            text = decoder.decode(bytes);
            QStringEncoder encoder(charset.constData());
            if (!decoder.hasError() && encoder.encode(text) == bytes)
                page.FCharset = charset;
        }
        if (page.FCharset.isEmpty())
            text = AnsiToString(bytes);
    }
    page.FCharacters =
        TPageCharacters(bytes, page.FCharset.isEmpty() ? QByteArrayLiteral("windows-1252") : page.FCharset);
    page.Lines = Split(text);
    return page;
}

QByteArray TPageLines::ToBytes() const
{
    QString text;
    for (const TPageLine &line : Lines) {
        text += line.Generated ? FCharacters.Written(line.Text) : line.Text;
        text += line.Eol;
    }
    if (FCharset.isEmpty())
        return ToAnsiString(text);
    QStringEncoder encoder(FCharset.constData(),
                           FBom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QString JoinPageLines(const QList<TPageLine> &lines)
{
    QString text;
    for (const TPageLine &line : lines)
        text += line.Text + line.Eol;
    return text;
}

} // namespace qvMetaTags
