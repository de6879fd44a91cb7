/*
 * Crawls a site from its base address. Start or Reanalyze makes records pending, CheckPendingTask
 * starts them while the engine has slots, and each finished page comes back through PageFinished,
 * where PageDone turns its links into further pending records. The crawl ends when a walk over the
 * list meets no pending or active record. Control returns to the event loop between these steps;
 * RescanItem alone waits for its page. FNodes maps records to tree nodes, so it has to be emptied
 * whenever the tree or the list is.
 */
#include "qvSiteCheckerTypesManager.h"

#include "data/qvClientDataSet.h"
#include "web/ThisAndThatURL.h"

#include <QDateTime>
#include <QScopeGuard>

namespace qvSiteCheckerTypes {

using qvSiteMapTypes::pmPageDone;

TSiteCheckManager::TSiteCheckManager(QObject *owner)
    : TCrawlManagerBase(owner), FXMLUrlItems(new TXMLUrlItems(this))
{
    ShowExternalLinks = false;
    DefChangeFreq = cfAlways;
    DefaultPageName = QStringLiteral("index.htm");
    ValidHTMLExtensions = {QStringLiteral(".htm"), QStringLiteral(".html"), QStringLiteral(".asp"), QStringLiteral(".aspx"),
                           QStringLiteral(".php"), QStringLiteral(".cfm"), QStringLiteral(".stm"), QStringLiteral(".jsp")};
    // Needs FXMLUrlItems to exist already, as it walks the records.
    SetEngine(TSiteCheckEngine::Default());
}

TSiteCheckManager::~TSiteCheckManager()
{
    ClearList();
}

void TSiteCheckManager::SetEngine(TSiteCheckEngine *engine)
{
    // A null engine is passed on here too, but the records then keep the engine they had.
    ListenTo(engine);
    if (!engine)
        return;
    for (TXMLUrlItem *item : *FXMLUrlItems)
        item->SetEngine(engine);
}

void TSiteCheckManager::ReinitItem(TXMLUrlItem *item) const
{
    item->ReportLinks = ReportLinks;
    item->CheckExternalLinks = CheckExternalLinks;
    item->ShowExternalLinks = ShowExternalLinks;
    item->FolderToSkip = FolderToSkip;
    item->TextToSkip = TextToSkip;
    item->ValidHTMLExtensions = ValidHTMLExtensions;
    item->DefaultPageName = DefaultPageName;
    item->SessionID = SessionID;
    item->ScanSubDomains = FScanSubDomains;
    item->TargetURL = FBaseURL;
}

TXMLUrlItem *TSiteCheckManager::NewNode(const QString &url, TTreeNode *node)
{
    // A known address gets its existing record back, so the list does not hold it twice. Such a
    // record keeps its Status and results; its addresses, defaults and scan settings are set anew.
    TXMLUrlItem *item = FXMLUrlItems->FindItemByURL(url);
    if (!item)
        item = FXMLUrlItems->Add();
    item->SetEngine(Engine());
    // Setting both addresses also undoes an earlier redirection: a record found by its original /a
    // after moving to /b has Loc /a again.
    item->SetLoc(url);
    item->SetOriginalURL(url);
    item->SetPriority(DefPriority);
    item->Changefreq = DefChangeFreq;
    ReinitItem(item);
    AttachRecord(item, node);
    return item;
}

void TSiteCheckManager::AttachRecord(TXMLUrlItem *record, TTreeNode *node)
{
    if (!node)
        return;
    // A caption the node already has is kept.
    if (node->Caption.isEmpty())
        node->Caption = record->Loc;
    AttachNode(record, node);
}

void TSiteCheckManager::DeleteURL(int index)
{
    if (index < 0 || index >= FXMLUrlItems->Count())
        return;
    TXMLUrlItem *item = FXMLUrlItems->GetItem(index);
    // The map entry goes first, with or without a tree, because its key is the record deleted
    // below.
    if (TTreeNode *node = FNodes.take(item); node && FTree)
        FTree->DeleteNode(node);
    FXMLUrlItems->Delete(index);
}

void TSiteCheckManager::ClearList()
{
    // Nodes go first, then the map, then the records, so that no node or map entry outlives the
    // record it stands for.
    if (FTree)
        FTree->Clear();
    FNodes.clear();
    for (int i = FXMLUrlItems->Count() - 1; i >= 0; --i)
        FXMLUrlItems->Delete(i);
}

void TSiteCheckManager::Start()
{
    FCompleted = 0;
    // Has to be cleared before CheckPendingTask, which starts nothing while it is set.
    Stopped = false;
    Scanning = true;
    FReanalyzing = false;
    if (OnScanStarted)
        OnScanStarted(this);
    // Deleting a record also raises the abort flag of its worker, and a late result of an earlier
    // scan then finds no record.
    ClearList();
    TTreeNode *node = FTree ? FTree->AddChild(nullptr) : nullptr;
    FRootItem = NewNode(FBaseURL, node);
    UpdateTreeNode(node);
    CheckPendingTask();
}

void TSiteCheckManager::Reanalyze()
{
    FCompleted = 0;
    Stopped = false;
    Scanning = true;
    FReanalyzing = true;
    if (OnScanStarted)
        OnScanStarted(this);
    const auto reset = [this](TXMLUrlItem *item) {
        // PageDone appends to the incoming links without looking for an equal one, so links left
        // from the last scan would be listed twice.
        item->InLinkStore().Clear();
        item->OutLinkStore().Clear();
        item->Status = tsPending;
        item->ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME};
    };
    try {
        // Every known record becomes pending, so the whole list is fetched again without waiting
        // for links to lead to it.
        for (TXMLUrlItem *item : *FXMLUrlItems)
            reset(item);
        TTreeNode *root = nullptr;
        if (FTree) {
            LoadTree(FTree);
            root = FTree->TopLevelCount() ? FTree->TopLevel(0) : FTree->AddChild(nullptr);
        }
        FRootItem = NewNode(FBaseURL, root);
        // NewNode may have added a record for the base address or returned a known one; either way
        // it has to be pending with empty link lists.
        reset(FRootItem);
        UpdateTreeNode(root);
    } catch (...) {
        // The walk below starts whatever became pending.
    }
    CheckPendingTask();
}

