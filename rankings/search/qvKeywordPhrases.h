#pragma once
// Candidate keywords in the text of a page: every element's text is cut into phrases at
// punctuation, short phrases are kept whole and split into their words, longer ones only into
// their words, and what is long enough, no number and no stop word is collected, once or
// with the number of times it occurs.
//
// Every enclosing element reports its whole text again, so a word inside nested elements is
// counted once per element around it: a word in a paragraph inside a DIV counts twice. The
// counts are meant as a weight, and the keyword tools sort by them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class THTMLParser;

namespace qvKeywords {

struct TPhrase {
    QString Text;
    int Count = 0; // occurrences; 0 where the list only collects
};

// Phrases sorted and compared without regard to letter case, each held once with its count.
class TPhraseList {
public:
    // The phrase's index, or -1.
    qsizetype IndexOf(const QString &text) const;
    // Adds the phrase with the count unless it is held (its count stays); returns its index.
    qsizetype Add(const QString &text, int count = 0);
    // Adds the phrase with the count 1, or counts it once more.
    void Count(const QString &text);
    // Keeps the first `size` phrases in sorted order.
    void Truncate(qsizetype size);
    void Clear() { FItems.clear(); }

    qsizetype Size() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const TPhrase &At(qsizetype index) const { return FItems.at(index); }
    const QList<TPhrase> &Items() const { return FItems; }
    QStringList Texts() const;

private:
    // Where the phrase is or would go.
    qsizetype LowerBound(const QString &text) const;

    QList<TPhrase> FItems;
};

// The phrases of one text: entities decoded, cut at ! " ( ) , . : ; ? [ ] | and line breaks;
// each trimmed line of at most two blanks whole and, when it has a blank, its blank-separated
// parts (empty ones included); a line of three blanks or more only its parts.
QStringList SplitPhrases(const QString &text);

// Not empty, no 32-bit number, at least 3 characters and none of the data module's stop
// words.
bool IsKeywordCandidate(const QString &text);

// Adds the candidate phrases of an element's text to the list: counted, or only collected.
// `checkAbort` runs before and after the split and ends the work by throwing.
enum class TPhraseMode { Count, Collect };
void CollectPhrases(const QString &elementText, TPhraseMode mode, TPhraseList &list,
                    const std::function<void()> &checkAbort);

// Parses the HTML text and collects the phrases of every element.
void CollectPagePhrases(THTMLParser &parser, const QString &html, TPhraseMode mode, TPhraseList &list,
                        const std::function<void()> &checkAbort);

} // namespace qvKeywords
