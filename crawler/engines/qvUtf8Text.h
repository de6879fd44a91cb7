#pragma once
// A text kept as UTF-8 in one heap block of its own: its length (one byte below 255, else a
// marker and four bytes), then the bytes. It costs 8 bytes in its holder and one byte per ASCII
// character, where a QString costs 24 bytes, a 16-byte header and two bytes per character. For
// long texts a crawl keeps for each of many pages (titles, descriptions), read as QString.

#include <QString>
#include <QStringView>

#include <utility>

namespace qvSiteMapTypes {

class TUtf8Text {
public:
    TUtf8Text() = default;
    TUtf8Text(const QString &text) { Assign(QStringView(text)); } // NOLINT: converts as a QString field did
    TUtf8Text(const TUtf8Text &other);
    TUtf8Text(TUtf8Text &&other) noexcept : FBlock(std::exchange(other.FBlock, nullptr)) {}
    TUtf8Text &operator=(const TUtf8Text &other);
    TUtf8Text &operator=(TUtf8Text &&other) noexcept
    {
        std::swap(FBlock, other.FBlock);
        return *this;
    }
    TUtf8Text &operator=(const QString &text)
    {
        Assign(QStringView(text));
        return *this;
    }
    ~TUtf8Text();

    // Decoded; an invalid sequence never gets in (the bytes come from a QString).
    QString toString() const;
    operator QString() const { return toString(); } // NOLINT: reads as the QString it replaced
    bool isEmpty() const { return !FBlock; }
    // The UTF-8 bytes (no terminating zero).
    QByteArrayView Bytes() const;
    // The heap block, for measuring what the text costs; nullptr for the empty text.
    const void *Block() const { return FBlock; }

    friend bool operator==(const TUtf8Text &a, const TUtf8Text &b) { return a.Bytes() == b.Bytes(); }
    friend bool operator==(const TUtf8Text &a, const QString &b) { return a.toString() == b; }
    friend bool operator==(const QString &a, const TUtf8Text &b) { return a == b.toString(); }

private:
    void Assign(QStringView text);
    char *FBlock = nullptr; // nullptr for the empty text
};

} // namespace qvSiteMapTypes
