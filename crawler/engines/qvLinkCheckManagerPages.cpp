// What the manager does with a fetched page (new records for its links, in-links for known
// ones), and the outcome lists and link counts of a finished crawl.

#include "qvLinkCheckManager.h"

#include "web/ThisAndThatURL.h"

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
    record->OutLinkStore().Pack();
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
    FOutcomes.Fill(*FXMLUrlItems);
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
    }
}

} // namespace qvSiteMapTypes
