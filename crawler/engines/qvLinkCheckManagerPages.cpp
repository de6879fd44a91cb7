// What the manager does with a fetched page (new records for its links, in-links for known
// ones), and what it computes from a finished crawl: the outcome lists and the link rank.

#include "qvLinkCheckManager.h"

#include "web/ThisAndThatURL.h"

#include <algorithm>
#include <cmath>

namespace qvSiteMapTypes {

void TLinkCheckManager::AddInLink(TXMLUrlItem *target, TXMLUrlItem *from, const TSharedRefs &refs)
{
    TLinkList &in = target->InLinkStore().Edit();
    const int i = in.ForceAdd(from->LocHandle());
    in.SetRefs(i, refs);
    in.SetData(i, from);
}

void TLinkCheckManager::PageDone(TXMLUrlItem *record)
{
    if (record->WasRedirected && FXMLUrlItems->FindExactLoc(record->Loc, record)) {
        // Another record already stands for the address this one ended at.
        if (TTreeNode *node = FNodes.value(record); node && FTree)
            FTree->DeleteNode(node);
        FreeRecord(record);
        ++FCompleted;
        return;
    }
    record->IsLinkInternal = IsInternalURL(record->Loc);
    if (!Stopped && record->Level < MaxScanLevel)
        FollowLinks(record);
    if (!Stopped) {
        UpdateTreeNode(FNodes.value(record));
        if (OnURLProcessed)
            OnURLProcessed(this, record->Loc);
    }
}

void TLinkCheckManager::FollowLinks(TXMLUrlItem *record)
{
    // A copy: adding in-links may touch this record's own lists (a page linking to itself).
    const TLinkList links = record->OutLinkStore().List();
    for (int i = 0; i < links.Count(); ++i) {
        const QString &url = links.URL(i);
        const bool embedded = links.IsLinkEmbedded(i);
        if (TXMLUrlItem *known = FXMLUrlItems->FindByURL(url)) {
            AddInLink(known, record, links.Refs(i));
            // One address node for the record and every link to it.
            record->OutLinkStore().Edit().ShareURL(i, known->LocHandle());
            continue;
        }
        TTreeNode *node = nullptr;
        TXMLUrlItem *added = nullptr;
        if (BackLinksChecker) {
            if (embedded && IsValidHTMLExtension(url)) {
                node = FTree ? FTree->AddChild(nullptr) : nullptr;
                added = NewNode(url, node);
            }
        } else if (record->IsLinkInternal && FXMLUrlItems->Count() < MaxPagesCount &&
                   (!HTMLPagesOnly || IsValidHTMLExtension(url))) {
            const bool shown = !LoadTimeChecker || (IsValidHTMLExtension(url) && record->Level < MaxScanLevel - 1);
            node = FTree && shown ? FTree->AddChild(nullptr) : nullptr;
            added = NewNode(url, node);
            if (!CheckExternalLinks && !IsInternalURL(url) && !(LoadTimeChecker && embedded))
                added->Status = tsSkipExternal;
        }
        if (added) {
            added->Level = record->Level + 1;
            AddInLink(added, record, links.Refs(i));
            record->OutLinkStore().Edit().ShareURL(i, added->LocHandle());
        }
        ++FCompleted;
        if (node)
            UpdateTreeNode(node);
    }
}

void TLinkCheckManager::PrepareStatistics()
{
    FTotalLinks = std::max(1, FXMLUrlItems->Count());
    for (TURLList *list : {&FValidLinks, &FMovedLinks, &FBrokenLinks, &FExternalLinks, &FBrokenPages})
        list->Clear();
    FLinksCount = 0;
    FExternalLinksCount = 0;
    for (TXMLUrlItem *item : *FXMLUrlItems) {
        const TLinkList &out = item->OutLinkStore().List();
        FLinksCount += out.Count();
        for (int i = 0; i < out.Count(); ++i) {
            if (!SameHost(out.URL(i), FBaseURL)) {
                ++FExternalLinksCount;
                FExternalDomains.Add(ExtractHost(out.URL(i)), nullptr);
            }
        }
        const int code = item->StatusCode;
        // A page never fetched has no outcome yet: it is neither valid nor broken.
        const bool fetched = item->Status != tsPending && item->Status != tsActive &&
                             !(item->Status == tsAborted && code == 0);
        if (item->Status == tsSkipExternal) {
            FExternalLinks.Add(item->Loc, item);
        } else if (!fetched) {
            continue;
        } else if (code == 0 || (code >= 200 && code <= 299)) {
            FValidLinks.Add(item->Loc, item);
        } else if (code >= 300 && code <= 399) {
            FMovedLinks.Add(item->Loc, item);
        } else {
            FBrokenLinks.Add(item->Loc, item);
            const TLinkList &in = item->InLinkStore().List();
            for (int i = 0; i < in.Count(); ++i)
                FBrokenPages.Add(in.URL(i), FXMLUrlItems->FindItemByURL(in.URL(i)));
        }
    }
}

void TLinkCheckManager::CalculatePageRanks(double damping)
{
    const int count = FXMLUrlItems->Count();
    // Each record's in-links resolved once: the passes then only add numbers.
    struct TSource {
        TXMLUrlItem *Record;
        int OutLinks;
    };
    std::vector<std::vector<TSource>> sources(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TLinkList &in = FXMLUrlItems->GetItem(i)->InLinkStore().List();
        for (int j = in.Count() - 1; j >= 0; --j) {
            TXMLUrlItem *from = FXMLUrlItems->FindByURL(in.URL(j));
            const int outLinks = from ? from->OutLinkStore().Count() : 0;
            if (outLinks > 0)
                sources[size_t(i)].push_back({from, outLinks});
        }
    }
    // Until no record moves: the start page alone settles long before pages deeper down.
    double largestChange = 1;
    while (largestChange > 0.001) {
        largestChange = 0;
        for (int i = count - 1; i >= 0; --i) {
            double sum = 0;
            for (const TSource &source : sources[size_t(i)])
                sum += source.Record->PageRank / source.OutLinks;
            TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
            const double rank = (1 - damping) + damping * sum;
            largestChange = std::max(largestChange, std::abs(rank - item->PageRank));
            item->PageRank = rank;
        }
    }
}

} // namespace qvSiteMapTypes
