/*
 * Cuts page text into candidate keywords and gathers them in a list that ignores letter case.
 * CollectPagePhrases passes each text run of a parsed page to CollectPhrases, which splits it,
 * drops unsuitable pieces and adds or counts the rest. TPhraseList appends in arrival order and
 * sorts only when it is read; its hash index matches the current positions at all times, so adding
 * needs no sort.
 */
#include "qvKeywordPhrases.h"

#include "data/qvDataModule.h"
#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "html/HTMLTextRuns.h"

#include <QRegularExpression>

#include <algorithm>

namespace qvKeywords {

namespace {

constexpr int kMinCandidateLength = 3;
// A line with more blanks than this is too long to be a keyword: only its words count.
constexpr int kMaxBlanksOfPhrase = 2;

bool LessText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Every white-space character separates words as a blank does: a tab, a form feed or a
// no-break space between two words of a page must not glue them into one.
QString BlankWhiteSpace(QString text)
{
    for (QChar &c : text)
        if (c.isSpace())
            c = u' ';
    return text;
}

} // namespace

// Sorting and truncating move or remove phrases, so the positions stored in the index must be
// rebuilt afterwards.
void TPhraseList::Reindex() const
{
    FIndex.clear();
    for (qsizetype i = 0; i < FItems.size(); ++i)
        FIndex.insert(FItems[i].Text.toCaseFolded(), i);
}

void TPhraseList::Sort() const
{
    if (FSorted)
        return;
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TPhrase &a, const TPhrase &b) { return LessText(a.Text, b.Text); });
    Reindex();
    FSorted = true;
}

qsizetype TPhraseList::IndexOf(const QString &text) const
{
    Sort();
    return FIndex.value(text.toCaseFolded(), -1);
}

// The first spelling stays: after "Apple", adding "apple" returns the held entry. In a sorted list
// of "apple" and "pear", adding "zebra" keeps the order, while "fig" clears FSorted and leaves the
// work to the next read.
qsizetype TPhraseList::Add(const QString &text, int count)
{
    const QString key = text.toCaseFolded();
    if (const auto held = FIndex.constFind(key); held != FIndex.cend())
        return held.value();
    // Appending to a sorted list keeps it sorted only behind its last phrase.
    if (FSorted && !FItems.isEmpty() && !LessText(FItems.constLast().Text, text))
        FSorted = false;
    FItems.append(TPhrase{text, count});
    FIndex.insert(key, FItems.size() - 1);
    return FItems.size() - 1;
}

void TPhraseList::Count(const QString &text)
{
    // A new phrase enters with 0 and becomes 1 here. The index is used at once, before a sort can
    // move the phrase.
    ++FItems[Add(text)].Count;
}

void TPhraseList::Truncate(qsizetype size)
{
    if (size < 0 || size >= FItems.size())
        return;
    // Sorting first makes the cut keep the alphabetically first phrases, not the earliest added. A
    // size that cuts nothing returned above without sorting.
    Sort();
    FItems.resize(size);
    // Otherwise the index would still find dropped phrases, and Add would return positions past
    // the end.
    Reindex();
}

void TPhraseList::Clear()
{
    FItems.clear();
    FIndex.clear();
    FSorted = true;
}

const QList<TPhrase> &TPhraseList::Items() const
{
    Sort();
    return FItems;
}

QStringList TPhraseList::Texts() const
{
    QStringList texts;
    texts.reserve(FItems.size());
    for (const TPhrase &item : Items())
        texts << item.Text;
    return texts;
}

// "Cheap red shoes, size 9 for men" gives "Cheap red shoes" and its three words, then only "size",
// "9", "for" and "men", because the second line has three blanks.
QStringList SplitPhrases(const QString &text)
{
    static const QRegularExpression cuts(QStringLiteral("[!\"(),.:;?\\[\\]|\\r\\n]"));
    QStringList phrases;
    for (const QString &piece : ReadHTMLText(text, false).split(cuts)) {
        const QString line = BlankWhiteSpace(piece.trimmed());
        if (line.isEmpty())
            continue;
        const qsizetype blanks = line.count(u' ');
        if (blanks <= kMaxBlanksOfPhrase)
            phrases << line;
        // Two blanks in a row leave an empty part, which IsKeywordCandidate later rejects by its
        // length.
        if (blanks > 0)
            phrases << line.split(u' ');
    }
    return phrases;
}

bool IsKeywordCandidate(const QString &text)
{
    if (text.size() < kMinCandidateLength)
        return false;
    bool isNumber = false;
    // "2024" is rejected as a number; "3000000000" does not fit an int and so passes as text.
    text.toInt(&isNumber);
    // Without a data module no stop words are filtered.
    return !isNumber && !(qv::DM && qv::DM->IsStopWord(text));
}

void CollectPhrases(const QString &text, TPhraseMode mode, TPhraseList &list,
                    const std::function<void()> &checkAbort)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    checkAbort();
    const QStringList phrases = SplitPhrases(trimmed);
    checkAbort();
    for (const QString &phrase : phrases) {
        const QString candidate = phrase.trimmed();
        if (!IsKeywordCandidate(candidate))
            continue;
        if (mode == TPhraseMode::Count)
            list.Count(candidate);
        else
            list.Add(candidate);
    }
}

void CollectPagePhrases(THTMLParser &parser, const QString &html, TPhraseMode mode, TPhraseList &list,
                        const std::function<void()> &checkAbort)
{
    parser.Parse(html);
    // All runs share one list, so counts add up over the page. When checkAbort throws, phrases of
    // earlier runs remain in the list.
    for (const QString &run : TextRuns(parser.GetTree()))
        CollectPhrases(run, mode, list, checkAbort);
}

} // namespace qvKeywords
