#include "html/HTMLPageFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

constexpr char16_t kReplacement = QChar::ReplacementCharacter;

QList<qsizetype> ReplacementPlaces(QStringView text)
{
    QList<qsizetype> places;
    for (qsizetype at = text.indexOf(kReplacement); at >= 0; at = text.indexOf(kReplacement, at + 1))
        places.append(at);
    return places;
}

struct TReplacedPlace {
    qsizetype At;    // in the text
    qsizetype Stood; // index into TPageEncoding::Replaced; -1: the character itself
};

// Characters on either side that tell a U+FFFD in a changed stretch, and how many of those
// before it are tried (a deleted one is passed over; more keeps long pages linear).
constexpr qsizetype kSurroundings = 8;
constexpr qsizetype kLookAhead = 64;

QStringView StretchBefore(QStringView text, qsizetype at)
{
    const qsizetype from = std::max<qsizetype>(0, at - kSurroundings);
    return text.sliced(from, at - from);
}

QStringView StretchAfter(QStringView text, qsizetype at)
{
    return text.sliced(at + 1, std::min(kSurroundings, text.size() - at - 1));
}

bool SameSurroundings(QStringView text, qsizetype at, QStringView before, qsizetype was)
{
    return StretchBefore(text, at) == StretchBefore(before, was) || StretchAfter(text, at) == StretchAfter(before, was);
}

// Each U+FFFD of text with what it stands for (EncodePageFile tells the rule).
QList<TReplacedPlace> ReplacedPlaces(QStringView text, const TPageEncoding &encoding)
{
    const QStringView before = encoding.ReplacedIn;
    const qsizetype shortest = std::min(text.size(), before.size());
    qsizetype head = 0;
    while (head < shortest && text[head] == before[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shortest - head && text[text.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;
    const QList<qsizetype> was = ReplacementPlaces(before);
    const QList<qsizetype> now = ReplacementPlaces(text);
    // The shared start holds the same U+FFFD before and now, and so does the shared end.
    const qsizetype changed = std::lower_bound(now.begin(), now.end(), head) - now.begin();
    const qsizetype wasTail = std::lower_bound(was.begin(), was.end(), before.size() - tail) - was.begin();
    const qsizetype nowTail = std::lower_bound(now.begin(), now.end(), text.size() - tail) - now.begin();
    const bool sameCount = wasTail == nowTail;
    QList<TReplacedPlace> places;
    places.reserve(now.size());
    qsizetype next = changed; // the first of `was` in the changed stretch not yet placed
    for (qsizetype k = 0; k < now.size(); ++k) {
        if (k < changed || (k < nowTail && sameCount)) {
            places.append({now[k], k});
        } else if (k >= nowTail) {
            places.append({now[k], wasTail + (k - nowTail)});
        } else {
            qsizetype found = -1;
            for (qsizetype look = next; look < wasTail && look < next + kLookAhead && found < 0; ++look)
                if (SameSurroundings(text, now[k], before, was[look]))
                    found = look;
            places.append({now[k], found});
            if (found >= 0)
                next = found + 1;
        }
    }
    return places;
}

} // namespace

TPageFileText DecodePageFile(const QByteArray &bytes, const QByteArray &charset)
{
    TPageFileText page;
    page.Encoding.Charset = charset;
    // Qt's decoders of UTF-8, UTF-16 and UTF-32 drop the byte order mark; writing puts it back.
    const auto mark = QStringConverter::encodingForData(bytes);
    page.Encoding.ByteOrderMark = mark && charset == QStringConverter::nameForEncoding(*mark);
    bool decoded = false;
    if (charset == "UTF-8") {
        // Read as browsers read it; what is no UTF-8 shows as U+FFFD and is kept to be written back.
        page.Text = DecodeUTF8(QByteArrayView(bytes).sliced(page.Encoding.ByteOrderMark ? 3 : 0), &page.Encoding.Replaced);
        decoded = true;
        if (std::all_of(page.Encoding.Replaced.begin(), page.Encoding.Replaced.end(),
                        [](const QByteArray &stood) { return stood == "\xEF\xBF\xBD"; }))
            page.Encoding.Replaced.clear();
        else
            page.Encoding.ReplacedIn = page.Text;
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
    // Kept bytes come only in UTF-8, whose mark is written here: it may not wait for a first
    // stretch of text.
    const bool markFirst = encoding.ByteOrderMark && !encoding.Replaced.isEmpty();
    QStringEncoder encoder(encoding.Charset.constData(), encoding.ByteOrderMark && !markFirst
                                                             ? QStringConverter::Flag::WriteBom
                                                             : QStringConverter::Flag::Default);
    QByteArray bytes = markFirst ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    qsizetype from = 0;
    if (!encoding.Replaced.isEmpty()) {
        for (const TReplacedPlace &place : ReplacedPlaces(text, encoding)) {
            if (place.Stood < 0)
                continue;
            bytes += QByteArray(encoder.encode(text.sliced(from, place.At - from)));
            bytes += encoding.Replaced[place.Stood];
            from = place.At + 1;
        }
    }
    bytes += QByteArray(encoder.encode(text.sliced(from)));
    if (complete)
        *complete = encoder.isValid() && !encoder.hasError();
    return bytes;
}

TPageEncoding WrittenPageEncoding(const TPageEncoding &encoding, const QByteArray &bytes)
{
    // Without kept bytes a save wrote what reads back as it was.
    if (encoding.Replaced.isEmpty())
        return encoding;
    TPageEncoding written = DecodePageFile(bytes, encoding.Charset).Encoding;
    written.ByteOrderMark = encoding.ByteOrderMark;
    written.Undetermined = encoding.Undetermined;
    return written;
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
