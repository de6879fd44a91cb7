#pragma once
// A text normalised for keyword counts, kept to be searched for many keywords (the page
// records keep their body's); the counts are those of qvUtilsText.h.

#include <QByteArray>
#include <QString>

#include <bitset>

// A text as NormalizeKeyword gives it, kept to be searched for many keywords: in one byte a
// character when it has no code above 255 (a page body's usual case), else as it is.
class TNormalizedText
{
public:
    TNormalizedText() = default;
    explicit TNormalizedText(const QString &normalized);
    // NormalizeKeyword(text, delimiters), kept.
    static TNormalizedText Of(const QString &text, const std::bitset<256> &delimiters);
    bool IsLatin1() const { return FWide.isNull(); }
    QString Text() const;
    // Occurrences of word (overlapping: each search starts one after the last find); 0 for
    // an empty word.
    int CountOverlapping(const QString &word) const;

private:
    QByteArray FLatin1;
    QString FWide; // set when a code is above 255
};
// CountKeywordWords of the text that was normalised into Text.
int CountKeywordWords(const TNormalizedText &Text, const QString &Keyword);
