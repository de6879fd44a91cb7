#pragma once
// Page records of the site check engine, the crawl engine of the SEO analyzer: one TXMLUrlItem
// per address, with the tree of SEO checks of its page (OptimizationItems) and the on-page
// texts those checks need. Same class names as the general engine's records (qvSiteMapTypes),
// different classes; the fetch, the worker pool and the result plumbing are the general
// engine's, run by an engine of its own (TSiteCheckEngine) with its own running-worker counter.
//
// Deliberate deviations from the classic records:
// - Priority and PageRank declare their constructor values (0.5, 1) as stream defaults, so a
//   stored 0 reads back as 0.
// - A result or an abort notice for a record freed meanwhile, or arriving while the program
//   ends, reaches nobody.

#include "qvAddressIndex.h"
#include "qvLinkList.h"
#include "qvPageEngine.h"
#include "qvPageResult.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvTypes.h"
#include "persist/zbCollections.h"

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <bitset>
#include <memory>
#include <optional>

namespace qvSiteCheckerTypes {

using qvSiteMapTypes::TLinkStore;
using qvSiteMapTypes::TPageResult;
using qvSiteMapTypes::TPageSettings;

class TXMLUrlItem;

// The worker pool of the site check engine: a slot is free 10 ms after its page was delivered.
class TSiteCheckEngine : public qvSiteMapTypes::TPageEngine
{
    Q_OBJECT
public:
    static constexpr int kSlotHoldMs = 10;
    explicit TSiteCheckEngine(QObject *parent = nullptr);
    // The engine of records that were given none; ended when the application quits.
    static TSiteCheckEngine *Default();

protected:
    // Moves the result into this engine's record and tells the managers with PageFinished.
    void Deliver(TPageResult result) override;
};

// What the page's parse worked out of its body for the keyword rules (qvPageResult.h).
struct TBodyFacts {
    QString Body; // the body they are of; shares the record's text while that is unchanged
    std::bitset<256> Delimiters;
    int Words = 0;
    TNormalizedText Normalized;
};

class TXMLUrlItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Loc MEMBER Loc WRITE SetLoc)
    Q_PROPERTY(double Lastmod MEMBER Lastmod)
    Q_CLASSINFO("default:Lastmod", "0")
    Q_PROPERTY(TChangeFrequency Changefreq MEMBER Changefreq)
    Q_PROPERTY(double Priority READ GetPriority WRITE SetPriority)
    Q_CLASSINFO("default:Priority", "0.5")
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString DuplicatedTitle MEMBER DuplicatedTitle)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Encoding MEMBER Encoding)
    Q_PROPERTY(QString Robots MEMBER Robots)
    Q_PROPERTY(QString Keywords MEMBER Keywords)
    Q_PROPERTY(QString Refresh MEMBER Refresh)
    Q_PROPERTY(qint64 DocSize MEMBER DocSize)
    Q_CLASSINFO("default:DocSize", "0")
    Q_PROPERTY(qint64 FullSize MEMBER FullSize)
    Q_CLASSINFO("default:FullSize", "0")
    Q_PROPERTY(TThreadStatus Status MEMBER Status)
    Q_PROPERTY(int Level MEMBER Level)
    Q_PROPERTY(int StatusCode MEMBER StatusCode)
    Q_PROPERTY(QString StatusDesc MEMBER StatusDesc)
    Q_PROPERTY(QString ContentType MEMBER ContentType)
    Q_PROPERTY(int ErrorCode MEMBER ErrorCode)
    Q_PROPERTY(QString ErrorDesc MEMBER ErrorDesc)
    Q_PROPERTY(QStringList ChildLinks MEMBER ChildLinks)
    Q_PROPERTY(QStringList ReferencedFrom MEMBER ReferencedFrom)
    Q_PROPERTY(TLinkTags ReportLinks MEMBER ReportLinks)
    Q_PROPERTY(bool IsLinkInternal MEMBER IsLinkInternal STORED false)
    Q_PROPERTY(QString CompressedFileName MEMBER CompressedFileName)
    Q_PROPERTY(QStringList H1s MEMBER H1s)
    Q_PROPERTY(QStringList HNs MEMBER HNs)
    Q_PROPERTY(QStringList Alts MEMBER Alts)
    Q_PROPERTY(QStringList Links MEMBER Links)
    Q_PROPERTY(QStringList Bolds MEMBER Bolds)
    Q_PROPERTY(QStringList Comments MEMBER Comments)
    Q_PROPERTY(QStringList DuplicatedMeta MEMBER DuplicatedMeta)
    Q_PROPERTY(double PageRank MEMBER PageRank)
    Q_CLASSINFO("default:PageRank", "1")
    Q_PROPERTY(int FramesCount MEMBER FramesCount)
    Q_PROPERTY(int H1 MEMBER H1)
    Q_PROPERTY(int H2 MEMBER H2)
    Q_PROPERTY(int H3 MEMBER H3)
    Q_PROPERTY(int ScriptsCount MEMBER ScriptsCount)
    Q_PROPERTY(int EmbeddedScripts MEMBER EmbeddedScripts)
    Q_PROPERTY(int EmbeddedCSSs MEMBER EmbeddedCSSs)
    Q_PROPERTY(int ExternalScripts MEMBER ExternalScripts)
    Q_PROPERTY(int ExternalCSS MEMBER ExternalCSS)
    Q_PROPERTY(int SessionIDCount MEMBER SessionIDCount)
    Q_PROPERTY(QString AncorText MEMBER AncorText)
    Q_PROPERTY(QString Body MEMBER Body)
    Q_PROPERTY(int ImagesArea MEMBER ImagesArea)
    Q_PROPERTY(TsviValueItems *OptimizationItems READ GetOptimizationItems)
    Q_PROPERTY(QvModel::TsviValueItemStatus OptimizationStatus MEMBER OptimizationStatus)
    Q_PROPERTY(int Rating MEMBER Rating)
    Q_PROPERTY(QStringList OptimKeywords MEMBER OptimKeywords)
    Q_PROPERTY(QString OptimKeywordsUsed MEMBER OptimKeywordsUsed)
    Q_PROPERTY(QString PrimaryKeyword MEMBER PrimaryKeyword)
    Q_PROPERTY(int NoFollowCount MEMBER NoFollowCount)
    Q_PROPERTY(bool NoFrames MEMBER NoFrames)
    Q_PROPERTY(TLinkItems *InLinks READ GetInLinks)
    Q_PROPERTY(TLinkItems *OutLinks READ GetOutLinks)
