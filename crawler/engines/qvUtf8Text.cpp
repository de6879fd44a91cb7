/*
 * Keeps a text as one block holding a length header and its UTF-8 bytes, with a null pointer for
 * the empty text. Assign encodes and writes the block, Bytes reads the header back to find the
 * data, and copying duplicates the block as it is. Each object owns its block, so both ways of
 * replacing a text here finish the new block before releasing the old one.
 */
#include "qvUtf8Text.h"

#include "qvBlockStore.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qvSiteMapTypes {

namespace {

constexpr unsigned char kLongLength = 0xff; // the length follows in four bytes

// A length of 254 still fits the single byte; 255 is the marker itself, so from there on the
// header takes 5 bytes.
qsizetype HeaderBytes(qsizetype length)
{
    return length < kLongLength ? 1 : 1 + qsizetype(sizeof(quint32));
}

} // namespace

TUtf8Text::TUtf8Text(const TUtf8Text &other)
{
    *this = other;
}

TUtf8Text &TUtf8Text::operator=(const TUtf8Text &other)
{
    if (this == &other)
        return *this;
    char *copy = nullptr;
    if (other.FBlock) {
        const QByteArrayView bytes = other.Bytes();
        const qsizetype size = HeaderBytes(bytes.size()) + bytes.size();
        copy = static_cast<char *>(AllocStoreBlock(size_t(size)));
        std::memcpy(copy, other.FBlock, size_t(size));
    }
    // Released last, so an exception thrown while copying would leave the present text in place.
    FreeStoreBlock(FBlock);
    FBlock = copy;
    return *this;
}

TUtf8Text::~TUtf8Text()
{
    FreeStoreBlock(FBlock);
}

// The view points into the block and is valid only until this text is assigned or destroyed.
QByteArrayView TUtf8Text::Bytes() const
{
    if (!FBlock)
        return {};
    // Without the unsigned cast, 0xff would read as -1 where char is signed and the marker would
    // never match.
    const auto first = static_cast<unsigned char>(FBlock[0]);
    if (first != kLongLength)
        return QByteArrayView(FBlock + 1, first);
    quint32 length = 0;
    // The length starts at offset 1, which is not aligned for a quint32, hence memcpy.
    std::memcpy(&length, FBlock + 1, sizeof length);
    return QByteArrayView(FBlock + 1 + sizeof length, qsizetype(length));
}

QString TUtf8Text::toString() const
{
    return FBlock ? QString::fromUtf8(Bytes()) : QString();
}

void TUtf8Text::Assign(QStringView text)
{
    char *block = nullptr;
    if (!text.isEmpty()) {
        // Most texts are ASCII: their bytes are written straight into the block.
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        QByteArray encoded;
        if (!ascii)
            encoded = text.toUtf8();
        // Counts encoded bytes, not characters: 200 times 'é' makes 400 bytes and so needs the
        // long header.
        const qsizetype length = ascii ? text.size() : encoded.size();
        const qsizetype header = HeaderBytes(length);
        block = static_cast<char *>(AllocStoreBlock(size_t(header + length)));
        if (header == 1) {
            block[0] = char(length);
        } else {
            block[0] = char(kLongLength);
            const auto size = quint32(length);
            std::memcpy(block + 1, &size, sizeof size);
        }
        if (ascii)
            std::transform(text.begin(), text.end(), block + header, [](QChar c) { return char(c.unicode()); });
        else
            std::memcpy(block + header, encoded.constData(), size_t(length));
    }
    FreeStoreBlock(FBlock);
    FBlock = block;
}

} // namespace qvSiteMapTypes
