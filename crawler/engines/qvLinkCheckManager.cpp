#include "qvLinkCheckManager.h"

#include "qvSiteMapWorker.h"

#include "data/qvClientDataSet.h"
#include "web/ThisAndThatURL.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QScopedValueRollback>
#include <QTimer>

namespace qvSiteMapTypes {

TLinkCheckManager::TLinkCheckManager(QObject *owner)
    : TCrawlManagerBase(owner), FXMLUrlItems(new TXMLUrlItems(this))
{
    LastmodCustom = qv::DateTimeToDayNumber(QDateTime(QDate::currentDate(), QTime()));
    ValidHTMLExtensions = {QStringLiteral(".htm"), QStringLiteral(".html"), QStringLiteral(".asp"), QStringLiteral(".php"),
                           QStringLiteral(".cfm"), QStringLiteral(".stm"), QStringLiteral(".jsp")};
    // Records appended by other tools (or a load) are pending work the queue does not know.
    connect(FXMLUrlItems, &TCollection::Changed, this, [this] { FPendingStale = true; });
    SetEngine(TPageEngine::Default());
}

TLinkCheckManager::~TLinkCheckManager()
{
    ClearList();
}

void TLinkCheckManager::SetEngine(TPageEngine *engine)
{
    ListenTo(engine);
    if (engine)
        FXMLUrlItems->SetEngine(engine);
}

void TLinkCheckManager::SetPaused(bool value)
{
    if (value == FPaused)
        return;
    FPaused = value;
    CheckPendingTask();
}

void TLinkCheckManager::ReinitItem(TXMLUrlItem *item) const
{
    item->ReportLinks = ReportLinks;
    TRecordSettings settings;
    settings.CheckExternalLinks = CheckExternalLinks;
    settings.ShowExternalLinks = ShowExternalLinks;
    settings.FolderToSkip = FolderToSkip;
    settings.TextToSkip = TextToSkip;
    settings.AutoCompress = AutoCompress;
    settings.ValidHTMLExtensions = ValidHTMLExtensions;
    settings.DefaultPageName = DefaultPageName;
    // Without back-link checks a record keeps the target it had.
    settings.TargetURL = BackLinksChecker ? FBaseURL : item->Settings().TargetURL;
    settings.BackLinksChecker = BackLinksChecker;
    settings.HTMLValidator = HTMLValidator;
    settings.SessionID = SessionID;
    settings.ScanSubDomains = FScanSubDomains;
    settings.SkipNoFollow = SkipNoFollow;
    settings.Engine = FEngine;
    // Values the manager does not set stay the record's own.
    settings.NeedAlexaRank = item->Settings().NeedAlexaRank;
    settings.NeedPageRank = item->Settings().NeedPageRank;
    if (!FRecordSettings || !(*FRecordSettings == settings))
        FRecordSettings = ShareRecordSettings(std::move(settings));
    if (item->SharedSettings() != FRecordSettings)
        item->SetSettings(FRecordSettings);
}

TXMLUrlItem *TLinkCheckManager::NewNode(const QString &url, TTreeNode *node)
{
    const QSignalBlocker quiet(FXMLUrlItems); // the queue learns of this record below
    TXMLUrlItem *item = FXMLUrlItems->Add();
    item->SetLoc(url);
    item->SetOriginalURL(url);
    item->Priority = DefPriority;
    item->Changefreq = DefChangeFreq;
    item->LastmodMode = LastmodMode;
    if (LastmodMode == 2)
        item->LastmodCustom = LastmodCustom;
    ReinitItem(item);
    AttachNode(item, node);
    FPending.push_back(item->Id());
    return item;
}

void TLinkCheckManager::Forget(TXMLUrlItem *record)
{
    FActive.remove(record->Id());
    FNodes.remove(record);
    // In-links this page gave to others point back at it through their data.
    const TLinkList &out = record->OutLinkStore().List();
    for (int i = 0; i < out.Count(); ++i)
        if (TXMLUrlItem *target = FXMLUrlItems->FindByURL(out.URL(i))) {
            TLinkList &in = target->InLinkStore().Edit();
            if (const int j = in.Find(record->Loc); j >= 0 && in.Data(j) == record)
                in.SetData(j, nullptr);
        }
}

void TLinkCheckManager::FreeRecord(TXMLUrlItem *record)
{
    Forget(record);
    FXMLUrlItems->Delete(FXMLUrlItems->PositionOf(record));
}

void TLinkCheckManager::DeleteURL(int index)
{
    if (index < 0 || index >= FXMLUrlItems->Count())
        return;
    FreeRecord(FXMLUrlItems->GetItem(index));
}

void TLinkCheckManager::ClearList()
{
    FNodes.clear();
    FPending.clear();
    FActive.clear();
    // All at once, first to last: each record is then first among the collection's children
    // and leaves that list without a search or a move.
    const QSignalBlocker quiet(FXMLUrlItems);
    FXMLUrlItems->Clear();
    // After the records: the nodes go aside then, when the main thread no longer frees into
    // the same heap (their pointers to the records are guarded).
    if (FTree)
        FTree->Clear();
    FPendingStale = false;
    for (TURLList *list : {&FOutcomes.Broken, &FOutcomes.BrokenPages, &FOutcomes.Valid, &FOutcomes.Moved})
        list->Clear();
    // The shared pools would keep every address and anchor text of the crawl, and the heap the
    // room they took: both go back now (a new crawl, a closed project).
    FXMLUrlItems->TrimLinks();
}

void TLinkCheckManager::Start()
{
    FCompleted = 0;
    Stopped = false;
    Scanning = true;
    if (OnScanStarted)
        OnScanStarted(this);
    ClearList();
    TTreeNode *node = FTree ? FTree->AddChild(nullptr) : nullptr;
    FRootItem = NewNode(FBaseURL, node);
    UpdateTreeNode(node);
    CheckPendingTask();
}

void TLinkCheckManager::Stop()
{
    Scanning = false;
    Stopped = true;
    FPending.clear();
    for (int i = 0; i < FXMLUrlItems->Count(); ++i) {
        TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
        if (item->Status == tsPending)
            item->Abort();
        else if (item->Status == tsActive)
            item->Stop();
    }
    if (OnScanCompleted)
        OnScanCompleted(this);
}

void TLinkCheckManager::RequeuePending()
{
    FPending.clear();
    for (TXMLUrlItem *item : *FXMLUrlItems)
        if (item->Status == tsPending)
            FPending.push_back(item->Id());
    FPendingStale = false;
}

bool TLinkCheckManager::HasActiveRecords()
{
    // Stops at the first record still active: asked after every page, a full walk cost as much
    // as the results waiting for the main thread, thousands when it fell behind.
    for (auto it = FActive.begin(); it != FActive.end(); it = FActive.erase(it)) {
        const TXMLUrlItem *item = TXMLUrlItem::FindById(*it);
        if (Owns(item) && item->Status == tsActive)
            return true;
    }
    return false;
}

bool TLinkCheckManager::BacklogFull()
{
    const qsizetype limit = 2 * qsizetype(std::max(1, MaxThreadsCount));
    if (FActive.size() < limit)
        return false;
    for (auto it = FActive.begin(); it != FActive.end();) {
        const TXMLUrlItem *item = TXMLUrlItem::FindById(*it);
        it = Owns(item) && item->Status == tsActive ? std::next(it) : FActive.erase(it);
    }
    return FActive.size() >= limit;
}

void TLinkCheckManager::StartRecord(TXMLUrlItem *record)
{
    record->Start();
    FActive.insert(record->Id());
    UpdateTreeNode(FNodes.value(record));
}

void TLinkCheckManager::CheckPendingTask()
{
    if (FXMLUrlItems->IsEmpty()) {
        Scanning = false;
        return;
    }
    if (!Scanning && !Stopped && OnScanStarted)
        OnScanStarted(this);
    if (!Stopped) {
        if (FPendingStale)
            RequeuePending();
        if (FEngine)
            FEngine->ReserveThreads(MaxThreadsCount);
        const bool busy = StartPending();
        Scanning = busy || HasActiveRecords();
    } else {
        Scanning = false;
    }
    if (!Scanning && !Stopped) {
        if (FEngine)
            FEngine->ReleaseIdleThreads();
        FXMLUrlItems->TrimLinks();
        if (OnScanCompleted)
            OnScanCompleted(this);
    }
}

bool TLinkCheckManager::StartPending()
{
    while (!FPending.empty()) {
        TXMLUrlItem *item = TXMLUrlItem::FindById(FPending.front());
        if (!Owns(item) || item->Status != tsPending) {
            FPending.pop_front();
            continue;
        }
        if (FPaused || !FEngine || FEngine->RunningWorkers() >= MaxThreadsCount || BacklogFull())
            return true;
        FPending.pop_front();
        StartRecord(item);
    }
    return false;
}

void TLinkCheckManager::SlotFreed()
{
    // Only a crawl under way takes new work from a freed slot; after its end a late slot
    // must not announce a second start and completion.
    if (!Stopped && Scanning && !FSingleCheck)
        CheckPendingTask();
}

void TLinkCheckManager::PageFinished(quint64 recordId, quint32 generation, int message)
{
    // Another manager of the engine may have freed or restarted the record before this one heard.
    TXMLUrlItem *record = TXMLUrlItem::FindById(recordId);
    if (!record || record->Generation() != generation || !Owns(record))
        return;
    FActive.remove(record->Id());
    try {
        if (message == pmPageDone) {
            PageDone(record);
        } else if (!Stopped) {
            UpdateTreeNode(FNodes.value(record));
            if (OnURLProcessed)
                OnURLProcessed(this, record->Loc);
        }
    } catch (...) {
        // A failure with one page must not end the crawl.
    }
    if (Stopped)
        Scanning = false;
    // The links the page gave start at once in the slots that are free: waiting for this
    // page's own slot to come back held each of a crawl's first levels for a whole hold. The
    // crawl's end is still decided when a slot comes back (SlotFreed).
    else if (Scanning && !FSingleCheck && !FPendingStale)
        StartPending();
}

void TLinkCheckManager::RescanItem(TXMLUrlItem *item)
{
    if (!Owns(item))
        return;
    // One page is no crawl: a manager that was idle starts none of its other pending records
    // when the page's slot comes back, and is idle again afterwards.
    const bool crawling = Scanning;
    const QScopedValueRollback<bool> single(FSingleCheck, FSingleCheck || !crawling);
    Stopped = false;
    Scanning = true;
    ReinitItem(item);
    StartRecord(item);
    // The page-done handling may free the record (a redirect to a known page).
    const QPointer<TXMLUrlItem> record(item);
    WaitWhile([&] { return record && record->Status == tsActive; });
    if (!crawling)
        Scanning = false;
}

bool TLinkCheckManager::IsValidHTMLExtension(const QString &url) const
{
    const QString extension = URLExtension(url);
    if (extension.isEmpty())
        return true;
    for (const QString &valid : ValidHTMLExtensions)
        if (extension.startsWith(valid))
            return true;
    return false;
}

void TLinkCheckManager::Loaded()
{
    FPendingStale = true;
    FNodes.clear();
    FXMLUrlItems->SetEngine(FEngine);
    FXMLUrlItems->CompactLinks();
}

} // namespace qvSiteMapTypes
