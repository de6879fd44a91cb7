#include "html/HTMLPageFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

constexpr char16_t kReplacement = QChar::ReplacementCharacter;
// The private-use area of the Basic Multilingual Plane, in blocks of one character per byte
// value: a character of it is one UTF-16 unit, as U+FFFD is.
constexpr char16_t kPrivateUseFirst = 0xE000;
constexpr char16_t kPrivateUseLast = 0xF8FF;
constexpr int kStrayBlocks = (kPrivateUseLast - kPrivateUseFirst + 1) / 0x80;

bool IsPrivateUse(QChar c) { return c.unicode() >= kPrivateUseFirst && c.unicode() <= kPrivateUseLast; }

// The first character of the first block that neither text, the characters of `strays` in it
// aside, nor `incoming` holds a character of; 0 when every block is taken.
char16_t FirstUnusedBlock(QStringView text, const TStrayBytes &strays = {}, QStringView incoming = {})
{
    bool used[kStrayBlocks] = {};
    const auto use = [&used](QChar c) { used[(c.unicode() - kPrivateUseFirst) / 0x80] = true; };
    for (const QChar c : text)
        if (IsPrivateUse(c) && !strays.Holds(c))
            use(c);
    for (const QChar c : incoming)
        if (IsPrivateUse(c))
            use(c);
    for (int block = 0; block < kStrayBlocks; ++block)
        if (!used[block])
            return char16_t(kPrivateUseFirst + block * 0x80);
    return 0;
}

// A UTF-8 page read as browsers read it, each stray byte as a character of `strays`, a U+FFFD
// the page holds as U+FFFD; *strays stays empty when it has no stray byte, or when its text
// leaves no block free for them (which then show as U+FFFD).
QString DecodeUTF8Page(QByteArrayView bytes, TStrayBytes *strays)
{
    QList<QByteArray> stood;
    const QString read = DecodeUTF8(bytes, &stood);
    const auto stray = [](const QByteArray &bytes) { return bytes != "\xEF\xBF\xBD"; };
    if (std::none_of(stood.cbegin(), stood.cend(), stray))
        return read;
    *strays = TStrayBytes::Unused(read);
    if (strays->IsEmpty())
        return read;
    QString text;
    text.reserve(read.size() + stood.size());
    qsizetype next = 0; // of stood
    for (const QChar c : read) {
        if (c != kReplacement) {
            text += c;
            continue;
        }
        const QByteArray &bytesOfIt = stood[next++];
        if (!stray(bytesOfIt)) {
            text += c;
            continue;
        }
        for (const char byte : bytesOfIt)
            text += strays->Character(uchar(byte));
    }
    return text;
}

} // namespace

TStrayBytes TStrayBytes::Unused(QStringView text)
{
    TStrayBytes strays;
    strays.FFirst = FirstUnusedBlock(text);
    return strays;
}

bool TStrayBytes::HoldsAny(QStringView text) const
{
    return !IsEmpty() && std::any_of(text.cbegin(), text.cend(), [this](QChar c) { return Holds(c); });
}

TStrayBytes TStrayBytes::Besides(QStringView text, QStringView incoming) const
{
    if (!HoldsAny(incoming))
        return *this;
    TStrayBytes strays;
    strays.FFirst = FirstUnusedBlock(text, *this, incoming);
    return strays;
}

QChar TStrayBytes::MovedTo(QChar c, const TStrayBytes &to)
{
    // Blocks start at multiples of 128 from the first private-use character: the place in its
    // block tells the byte.
    return to.Character(uchar(0x80 + (c.unicode() - kPrivateUseFirst) % kBytes));
}

QString TStrayBytes::MovedTo(QStringView text, const TStrayBytes &to) const
{
    QString moved = text.toString();
    if (!IsEmpty() && to != *this)
        for (QChar &c : moved)
            if (Holds(c))
                c = MovedTo(c, to);
    return moved;
}

QString TStrayBytes::Shown(QStringView text) const
{
    QString shown = text.toString();
    if (!IsEmpty())
        for (QChar &c : shown)
            if (Holds(c))
                c = QChar(kReplacement);
    return shown;
}

QString TStrayBytes::Referenced(QStringView text) const
{
    QString referenced;
    referenced.reserve(text.size());
    for (const QChar c : text) {
        if (Holds(c))
            referenced += QStringLiteral("&#%1;").arg(c.unicode());
        else
            referenced += c;
    }
    return referenced;
}

