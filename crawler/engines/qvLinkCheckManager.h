#pragma once
// TLinkCheckManager, the manager of the general crawl engine: given a start address it fetches
// that page and every page reachable from it, level by level, one worker per page on its
// engine's pool, keeps one TXMLUrlItem per address, fills a tree model while it runs, sorts the
// results by outcome, computes an internal link rank, and saves and loads the whole crawl.
//
// Threading: everything here runs on the main thread. Workers report through the engine's
// queued PageFinished (one call per page) and SlotFreed (a slot's hold ended); no handler
// processes events itself, so nothing changes the collection under a walk.
//
// Deliberate deviations from the classic manager:
// - a freed slot prompts every manager of the engine with pending records, not only the
//   worker's own, so a manager whose walk stopped at the cap does not stall;
// - a freed slot that arrives after the crawl completed fires no second started/completed;
// - pending records are kept in a queue (collection order) and addresses in a hash index, so
//   the main thread's cost per page does not grow with the crawl;
// - the base domain follows ScanSubDomains whenever either changes;
// - CalculatePageRanks iterates until no record's rank moves by more than 0.001;
// - PrepareStatistics puts a record never fetched into no outcome list;
// - a freed record leaves no reference in tree nodes, in-links or the statistics lists;
// - CalculatePageRanks on an empty collection does nothing.

#include "qvCrawlManagerBase.h"
#include "qvSiteMapTypes.h"

#include <QSet>

#include <deque>

namespace qvSiteMapTypes {

using TURLList = TURLListOf<TXMLUrlItem>;

class TLinkCheckManager : public TCrawlManagerBase
{
    Q_OBJECT
    Q_PROPERTY(QString BaseURL READ GetBaseURL WRITE SetBaseURL)
    Q_PROPERTY(int MaxThreadsCount MEMBER MaxThreadsCount)
    Q_PROPERTY(int MaxScanLevel MEMBER MaxScanLevel)
    Q_PROPERTY(bool CheckExternalLinks MEMBER CheckExternalLinks)
    Q_PROPERTY(bool ShowExternalLinks MEMBER ShowExternalLinks)
    Q_PROPERTY(TLinkTags ReportLinks MEMBER ReportLinks)
    Q_PROPERTY(double DefPriority MEMBER DefPriority)
    Q_CLASSINFO("default:DefPriority", "0")
    Q_PROPERTY(TChangeFrequency DefChangeFreq MEMBER DefChangeFreq)
    Q_CLASSINFO("default:DefChangeFreq", "cfNone")
    Q_PROPERTY(double LastmodCustom MEMBER LastmodCustom)
    Q_CLASSINFO("default:LastmodCustom", "0")
    Q_PROPERTY(int LastmodMode MEMBER LastmodMode)
    Q_PROPERTY(QString FolderToSkip MEMBER FolderToSkip)
    Q_PROPERTY(QString TextToSkip MEMBER TextToSkip)
    Q_PROPERTY(bool AutoCompress MEMBER AutoCompress)
    Q_PROPERTY(QStringList ValidHTMLExtensions MEMBER ValidHTMLExtensions)
    Q_PROPERTY(QString DefaultPageName MEMBER DefaultPageName)
    Q_PROPERTY(int MaxPagesCount MEMBER MaxPagesCount)
    Q_PROPERTY(bool ScanSubDomains READ GetScanSubDomains WRITE SetScanSubDomains)
    Q_PROPERTY(bool LoadTimeChecker MEMBER LoadTimeChecker)
    Q_PROPERTY(bool BackLinksChecker MEMBER BackLinksChecker)
    Q_PROPERTY(bool HTMLValidator MEMBER HTMLValidator)
    Q_PROPERTY(QString SessionID MEMBER SessionID)
    Q_PROPERTY(TXMLUrlItems *XMLUrlItems READ GetXMLUrlItems)
    Q_PROPERTY(bool SkipNoFollow MEMBER SkipNoFollow)
public:
    explicit TLinkCheckManager(QObject *owner = nullptr);
    ~TLinkCheckManager() override;

    // Persisted settings of this engine alone (the others are TCrawlManagerBase's).
    double LastmodCustom = 0; // today, set by the constructor
    int LastmodMode = 0;
    bool AutoCompress = false;
    bool LoadTimeChecker = false;
    bool BackLinksChecker = false;
    bool HTMLValidator = false;
    bool SkipNoFollow = false;

