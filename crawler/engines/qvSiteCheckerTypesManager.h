#pragma once
// TSiteCheckManager, the manager of the site check engine: crawls a site like the general
// engine's manager (qvLinkCheckManager.h), one worker per page on its own engine, keeping one
// TXMLUrlItem (qvSiteCheckerTypes.h) per address with the page's texts for the SEO analyzer.
// Reanalyze fetches the records it holds again; with MaxScanLevel 0 and MaxPagesCount 1 it
// re-checks them without adding any. Its tree is shaped by address path; it sorts a finished
// crawl by outcome and computes the internal link rank as the general engine does.
//
// Threading: everything here runs on the main thread; workers report through the engine's
// queued PageFinished and SlotFreed.
//
// Deliberate deviations from the classic manager:
// - a freed slot prompts every manager of the engine with pending records;
// - a freed record leaves no reference in tree nodes;
// - the outcome lists and the link rank follow the general engine's (qvCrawlManagerBase.h).

#include "qvCrawlManagerBase.h"
#include "qvSiteCheckerTypes.h"

namespace qvSiteCheckerTypes {

using qvSiteMapTypes::TCrawlTreeModel;
using qvSiteMapTypes::TTreeNode;
using TURLList = qvSiteMapTypes::TURLListOf<TXMLUrlItem>;

class TSiteCheckManager : public qvSiteMapTypes::TCrawlManagerBase
{
    Q_OBJECT
    Q_PROPERTY(QString BaseURL READ GetBaseURL WRITE SetBaseURL)
    Q_PROPERTY(int MaxThreadsCount MEMBER MaxThreadsCount)
    Q_PROPERTY(int MaxScanLevel MEMBER MaxScanLevel)
    Q_PROPERTY(bool CheckExternalLinks MEMBER CheckExternalLinks)
    Q_PROPERTY(bool ShowExternalLinks MEMBER ShowExternalLinks)
    Q_PROPERTY(bool ScanSubDomains READ GetScanSubDomains WRITE SetScanSubDomains)
    Q_PROPERTY(TLinkTags ReportLinks MEMBER ReportLinks)
    Q_PROPERTY(double DefPriority MEMBER DefPriority)
    Q_CLASSINFO("default:DefPriority", "0")
    Q_PROPERTY(TChangeFrequency DefChangeFreq MEMBER DefChangeFreq)
    Q_PROPERTY(QString FolderToSkip MEMBER FolderToSkip)
    Q_PROPERTY(QString TextToSkip MEMBER TextToSkip)
    Q_PROPERTY(QStringList ValidHTMLExtensions MEMBER ValidHTMLExtensions)
    Q_PROPERTY(QString DefaultPageName MEMBER DefaultPageName)
    Q_PROPERTY(int MaxPagesCount MEMBER MaxPagesCount)
    Q_PROPERTY(QString SessionID MEMBER SessionID)
    Q_PROPERTY(TXMLUrlItems *XMLUrlItems READ GetXMLUrlItems)
    Q_PROPERTY(double LastAnalyzed MEMBER LastAnalyzed)
    Q_CLASSINFO("default:LastAnalyzed", "0")
public:
    explicit TSiteCheckManager(QObject *owner = nullptr);
    ~TSiteCheckManager() override;

    // Persisted setting of this engine alone (the others are TCrawlManagerBase's).
    double LastAnalyzed = 0; // day number of the end of the last completed crawl or rescan

    TXMLUrlItems *GetXMLUrlItems() const { return FXMLUrlItems; }
    TXMLUrlItem *RootItem() const { return FRootItem; }
    TSiteCheckEngine *Engine() const { return qobject_cast<TSiteCheckEngine *>(FEngine.data()); }
    void SetEngine(TSiteCheckEngine *engine);

    void Start();
    // Fetches the records already held again.
    void Reanalyze();
    void Stop();
    void CheckPendingTask();
    // Fetches one record again and waits for it.
    void RescanItem(TXMLUrlItem *item);
    void ReinitItem(TXMLUrlItem *item) const;
    // The record of url (letter case ignored), reused when present, else a new one.
    TXMLUrlItem *NewNode(const QString &url, TTreeNode *node);
    void DeleteURL(int index);
    void ClearList();
    int IndexOfURL(const QString &url) const { return FXMLUrlItems->IndexOfURL(url); }
    TXMLUrlItem *FindItemByURL(const QString &url) const { return FXMLUrlItems->FindItemByURL(url); }
    int AnalyzedURLs() const { return qvSiteMapTypes::CountAnalyzed(*FXMLUrlItems); }

    // Statistics (PrepareStatistics): the records by outcome, without link counts.
    void PrepareStatistics() { FOutcomes.Fill(*FXMLUrlItems); }
    int TotalLinks() const { return FOutcomes.TotalLinks; }
    const TURLList &ValidLinks() const { return FOutcomes.Valid; }
    const TURLList &MovedLinks() const { return FOutcomes.Moved; }
    const TURLList &BrokenLinks() const { return FOutcomes.Broken; }
    const TURLList &ExternalLinks() const { return FOutcomes.External; }
    const TURLList &BrokenPages() const { return FOutcomes.BrokenPages; }

    void CalculatePageRanks(double damping) { qvSiteMapTypes::CalculateLinkRanks(*FXMLUrlItems, damping); }

    // Fills the tree shaped by address path: the first record at the start address, every other
    // at its own; each record gets its node and its check tree rebuilt (Initialize).
    void LoadTree(TCrawlTreeModel *tree);

protected:
    void Loaded() override;
    const TCollection *Records() const override { return FXMLUrlItems; }

private:
    void PageFinished(quint64 recordId, quint32 generation, int message) override;
    void SlotFreed() override;
    void PageDone(TXMLUrlItem *record);
    // Gives the record its node; a node of its own (none yet captioned) shows its address.
    void AttachRecord(TXMLUrlItem *record, TTreeNode *node);
    void Completed();

    TXMLUrlItems *FXMLUrlItems; // owned (child)
    QPointer<TXMLUrlItem> FRootItem;
    bool FReanalyzing = false;
    bool FRescanning = false; // one page is fetched again: its end is no crawl's end
    qvSiteMapTypes::TCrawlOutcomes<TXMLUrlItem> FOutcomes;
};

} // namespace qvSiteCheckerTypes