QString TStrayBytes::Without(QStringView text) const
{
    QString without = text.toString();
    if (!IsEmpty())
        without.removeIf([this](QChar c) { return Holds(c); });
    return without;
}

QString TStrayBytes::Around(QStringView text, const std::function<QString(QStringView)> &change) const
{
    QString changed;
    qsizetype from = 0;
    for (qsizetype at = 0; !IsEmpty() && at < text.size(); ++at) {
        if (!Holds(text[at]))
            continue;
        changed += change(text.sliced(from, at - from));
        changed += text[at];
        from = at + 1;
    }
    return changed + change(text.sliced(from));
}

TPageFileText DecodePageFile(const QByteArray &bytes, const QByteArray &charset)
{
    TPageFileText page;
    page.Encoding.Charset = charset;
    // Qt's decoders of UTF-8, UTF-16 and UTF-32 drop the byte order mark; writing puts it back.
    const auto mark = QStringConverter::encodingForData(bytes);
    page.Encoding.ByteOrderMark = mark && charset == QStringConverter::nameForEncoding(*mark);
    bool decoded = false;
    if (charset == "UTF-8") {
        // Read as browsers read it; what is no UTF-8 is kept to be written back.
        page.Text = DecodeUTF8Page(QByteArrayView(bytes).sliced(page.Encoding.ByteOrderMark ? 3 : 0), &page.Encoding.Strays);
        decoded = true;
    } else {
        QStringDecoder decoder(charset.constData());
        page.Text = decoder.decode(bytes);
        decoded = decoder.isValid() && !decoder.hasError();
    }
    bool complete = false;
    page.Lossless = decoded && EncodePageFile(page.Text, page.Encoding, &complete) == bytes && complete;
    return page;
}

TPageFileText DecodePageFile(const QByteArray &bytes)
{
    // DeclaredHTMLCharset reads the byte order mark too; without a declaration only the bytes tell.
    const QByteArray declared = DeclaredHTMLCharset(bytes);
    const bool undetermined = declared.isEmpty() && IsPlainASCII(bytes);
    const QByteArray charset = !declared.isEmpty() ? declared
        : undetermined                             ? QByteArrayLiteral("windows-1252")
                                                   : DetectHTMLCharset(bytes);
    TPageFileText page = DecodePageFile(bytes, charset);
    page.Encoding.Undetermined = undetermined;
    return page;
}

QByteArray EncodePageFile(QStringView text, const TPageEncoding &encoding, bool *complete)
{
    // Stray bytes come only in UTF-8, whose mark is written here: it may not wait for a first
    // stretch of text.
    const TStrayBytes &strays = encoding.Strays;
    const bool markFirst = encoding.ByteOrderMark && !strays.IsEmpty();
    QStringEncoder encoder(encoding.Charset.constData(), encoding.ByteOrderMark && !markFirst
                                                             ? QStringConverter::Flag::WriteBom
                                                             : QStringConverter::Flag::Default);
    QByteArray bytes = markFirst ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    qsizetype from = 0;
    for (qsizetype at = 0; !strays.IsEmpty() && at < text.size(); ++at) {
        if (!strays.Holds(text[at]))
            continue;
        bytes += QByteArray(encoder.encode(text.sliced(from, at - from)));
        bytes += strays.Byte(text[at]);
        from = at + 1;
    }
    bytes += QByteArray(encoder.encode(text.sliced(from)));
    if (complete)
        *complete = encoder.isValid() && !encoder.hasError();
    return bytes;
}

QString LineBreakOf(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r')
            return at + 1 < text.size() && text[at + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
        if (text[at] == u'\n')
            break;
    }
    return QStringLiteral("\n");
}

bool IsASCIICompatible(const QByteArray &charset)
{
    QStringEncoder encoder(charset.constData(), QStringConverter::Flag::Stateless);
    return QByteArray(encoder.encode(u"<a>\r\n")) == "<a>\r\n";
}

TPageCharacters SourceCharacters(QStringView source, const TPageEncoding &encoding)
{
    // Its declaration may stand far into a long head.
    const QByteArray bytes = EncodePageFile(source, encoding);
    if (!DeclaredHTMLCharset(bytes).isEmpty())
        return TPageCharacters(bytes, encoding.Charset);
    return encoding.Undetermined ? TPageCharacters::Undeclared(encoding.Charset) : TPageCharacters::Of(encoding.Charset);
}