    // Public, not persisted.
    bool HTMLPagesOnly = false;
    std::function<void(QObject *sender, TXMLUrlItem *item, bool &filter)> OnFilter;

    TXMLUrlItems *GetXMLUrlItems() const { return FXMLUrlItems; }
    TXMLUrlItem *RootItem() const { return FRootItem; }
    bool Paused() const { return FPaused; }
    void SetPaused(bool value);
    // The engine whose workers fetch the pages (the program's own unless set).
    TPageEngine *Engine() const { return FEngine; }
    void SetEngine(TPageEngine *engine);

    void Start();
    void Stop();
    // Starts pending records up to the cap. Tools call it after adding records with NewNode.
    void CheckPendingTask();
    // Fetches one record again and waits for it; an idle manager stays idle (its other
    // pending records wait for CheckPendingTask).
    void RescanItem(TXMLUrlItem *item);
    void ReinitItem(TXMLUrlItem *item) const;
    TXMLUrlItem *NewNode(const QString &url, TTreeNode *node);
    void DeleteURL(int index);
    void ClearList();
    int IndexOfURL(const QString &url) const { return FXMLUrlItems->IndexOfURL(url); }
    TXMLUrlItem *FindItemByURL(const QString &url) const { return FXMLUrlItems->FindItemByURL(url); }
    bool IsValidHTMLExtension(const QString &url) const;
    int AnalyzedURLs() const { return CountAnalyzed(*FXMLUrlItems); }

    // Statistics (PrepareStatistics).
    void PrepareStatistics();
    int TotalLinks() const { return FOutcomes.TotalLinks; }
    const TURLList &ValidLinks() const { return FOutcomes.Valid; }
    const TURLList &MovedLinks() const { return FOutcomes.Moved; }
    const TURLList &BrokenLinks() const { return FOutcomes.Broken; }
    const TURLList &ExternalLinks() const { return FOutcomes.External; }
    const TURLList &BrokenPages() const { return FOutcomes.BrokenPages; }
    const TURLList &ExternalDomains() const { return FExternalDomains; }
    int LinksCount() const { return FLinksCount; }
    int ExternalLinksCount() const { return FExternalLinksCount; }

    void CalculatePageRanks(double damping) { CalculateLinkRanks(*FXMLUrlItems, damping); }

    // Trees.
    void LoadTree(TCrawlTreeModel *tree);
    void LoadGrouppedTree(TCrawlTreeModel *tree);
    void LoadHierTree(TCrawlTreeModel *tree);
    TTreeNode *AddNodebyDomain(TCrawlTreeModel *tree, const QString &url);

protected:
    void Loaded() override;
    const TCollection *Records() const override { return FXMLUrlItems; }

private:
    void PageFinished(quint64 recordId, quint32 generation, int message) override;
    void SlotFreed() override;
    void PageDone(TXMLUrlItem *record);
    void FollowLinks(TXMLUrlItem *record);
    void AddInLink(TXMLUrlItem *target, TXMLUrlItem *from, const TSharedRefs &refs);
    void StartRecord(TXMLUrlItem *record);
    // Frees a record and every reference the manager keeps to it.
    void FreeRecord(TXMLUrlItem *record);
    void Forget(TXMLUrlItem *record);
    void RequeuePending();
    // Starts pending records while slots are free; whether any record still waits.
    bool StartPending();
    bool HasActiveRecords();
    // Started records whose results have not reached the main thread yet number twice the
    // threads: a slot freed at once (no hold) starts no further page until the main thread
    // catches up, so the results waiting for it, pages and all, stay bounded.
    bool BacklogFull();
    // Whether OnFilter leaves the record out of a flat or grouped tree.
    bool IsFiltered(TXMLUrlItem *item);

    TXMLUrlItems *FXMLUrlItems; // owned (child)
    // The settings last given to records; ReinitItem makes a new one only when one changed.
    mutable TRecordSettingsRef FRecordSettings;
    QPointer<TXMLUrlItem> FRootItem;
    bool FPaused = false;
    bool FSingleCheck = false; // RescanItem runs on a manager that was idle
    std::deque<quint64> FPending; // ids of records made pending, in collection order
    bool FPendingStale = false;   // records came in by other ways: rebuild FPending
    QSet<quint64> FActive;        // ids of records whose worker this manager started

    TCrawlOutcomes<TXMLUrlItem> FOutcomes;
    int FLinksCount = 0;
    int FExternalLinksCount = 0;
    TURLList FExternalDomains;
};

} // namespace qvSiteMapTypes