public:
    Q_INVOKABLE explicit TXMLUrlItem(QObject *parent = nullptr);
    ~TXMLUrlItem() override;

    // Persisted values (the properties above). Loc is read directly but written with SetLoc,
    // which keeps the collection's address index in step.
    QString Loc;
    double Lastmod = 0;
    TChangeFrequency Changefreq = cfAlways;
    QString Title, DuplicatedTitle, Description, Encoding, Robots, Keywords, Refresh;
    qint64 DocSize = 0;
    qint64 FullSize = 0;
    TThreadStatus Status = tsPending;
    int Level = 0;
    int StatusCode = 0;
    QString StatusDesc, ContentType;
    int ErrorCode = 0;
    QString ErrorDesc;
    QStringList ChildLinks, ReferencedFrom; // nothing fills them; kept for the file format
    TLinkTags ReportLinks{ltA, ltAREA, ltFRAME, ltIFRAME};
    bool IsLinkInternal = true;
    QString CompressedFileName;
    QStringList H1s, HNs, Alts, Links, Bolds, Comments, DuplicatedMeta;
    double PageRank = 1;
    int FramesCount = 0, H1 = 0, H2 = 0, H3 = 0, ScriptsCount = 0, EmbeddedScripts = 0, EmbeddedCSSs = 0;
    int ExternalScripts = 0, ExternalCSS = 0, SessionIDCount = 0;
    QString AncorText, Body;
    int ImagesArea = 0;
    TsviValueItemStatus OptimizationStatus = QvModel::visPending;
    int Rating = 0;
    QStringList OptimKeywords;
    QString OptimKeywordsUsed, PrimaryKeyword;
    int NoFollowCount = 0;
    bool NoFrames = false;

    // Public, not persisted.
    QString CachedFile;
    QString FOriginalURL; // the address before a redirection; written with SetOriginalURL
    bool WasRedirected = false;
    QString TargetURL;
    // Scan settings the manager copies in.
    bool CheckExternalLinks = false;
    bool ShowExternalLinks = false;
    QString FolderToSkip, TextToSkip;
    QStringList ValidHTMLExtensions;
    QString DefaultPageName;
    QString SessionID;
    bool ScanSubDomains = false;

    void SetLoc(const QString &value);
    void SetOriginalURL(const QString &value);
    // The title as a browser shows it (ShownPageTitle): what the lists, reports and checks show
    // and measure; Title keeps it as the page wrote it.
    QString ShownTitle() const;
    double GetPriority() const { return FPriority; }
    // Above 1, or not a number, is stored as 1.
    void SetPriority(double value);

    TsviValueItems *GetOptimizationItems() const { return FOptimizationItems; }
    TLinkItems *GetInLinks() { return FInLinks.View(this); }
    TLinkItems *GetOutLinks() { return FOutLinks.View(this); }
    TLinkStore &InLinkStore() { return FInLinks; }
    TLinkStore &OutLinkStore() { return FOutLinks; }
    // Loc as the address node the links to and from this record share (main thread).
    const qvSiteMapTypes::TLinkURL &LocHandle() const { return FLocHandle.Track(Loc, const_cast<TXMLUrlItem *>(this)); }

    // Owned attachment of the tools.
    QObject *GetExtraData() const { return FExtraData; }
    void SetExtraData(QObject *value);
    // The body's facts from the page's parse while Body is the text they were worked out of
    // and delimiters were the word delimiters then; otherwise nullptr. Not persisted.
    const TBodyFacts *BodyFacts(const std::bitset<256> &delimiters) const;
    // The record's keyword list, split from PrimaryKeyword; owned by the record. Split again
    // only when the keyword or the word delimiters changed: each of a page's checks reads it.
    const QStringList &GetAllOptimKeywords();

    quint64 Id() const { return FId; }
    quint32 Generation() const { return FGeneration; }
    static TXMLUrlItem *FindById(quint64 id);
    TSiteCheckEngine *GetEngine() const;
    void SetEngine(TSiteCheckEngine *engine) { FEngine = engine; }

    void Start();
    void Stop();
    // A pending record that will not run: its abort notice (PageFinished) is posted.
    void Abort();
    // Rebuilds the SEO check tree in its fixed shape, keeping the values of items present.
    void Initialize();
    // Rating := the mean Value of the top-level checks, halves to even; 0 without any.
    void UpdateRating();
    TPageSettings PageSettings() const;
    // Moves a worker's result into the record (main thread).
    void CopyResults(TPageResult &&result);