void TSiteCheckManager::Stop()
{
    Scanning = false;
    Stopped = true;
    for (int i = FXMLUrlItems->Count() - 1; i >= 0; --i) {
        // The count is read again at each step, so a list that shrank during the walk is not read
        // past its end.
        if (i >= FXMLUrlItems->Count())
            continue;
        TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
        // A pending record has no worker to report for it, so Abort posts the notice itself; for
        // an active one it is enough to raise its worker's flag.
        if (item->Status == tsPending)
            item->Abort();
        else if (item->Status == tsActive)
            item->Stop();
    }
    if (OnScanCompleted)
        OnScanCompleted(this);
}

void TSiteCheckManager::Completed()
{
    LastAnalyzed = qv::DateTimeToDayNumber(QDateTime::currentDateTime());
    if (OnScanCompleted)
        OnScanCompleted(this);
}

void TSiteCheckManager::CheckPendingTask()
{
    if (FXMLUrlItems->IsEmpty()) {
        Scanning = false;
        return;
    }
    if (Stopped) {
        Scanning = false;
        return;
    }
    if (FEngine)
        FEngine->ReserveThreads(MaxThreadsCount);
    bool busy = false;
    for (int i = 0; i < FXMLUrlItems->Count(); ++i) {
        TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
        if (item->Status == tsActive) {
            busy = true;
        } else if (item->Status == tsPending) {
            // Set before the slots are tested, so a crawl that has to wait for a slot is not taken
            // for a finished one.
            busy = true;
            // A slot whose page is in its hold counts as free: the next page takes it over
            // the moment the hold ends.
            if (!FEngine || FEngine->BusySlots() >= MaxThreadsCount)
                break;
            // Copied in just before the start, so settings changed during a crawl reach the
            // records that have not started yet.
            ReinitItem(item);
            item->Start();
            UpdateTreeNode(FNodes.value(item));
        }
    }
    Scanning = busy;
    if (!Scanning) {
        Completed();
        return;
    }
    if (FEngine) // the first page is on its way: the threads the pages it finds take
        FEngine->PrepareThreads(MaxThreadsCount);
}

void TSiteCheckManager::SlotFreed()
{
    // A notice can arrive after the crawl has ended or was stopped; it must not run the walk and
    // report completion again.
    if (Scanning)
        CheckPendingTask();
}

void TSiteCheckManager::LoadTree(TCrawlTreeModel *tree)
{
    SetVirtualTree(tree);
    tree->Clear();
    FNodes.clear();
    if (FXMLUrlItems->IsEmpty())
        return;
    FRootItem = FXMLUrlItems->GetItem(0);
    QHash<QString, TTreeNode *> known;
    for (int i = 0; i < FXMLUrlItems->Count(); ++i) {
        TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
        // The first record is placed by the base address rather than its Loc, which a redirection
        // may have changed, so the root stays where the crawl began.
        AttachRecord(item, AddPathNode(tree, i == 0 ? FBaseURL : item->Loc, item, known));
        item->Initialize();
    }
    tree->Flush();
}

