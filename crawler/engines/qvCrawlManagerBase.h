#pragma once
// What the managers of both crawl engines do alike (TLinkCheckManager, qvLinkCheckManager.h;
// TSiteCheckManager, qvSiteCheckerTypesManager.h): the settings they share, the start address
// and which addresses lie inside the site, listening to their engine's finished pages and freed
// slots, the tree they fill and its path-shaped form, the outcome lists of a finished crawl and
// the internal link rank. The record classes of the two engines differ; what needs a record's
// fields is a template over the record class.
//
// Threading: main thread only.

#include "qvCrawlTreeModel.h"
#include "qvLinkList.h"
#include "qvPageEngine.h"

#include "model/qvTypes.h"
#include "persist/zbClasses.h"
#include "persist/zbCollections.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace qvSiteMapTypes {

// A sorted list of addresses without duplicates (letter case ignored), each with its record.
template <class TRecord>
class TURLListOf
{
public:
    struct TEntry {
        QString URL;
        QPointer<TRecord> Record;
    };
    void Add(const QString &url, TRecord *record) { FEntries.try_emplace(url.toCaseFolded(), TEntry{url, record}); }
    void Clear() { FEntries.clear(); }
    int Count() const { return int(FEntries.size()); }
    bool Contains(const QString &url) const { return FEntries.count(url.toCaseFolded()) > 0; }
    QList<TEntry> Entries() const
    {
        QList<TEntry> result;
        result.reserve(int(FEntries.size()));
        for (const auto &[key, entry] : FEntries)
            result.append(entry);
        return result;
    }
    QStringList Strings() const
    {
        QStringList result;
        for (const auto &[key, entry] : FEntries)
            result.append(entry.URL);
        return result;
    }

private:
    std::map<QString, TEntry> FEntries; // case-folded address -> entry
};

// Whether the record's page has an outcome: it was fetched, or its fetch ended with a code.
template <class TRecord>
bool IsFetchedRecord(const TRecord &item)
{
    return item.Status != tsPending && item.Status != tsActive && !(item.Status == tsAborted && item.StatusCode == 0);
}

// A fetched page of the site that failed (refused, timed out, a redirect loop or a chain past
// the hop limit...) or answered other than 2xx/3xx.
template <class TRecord>
bool IsBrokenRecord(const TRecord &item)
{
    const int code = item.StatusCode;
    return item.Status != tsSkipExternal && IsFetchedRecord(item) &&
           (item.Status == tsFailed || !(code == 0 || (code >= 200 && code <= 399)));
}

// The records of a finished crawl by outcome (PrepareStatistics).
template <class TRecord>
struct TCrawlOutcomes {
    int TotalLinks = 1; // records counted, 1 when there were none
    TURLListOf<TRecord> Valid, Moved, Broken, External, BrokenPages;

    // Puts every record into exactly one list; the pages linking to a broken record go to
    // BrokenPages. A record never fetched has no outcome yet: it is in no list.
    template <class TRecords>
    void Fill(const TRecords &records)
    {
        TotalLinks = std::max(1, records.Count());
        for (auto *list : {&Valid, &Moved, &Broken, &External, &BrokenPages})
            list->Clear();
        for (TRecord *item : records) {
            const int code = item->StatusCode;
            if (item->Status == tsSkipExternal) {
                External.Add(item->Loc, item);
            } else if (!IsFetchedRecord(*item)) {
                continue;
            } else if (!IsBrokenRecord(*item)) {
                (code >= 300 ? Moved : Valid).Add(item->Loc, item);
            } else {
                Broken.Add(item->Loc, item);
                const TLinkList &in = item->InLinkStore().List();
                for (int i = 0; i < in.Count(); ++i)
                    BrokenPages.Add(in.URL(i), records.FindItemByURL(in.URL(i)));
            }
        }
    }
};

