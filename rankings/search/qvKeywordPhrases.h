#pragma once
// Candidate keywords in the text of a page: each run of the page's text (TextRuns: blocks and
// <br> end one, inline elements do not) is cut into phrases at punctuation, short phrases are
// kept whole and split into their words, longer ones only into their words, and what is long
// enough, no number and no stop word is collected, once or with the number of times it occurs.
// Every text of the page is read once, so a count is the number of times the phrase stands on
// the page, whatever elements enclose it; the keyword tools sort by it.

#include <QHash>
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
// Adding looks the phrase up by its case-folded text and appends it; the list is sorted when it
// is next read, so filling it costs n log n however the phrases come (a sorted insert of each
// moved half the list: an answer of 300,000 suggestions took half a minute).
class TPhraseList {
public:
    // The phrase's index in sorted order, or -1.
    qsizetype IndexOf(const QString &text) const;
    // Adds the phrase with the count unless it is held (its count stays); returns its index,
    // valid until the list is next read in order (At, Items, Texts, IndexOf, Truncate).
    qsizetype Add(const QString &text, int count = 0);
    // Adds the phrase with the count 1, or counts it once more.
    void Count(const QString &text);
    // Keeps the first `size` phrases in sorted order.
    void Truncate(qsizetype size);
    void Clear();

    qsizetype Size() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const TPhrase &At(qsizetype index) const { return Items().at(index); }
    const QList<TPhrase> &Items() const;
    QStringList Texts() const;

private:
    void Sort() const;
    void Reindex() const;

    // Sorted only while FSorted; phrases added since follow unsorted.
    mutable QList<TPhrase> FItems;
    mutable QHash<QString, qsizetype> FIndex; // case-folded text: position in FItems
    mutable bool FSorted = true;
};

// The phrases of one text: entities decoded, cut at ! " ( ) , . : ; ? [ ] | and line breaks;
// each trimmed line of at most two blanks whole and, when it has a blank, its blank-separated
// parts (empty ones included); a line of three blanks or more only its parts.
QStringList SplitPhrases(const QString &text);

// Not empty, no 32-bit number, at least 3 characters and none of the data module's stop
// words.
bool IsKeywordCandidate(const QString &text);

// Adds the candidate phrases of a run of text to the list: counted, or only collected.
// `checkAbort` runs before and after the split and ends the work by throwing.
enum class TPhraseMode { Count, Collect };
void CollectPhrases(const QString &text, TPhraseMode mode, TPhraseList &list,
                    const std::function<void()> &checkAbort);

// Parses the HTML text and collects the phrases of every run of its text.
void CollectPagePhrases(THTMLParser &parser, const QString &html, TPhraseMode mode, TPhraseList &list,
                        const std::function<void()> &checkAbort);

} // namespace qvKeywords