void TSiteCheckManager::PageFinished(quint64 recordId, quint32 generation, int message)
{
    // Another manager of the engine may have freed or restarted the record before this one heard.
    TXMLUrlItem *record = TXMLUrlItem::FindById(recordId);
    // The engine's signal reaches each manager listening to it, so records of the others are
    // passed over here.
    if (!record || record->Generation() != generation || !Owns(record))
        return;
    if (Stopped) {
        Scanning = false;
        return;
    }
    try {
        // Links are followed for a finished page alone; any other message, such as an abort, just
        // refreshes the node.
        if (message == pmPageDone)
            PageDone(record);
        else
            UpdateTreeNode(FNodes.value(record));
    } catch (...) {
        // A failure with one page must not end the crawl.
    }
    // The page's slot is in its hold now, which counts as free: the next pending page takes it
    // over the moment the hold ends, with no wait for the slot's notice, and the crawl whose
    // last page this was ends now rather than a hold later.
    if (Scanning && !FRescanning)
        CheckPendingTask();
}

void TSiteCheckManager::PageDone(TXMLUrlItem *record)
{
    // Judged by the present Loc: a page redirected out of the site counts as external, and its
    // links then add no new records.
    record->IsLinkInternal = IsInternalURL(record->Loc);
    // With MaxScanLevel 2, pages of levels 0 and 1 have their links taken up, so the deepest new
    // records are at level 2.
    if (record->Level < MaxScanLevel) {
        // A copy, so the index and the url reference hold while ShareURL edits the record's own
        // list, even when a page links to itself.
        const qvSiteMapTypes::TLinkList links = record->OutLinkStore().List();
        const auto addInLink = [&](TXMLUrlItem *target, int i) {
            qvSiteMapTypes::TLinkList &in = target->InLinkStore().Edit();
            in.SetRefs(in.ForceAdd(record->LocHandle()), links.Refs(i));
            // One address node for the record and every link to it.
            record->OutLinkStore().Edit().ShareURL(i, target->LocHandle());
        };
        for (int i = 0; i < links.Count(); ++i) {
            const QString &url = links.URL(i);
            // Known addresses gain an incoming link even when the page limit is reached, and do
            // not add to FCompleted.
            if (const int known = FXMLUrlItems->IndexOfURL(url); known >= 0) {
                addInLink(FXMLUrlItems->GetItem(known), i);
                continue;
            }
            TTreeNode *node = nullptr;
            // The count grows inside this loop. With a limit of 500 and 499 records, one more
            // address gets a record; later new ones just raise FCompleted.
            if (record->IsLinkInternal && FXMLUrlItems->Count() < MaxPagesCount) {
                const bool internal = IsInternalURL(url);
                if (!ShowExternalLinks && !internal)
                    continue; // passed over, not counted
                // A new address: no node of the tree holds a record of it yet.
                node = FTree ? ForcePathNode(FTree, url, nullptr) : nullptr;
                TXMLUrlItem *added = NewNode(url, node);
                added->Level = record->Level + 1;
                addInLink(added, i);
                // tsSkipExternal is neither pending nor active, so an external address can be
                // listed without being fetched or keeping the crawl from ending.
                added->Status = CheckExternalLinks || internal ? tsPending : tsSkipExternal;
            }
            ++FCompleted;
            if (node)
                UpdateTreeNode(node);
        }
    }
    // Comes after the loop, when no more links of this list are edited.
    record->OutLinkStore().Pack();
    UpdateTreeNode(FNodes.value(record));
    if (OnURLProcessed)
        OnURLProcessed(this, record->Loc);
}

void TSiteCheckManager::RescanItem(TXMLUrlItem *item)
{
    if (!Owns(item))
        return;
    Stopped = false;
    Scanning = true;
    // Keeps PageFinished from going on to other pending records when this page arrives. The guard
    // below resets the flags on an exception too.
    FRescanning = true;
    const auto rescanned = qScopeGuard([this] {
        FRescanning = false;
        Scanning = false;
    });
    ReinitItem(item);
    item->Start();
    UpdateTreeNode(FNodes.value(item));
    // Events are handled during the wait and may delete the record; the pointer then turns null
    // and the wait ends.
    const QPointer<TXMLUrlItem> record(item);
    WaitWhile([&] { return record && record->Status == tsActive; });
    LastAnalyzed = qv::DateTimeToDayNumber(QDateTime::currentDateTime());
}

void TSiteCheckManager::Loaded()
{
    // Entries from before the load may point to records that are gone; LoadTree fills the map
    // again.
    FNodes.clear();
    for (TXMLUrlItem *item : *FXMLUrlItems) {
        // Neither the engine nor IsLinkInternal is stored with a record. PageDone judges the
        // latter anew once the page is fetched.
        item->SetEngine(Engine());
        item->IsLinkInternal = true;
    }
}

} // namespace qvSiteCheckerTypes
