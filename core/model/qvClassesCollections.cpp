/*
 * Searches, counts and fills the project's typed collections. Look-ups walk a collection in order
 * and return the first match, or nullptr when there is none, so a later duplicate stays unseen. A
 * run and a keyword each create their inner collection as a child in the constructor; filling it
 * changes its contents, not the object.
 */
#include "model/qvClassesCollections.h"

#include <QLocale>

TEngineSubmissionItem *TEngineSubmissionItems::FindItem(int id) const
{
    for (TEngineSubmissionItem *item : *this)
        if (item->GetID() == id)
            return item;
    return nullptr;
}

// Items never tried do not count, whatever their status says.
static int CountSubmitted(const TEngineSubmissionItems &items, TThreadStatus status)
{
    int count = 0;
    for (const TEngineSubmissionItem *item : items)
        if (item->WasTried() && item->GetStatus() == status)
            ++count;
    return count;
}

int TEngineSubmissionItems::SuccessCount() const { return CountSubmitted(*this, tsCompleted); }

int TEngineSubmissionItems::FailedCount() const { return CountSubmitted(*this, tsFailed); }

TRankHistoryItem::TRankHistoryItem(QObject *parent)
    : TCollectionItem(parent), FQueries(new TEngineQueryItems(this))
{
}

TRankHistoryItem *TRankHistoryItems::Add()
{
    TRankHistoryItem *item = TTypedCollection::Add();
    item->SetQueryDate(NowAsDayNumber());
    // The new run is last and index 0 the oldest: with 30 stored, adding makes 31 and one deletion
    // restores 30.
    while (Count() > kMaxRuns)
        Delete(0);
    return item;
}

TURLRankingItem *TURLRankingItems::Find(const QString &url) const
{
    for (TURLRankingItem *item : *this)
        if (SameTextAscii(item->GetURL(), url))
            return item;
    return nullptr;
}

void TTopURLItem::Assign(const TCollectionItem &source)
{
    if (qobject_cast<const TTopURLItem *>(&source))
        TCollectionItem::Assign(source);
}

TKeywordItem::TKeywordItem(QObject *parent) : TCollectionItem(parent), FTops(new TTopURLItems(this)) {}

void TKeywordItem::SetTopURLs(const QStringList &urls)
{
    FTops->BeginUpdate();
    FTops->Clear();
    for (const QString &url : urls)
        FTops->Add()->SetURL(url);
    FTops->EndUpdate();
}

void TKeywordItem::Assign(const TCollectionItem &source)
{
    if (qobject_cast<const TKeywordItem *>(&source))
        TCollectionItem::Assign(source);
}

TKeywordItem *TKeywordItems::FindKeyword(const QString &text) const
{
    const QLocale locale;
    // Both sides must go through the same locale: a Turkish one lowers "I" to a dotless letter,
    // which plain lower-casing would not match.
    const QString wanted = locale.toLower(text);
    for (TKeywordItem *item : *this)
        if (locale.toLower(item->GetText()) == wanted)
            return item;
    return nullptr;
}
