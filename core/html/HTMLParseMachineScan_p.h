#pragma once
// Pieces of the parse machine that look at characters and tag names: finding the next
// character that matters, and what the machine needs to know of each tag name, looked up
// once per name and page.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <unordered_map>

// Index of the first a or b in text from `from`; size when there is none.
qsizetype FindEither(const char16_t *text, qsizetype from, qsizetype size, char16_t a, char16_t b);
// The line feeds of text from `from` to `to`: how many, and where the last stands (-1: none).
struct TLineBreaks {
    qsizetype Count = 0;
    qsizetype Last = -1;
};
TLineBreaks CountLineBreaks(const char16_t *text, qsizetype from, qsizetype to);
// FindEither, counting the line feeds it passes into *breaks: one pass over a page's text.
qsizetype FindEitherCountingLines(const char16_t *text, qsizetype from, qsizetype size, char16_t a, char16_t b,
                                  TLineBreaks *breaks);
// Index of the first `quote` in text from `from`, or of the first character that may open a part
// of a quoted value (see TTagPartReader::PartEnd; kValuePartStarts); size when there is none.
qsizetype FindQuoteOrValuePart(const char16_t *text, qsizetype from, qsizetype size, char16_t quote);

// One lower-case tag name and how the machine treats it.
struct TTagInfo {
    explicit TTagInfo(const QString &lower);
    const QString name;
    int open = 0;  // entries on the stack of open elements
    const bool block;        // closes an open P
    const bool optionalEnd;  // a second one closes the first
    const bool empty;        // never has content
    const bool raw;          // SCRIPT, STYLE: content up to the end tag is not markup
    const bool paragraph;    // P
};

// A tag name as written (the node's Caption) and its lower-case entry.
struct TWrittenName {
    QString caption;
    TTagInfo *info;  // owned by the TTagNames that made it
};

// The tag names of one page: a page names few tags many times, so each spelling becomes one
// shared string and one entry.
class TTagNames {
public:
    // Stays valid as long as the table.
    const TWrittenName &Find(QStringView asWritten);

private:
    // Inline and simple: a name is a few characters, looked up once per tag of the page.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(QStringView s) const
        {
            size_t hash = 14695981039346656037ull; // FNV-1a
            for (const QChar c : s)
                hash = (hash ^ c.unicode()) * 1099511628211ull;
            return hash;
        }
    };
    struct ViewEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const
        {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
        }
    };

    std::unordered_map<QString, TTagInfo, ViewHash, ViewEqual> FTags;         // by lower-case name
    std::unordered_map<QString, TWrittenName, ViewHash, ViewEqual> FWritten;  // by name as written
};
