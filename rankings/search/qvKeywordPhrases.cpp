#include "qvKeywordPhrases.h"

#include "data/qvDataModule.h"
#include "html/HTMLParser.h"
#include "web/ThisAndThatText.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace qvKeywords {

namespace {

constexpr int kMinCandidateLength = 3;
// A line with more blanks than this is too long to be a keyword: only its words count.
constexpr int kMaxBlanksOfPhrase = 2;

bool LessText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

} // namespace

qsizetype TPhraseList::LowerBound(const QString &text) const
{
    const auto it = std::lower_bound(FItems.cbegin(), FItems.cend(), text,
                                     [](const TPhrase &item, const QString &t) { return LessText(item.Text, t); });
    return it - FItems.cbegin();
}

qsizetype TPhraseList::IndexOf(const QString &text) const
{
    const qsizetype at = LowerBound(text);
    return at < FItems.size() && FItems[at].Text.compare(text, Qt::CaseInsensitive) == 0 ? at : -1;
}

qsizetype TPhraseList::Add(const QString &text, int count)
{
    const qsizetype at = LowerBound(text);
    if (at < FItems.size() && FItems[at].Text.compare(text, Qt::CaseInsensitive) == 0)
        return at;
    FItems.insert(at, TPhrase{text, count});
    return at;
}

void TPhraseList::Count(const QString &text)
{
    ++FItems[Add(text)].Count;
}

void TPhraseList::Truncate(qsizetype size)
{
    if (size >= 0 && size < FItems.size())
        FItems.resize(size);
}

QStringList TPhraseList::Texts() const
{
    QStringList texts;
    texts.reserve(FItems.size());
    for (const TPhrase &item : FItems)
        texts << item.Text;
    return texts;
}

QStringList SplitPhrases(const QString &text)
{
    static const QRegularExpression cuts(QStringLiteral("[!\"(),.:;?\\[\\]|\\r\\n]"));
    QStringList phrases;
    for (const QString &piece : DecodeEntities(text, false).split(cuts)) {
        const QString line = piece.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype blanks = line.count(u' ');
        if (blanks <= kMaxBlanksOfPhrase)
            phrases << line;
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
    text.toInt(&isNumber);
    return !isNumber && !(qv::DM && qv::DM->IsStopWord(text));
}

void CollectPhrases(const QString &elementText, TPhraseMode mode, TPhraseList &list,
                    const std::function<void()> &checkAbort)
{
    const QString text = elementText.trimmed();
    if (text.isEmpty())
        return;
    checkAbort();
    const QStringList phrases = SplitPhrases(text);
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
    const auto unhook = qScopeGuard([&parser] { parser.SetOnHTMLTag({}); });
    parser.SetOnHTMLTag([&](THTMLParser *, TTagNode *node) {
        CollectPhrases(node->GetPCData(), mode, list, checkAbort);
    });
    parser.Parse(html);
}

} // namespace qvKeywords