// Internal link rank: every record starts at its PageRank (1 when never ranked) and takes
// (1 - damping) + damping * the sum over the pages linking to it of their rank divided by their
// number of out-links, newest values used at once, until no record moves by more than 0.001.
// A broken page (IsBrokenRecord) is no page: its rank is 0 and it passes nothing on.
// Each record's sources are resolved once, by the first record whose address (or address
// before a redirection) equals the in-link's, letter case ignored for ASCII letters.
template <class TRecords>
void CalculateLinkRanks(TRecords &records, double damping)
{
    using TRecord = std::remove_pointer_t<decltype(records.GetItem(0))>;
    const int count = records.Count();
    QHash<QString, TRecord *> byAddress;
    const auto key = [](const QString &url) {
        QString folded = url.trimmed();
        for (QChar &c : folded)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return folded;
    };
    for (int i = 0; i < count; ++i) {
        TRecord *item = records.GetItem(i);
        for (const QString *address : std::initializer_list<const QString *>{&item->Loc, &static_cast<const QString &>(item->FOriginalURL)})
            if (!address->isEmpty() && !byAddress.contains(key(*address)))
                byAddress.insert(key(*address), item);
    }
    struct TSource {
        TRecord *Record;
        int OutLinks;
    };
    std::vector<std::vector<TSource>> sources(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TLinkList &in = records.GetItem(i)->InLinkStore().List();
        for (int j = in.Count() - 1; j >= 0; --j) {
            TRecord *from = byAddress.value(key(in.URL(j)));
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
            TRecord *item = records.GetItem(i);
            const double rank = IsBrokenRecord(*item) ? 0.0 : (1 - damping) + damping * sum;
            largestChange = std::max(largestChange, std::abs(rank - item->PageRank));
            item->PageRank = rank;
        }
    }
}

// Records whose page has been dealt with (completed, failed, skipped as external or NOINDEX).
template <class TRecords>
int CountAnalyzed(const TRecords &records)
{
    int count = 0;
    for (const auto *item : records)
        count += item->Status == tsCompleted || item->Status == tsFailed || item->Status == tsSkipExternal ||
                 item->Status == tsSkipNOINDEX;
    return count;
}

// Records found broken (IsBrokenRecord). Counted from the records, so the count holds after a
// cancel too, when no statistics were prepared.
template <typename TRecords>
int CountBroken(const TRecords &records)
{
    int count = 0;
    for (const auto *item : records)
        count += IsBrokenRecord(*item);
    return count;
}

// Whether url lies inside the site whose registrable domain (or host, with sub-domains scanned)
// is baseDomain and whose address path starts with basePath (a local site: its folder).
bool IsAddressInSite(const QString &url, const QString &baseDomain, const QString &basePath, bool scanSubDomains);
// The base path of a site started at an address with this path: the path itself, or the
// folder of a page named in it ("/tutorial/index.html" gives "/tutorial/").
QString SiteBasePath(const QString &path);

class TCrawlManagerBase : public TBaseComponentStorage
{
    Q_OBJECT
public:
    ~TCrawlManagerBase() override;

    // Settings both engines persist; each manager declares them as properties in its own order
    // and sets its own initial values.
    int MaxThreadsCount = 10;
    int MaxScanLevel = 10;
    bool CheckExternalLinks = false;
    bool ShowExternalLinks = true;
    TLinkTags ReportLinks{ltA, ltAREA, ltFRAME, ltIFRAME};
    double DefPriority = 0.5;
    TChangeFrequency DefChangeFreq = cfNone;
    QString FolderToSkip, TextToSkip;
    QStringList ValidHTMLExtensions;
    QString DefaultPageName;
    int MaxPagesCount = 1000;
    QString SessionID;

    // Public, not persisted.
    bool Scanning = false;
    bool Stopped = false;
    std::function<void(QObject *sender)> OnScanStarted;
    std::function<void(QObject *sender)> OnScanCompleted;
    std::function<void(QObject *sender, TCrawlTreeModel *tree, TTreeNode *node)> OnUpdateTreeNode;
    std::function<void(QObject *sender, const QString &url)> OnURLProcessed;