private:
    double FPriority = 0.5;
    TsviValueItems *FOptimizationItems; // owned (child)
    TLinkStore FInLinks;
    TLinkStore FOutLinks;
    mutable qvSiteMapTypes::TLinkURL FLocHandle; // checked against Loc on use: Loc is a public field
    QObject *FExtraData = nullptr; // owned
    QStringList FAllOptimKeywords;
    QString FSplitKeyword; // what FAllOptimKeywords was split from, with FSplitDelimiters
    std::bitset<256> FSplitDelimiters;
    bool FKeywordsSplit = false;
    std::optional<TBodyFacts> FBodyFacts;
    quint64 FId;
    quint32 FGeneration = 0;
    QPointer<TSiteCheckEngine> FEngine;
    std::shared_ptr<std::atomic<bool>> FAbortFlag; // shared with the running worker
    mutable int FPosition = -1; // last known position in the collection (TXMLUrlItems::PositionOf)
    friend class TXMLUrlItems;
    // Changes Loc or FOriginalURL and refiles the record in its collection's index.
    void SetAddress(QString TXMLUrlItem::*field, const QString &value);
};

// The records with an index of their addresses (qvAddressIndex.h): it follows every add,
// delete, load and address change made through SetLoc and SetOriginalURL.
class TXMLUrlItems : public TTypedCollection<TXMLUrlItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
    ~TXMLUrlItems() override;
    // The first record in collection order whose Loc or original address equals url (not
    // trimmed), letter case ignored for ASCII letters; -1 when none.
    int IndexOfURL(const QString &url) const;
    // The record IndexOfURL finds, without its position.
    TXMLUrlItem *FindItemByURL(const QString &url) const;
    // The record's position without a walk while positions hold (appends keep them).
    int PositionOf(const TXMLUrlItem *item) const;

private:
    friend class TXMLUrlItem;
    void Refile(TXMLUrlItem *item, const QString &from, const QString &to, const QString &other);

    // Records by their addresses; empty addresses are not filed (a look-up of "" walks).
    qvSiteMapTypes::TAddressIndex<TXMLUrlItem> FIndex;
};

// The identifier of the page's group of SEO checks and its checks, (id, group index) in order.
inline constexpr int kPageChecksGroupID = 1792;
struct TPageCheck {
    int ID;
    int GroupIndex;
};
const QList<TPageCheck> &PageChecks();

} // namespace qvSiteCheckerTypes
