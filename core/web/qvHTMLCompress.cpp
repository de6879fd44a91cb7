#include "web/qvHTMLCompress.h"

#include "web/ThisAndThatText.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

TCompressOptions g_CompressOptions;

namespace {

void ReplaceAll(QString &text, const char *from, const char *to)
{
    text.replace(QLatin1StringView(from), QLatin1StringView(to), Qt::CaseInsensitive);
}

// Every replacement reads and writes ASCII alone, so it never changes another character.
QString CompactText(QString s, const TCompressOptions &Options)
{
    if (Options.ShortTags) {
        ReplaceAll(s, "<strong>", "<b>");
        ReplaceAll(s, "</strong>", "</b>");
        ReplaceAll(s, "<em>", "<i>");
        ReplaceAll(s, "</em>", "</i>");
        ReplaceAll(s, "<strike>", "<s>");
        ReplaceAll(s, "</strike>", "</s>");
    }
    if (Options.BlockQuotes) {
        ReplaceAll(s, "<blockquote>", "<ul>");
        ReplaceAll(s, "</blockquote>", "</ul>");
    }
    if (Options.AllLineBreaks) {
        s.remove(u'\r');
        s.remove(u'\n');
    } else if (Options.DoubleLineBreaks) {
        ReplaceAll(s, "\r\n\r\n", "\r\n");
        ReplaceAll(s, "\r\r", "\r");
        ReplaceAll(s, "\n\n", "\n");
    }
    if (Options.WhiteSpace) {
        s.replace(u'\t', u' ');
        // One pass each: what a replacement leaves is not looked at again.
        ReplaceAll(s, "    ", " ");
        ReplaceAll(s, "   ", " ");
        ReplaceAll(s, "  ", " ");
        ReplaceAll(s, " >", ">");
        static const QRegularExpression blankBeforeBlockTag(QStringLiteral("> (?=</?(t|l|ul|blo|p|h))"),
                                                            QRegularExpression::CaseInsensitiveOption);
        s.replace(blankBeforeBlockTag, QStringLiteral(">"));
        ReplaceAll(s, " <br>", "<br>");
        ReplaceAll(s, "<br> ", "<br>");
    }
    return s;
}

} // namespace

void SetCompressOptions(const QString &ShrinkOptions)
{
    auto on = [&](int position) { return ShrinkOptions.size() <= position || ShrinkOptions[position] != u'0'; };
    g_CompressOptions.ShortTags = on(0);
    g_CompressOptions.WhiteSpace = on(3);
    g_CompressOptions.DoubleLineBreaks = on(4);
    g_CompressOptions.AllLineBreaks = on(5);
    g_CompressOptions.BlockQuotes = on(7);
}

QString CompressHTML(const QString &HTML)
{
    return CompressHTML(HTML, g_CompressOptions);
}

QString CompressHTML(const QString &HTML, const TCompressOptions &Options)
{
    // Through the single-byte code page and back, as the cache files are written in it.
    return CompactText(AnsiToString(ToAnsiString(HTML)), Options);
}

QByteArray CompressHTMLBytes(const QByteArray &Page, const QByteArray &Charset)
{
    return CompressHTMLBytes(Page, g_CompressOptions, Charset);
}

QByteArray CompressHTMLBytes(const QByteArray &Page, const TCompressOptions &Options, const QByteArray &Charset)
{
    if (Charset.startsWith("UTF-16")) {
        // Its markup is two bytes a character: read as single bytes, a blank taken out would
        // shift every character behind it.
        QStringDecoder decoder(Charset.constData(), QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(Page);
        if (decoder.hasError())
            return Page;
        QStringEncoder encoder(Charset.constData());
        return encoder.encode(CompactText(text, Options));
    }
    // Latin-1 gives each byte a character of its own and back, whatever the page's encoding.
    return CompactText(QString::fromLatin1(Page), Options).toLatin1();
}