    // Assigning the start address canonicalises it and derives the site's domain and path; the
    // domain follows ScanSubDomains whenever either changes.
    QString GetBaseURL() const { return FBaseURL; }
    void SetBaseURL(const QString &value);
    // The form the crawl keeps of an address, SetBaseURL's and every record's: the URL
    // Standard's (StandardURL), so that one address written two ways is one; an address the
    // Standard fails canonicalised as written.
    static QString CanonicalBaseURL(const QString &url);
    // Whether url is BaseURL, however either was written ("http://a.test" is "http://a.test/").
    bool IsBaseURL(const QString &url) const { return CanonicalBaseURL(url) == FBaseURL; }
    bool GetScanSubDomains() const { return FScanSubDomains; }
    void SetScanSubDomains(bool value);
    bool IsInternalURL(const QString &url) const;

    TCrawlTreeModel *VirtualTree() const { return FTree; }
    void SetVirtualTree(TCrawlTreeModel *tree);
    // The node of a record in the manager's tree; nullptr when it has none.
    TTreeNode *NodeOf(const TCollectionItem *item) const { return FNodes.value(item); }
    // The engine whose workers fetch the pages.
    TPageEngine *PageEngine() const { return FEngine; }

    // Completed links and removed redirects per record, in percent (can exceed 100).
    double Progress() const;

    // The node of the path-shaped tree for url: a node whose record has that address, else the
    // path below the start address's path, one node a segment (the query with the last one),
    // created where missing under the first top-level node.
    TTreeNode *ForceAddNode(TCrawlTreeModel *tree, const QString &url);

protected:
    explicit TCrawlManagerBase(QObject *owner);
    // The manager's records.
    virtual const TCollection *Records() const = 0;

    // Hears the engine's finished pages and freed slots from now on (none without an engine).
    void ListenTo(TPageEngine *engine);
    // A page of the engine finished (1365-1367); the record may belong to another manager.
    virtual void PageFinished(quint64 recordId, quint32 generation, int message) = 0;
    // A worker of the engine gave up its slot (1368).
    virtual void SlotFreed() = 0;

    bool Owns(const TCollectionItem *record) const { return record && record->Collection() == Records(); }
    void AttachNode(TCollectionItem *record, TTreeNode *node);
    void UpdateTreeNode(TTreeNode *node);
    // Runs the main thread's events until active says no more, Stop is called or the engine ends.
    void WaitWhile(const std::function<bool()> &active);
    // ForceAddNode with the look-up of an existing node given: existing(url) returns the node of
    // a record with that address, or nullptr.
    TTreeNode *ForcePathNode(TCrawlTreeModel *tree, const QString &url,
                             const std::function<TTreeNode *(const QString &)> &existing);
    // Gives record the node of url in a path-shaped tree being filled; known holds the nodes
    // given so far by their records' addresses (and addresses before a redirection).
    template <class TRecord>
    TTreeNode *AddPathNode(TCrawlTreeModel *tree, const QString &url, TRecord *record,
                           QHash<QString, TTreeNode *> &known)
    {
        TTreeNode *node = ForcePathNode(tree, url, [&](const QString &address) { return known.value(address); });
        AttachNode(record, node);
        for (const QString *address : std::initializer_list<const QString *>{&record->Loc, &static_cast<const QString &>(record->FOriginalURL)})
            if (!address->isEmpty() && !known.contains(*address))
                known.insert(*address, node);
        return node;
    }

    QString FBaseURL, FBaseHost, FBaseDomain, FBasePath;
    bool FScanSubDomains = false;
    QPointer<TCrawlTreeModel> FTree; // not owned
    QHash<const TCollectionItem *, TTreeNode *> FNodes; // records' nodes in FTree
    QPointer<TPageEngine> FEngine;
    int FCompleted = 0;

private:
    void DeriveBaseDomain();
};

} // namespace qvSiteMapTypes
