#pragma once
// TSiteCheckManager, the manager of the site check engine: crawls a site like the general
// engine's manager (qvLinkCheckManager.h), one worker per page on its own engine, keeping one
// TXMLUrlItem (qvSiteCheckerTypes.h) per address with the page's texts for the SEO analyzer.
// Reanalyze fetches the records it holds again; with MaxScanLevel 0 and MaxPagesCount 1 it
// re-checks them without adding any.
//
// Threading: everything here runs on the main thread; workers report through the engine's
// queued RecordFinished and SlotFreed.
//
// Deliberate deviations from the classic manager:
// - a freed slot prompts every manager of the engine with pending records;
// - the tree, when given, is flat: one top-level node per record, captioned with its address;
// - a freed record leaves no reference in tree nodes.

#include "qvCrawlTreeModel.h"
#include "qvSiteCheckerTypes.h"

#include "persist/zbClasses.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>

namespace qvSiteCheckerTypes {

using qvSiteMapTypes::TCrawlTreeModel;
using qvSiteMapTypes::TTreeNode;

class TSiteCheckManager : public TBaseComponentStorage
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

    // Persisted settings (the properties above).
    int MaxThreadsCount = 10;
    int MaxScanLevel = 10;
    bool CheckExternalLinks = false;
    bool ShowExternalLinks = false;
    TLinkTags ReportLinks{ltA, ltAREA, ltFRAME, ltIFRAME};
    double DefPriority = 0.5;
    TChangeFrequency DefChangeFreq = cfAlways;
    QString FolderToSkip, TextToSkip;
    QStringList ValidHTMLExtensions;
    QString DefaultPageName = QStringLiteral("index.htm");
    int MaxPagesCount = 1000;
    QString SessionID;
    double LastAnalyzed = 0; // day number of the end of the last completed crawl or rescan

    // Public, not persisted.
    bool Scanning = false;
    bool Stopped = false;
    std::function<void(QObject *sender)> OnScanStarted;
    std::function<void(QObject *sender)> OnScanCompleted;
    std::function<void(QObject *sender, TCrawlTreeModel *tree, TTreeNode *node)> OnUpdateTreeNode;
    std::function<void(QObject *sender, const QString &url)> OnURLProcessed;

    QString GetBaseURL() const { return FBaseURL; }
    void SetBaseURL(const QString &value);
    bool GetScanSubDomains() const { return FScanSubDomains; }
    void SetScanSubDomains(bool value);
    TXMLUrlItems *GetXMLUrlItems() const { return FXMLUrlItems; }
    TXMLUrlItem *RootItem() const { return FRootItem; }
    TCrawlTreeModel *VirtualTree() const { return FTree; }
    void SetVirtualTree(TCrawlTreeModel *tree);
    TTreeNode *NodeOf(const TXMLUrlItem *item) const { return FNodes.value(item); }
    TSiteCheckEngine *Engine() const { return FEngine; }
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
    bool IsInternalURL(const QString &url) const;
    int AnalyzedURLs() const;
    double Progress() const;

protected:
    void Loaded() override;

private:
    void RecordFinished(quint64 recordId, quint32 generation, int message);
    void SlotFreed();
    void PageDone(TXMLUrlItem *record);
    void AttachNode(TXMLUrlItem *record, TTreeNode *node);
    void UpdateTreeNode(TTreeNode *node);
    bool Owns(const TXMLUrlItem *record) const;
    void Completed();

    QString FBaseURL;
    bool FScanSubDomains = false;
    QString FBaseHost, FBasePath;
    TXMLUrlItems *FXMLUrlItems; // owned (child)
    QPointer<TXMLUrlItem> FRootItem;
    QPointer<TCrawlTreeModel> FTree; // not owned
    QHash<const TXMLUrlItem *, TTreeNode *> FNodes;
    QPointer<TSiteCheckEngine> FEngine;
    int FCompleted = 0;
    bool FReanalyzing = false;
};

} // namespace qvSiteCheckerTypes
