#pragma once
// Page records of the general crawl engine: one TXMLUrlItem per address found, in the
// collection TXMLUrlItems, with what the sitemap needs, what the page's worker found out,
// link-metric values for back-link checks and an optional validation result. A record starts
// and stops its own worker (THTTPThread, qvSiteMapWorker.h) on its engine's pool.
//
// Deliberate deviations from the classic records:
// - Priority and PageRank declare their constructor values (0.5, 1) as stream defaults, so a
//   stored 0 reads back as 0.
// - Links and references are kept as plain values (qvLinkList.h); InLinks and OutLinks build
//   their TLinkItems objects only when asked, and CompactLinks folds them back.

#include "qvLinkList.h"
#include "qvPageEngine.h"
#include "qvPageResult.h"
#include "qvRecordIndex.h"

#include "model/qvTypes.h"
#include "persist/zbCollections.h"

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace qvSiteMapTypes {


class TValidationDetail : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int LineNum MEMBER LineNum)
    Q_PROPERTY(int ColNum MEMBER ColNum)
    Q_PROPERTY(int DetailType MEMBER DetailType)
    Q_PROPERTY(int DetailID MEMBER DetailID)
    Q_PROPERTY(QString ErrorText MEMBER ErrorText)
public:
    explicit TValidationDetail(QObject *parent = nullptr) : QObject(parent) {}
    int LineNum = 0;
    int ColNum = 0;
    int DetailType = vtError;  // TValidationType
    int DetailID = mcNone;     // TValidatorMessageCode; the crawler leaves it mcNone
    QString ErrorText;
};

// Owns its details.
class TValidDetails
{
public:
    TValidDetails() = default;
    ~TValidDetails() { qDeleteAll(FItems); }
    TValidDetails(const TValidDetails &) = delete;
    TValidDetails &operator=(const TValidDetails &) = delete;

    int Count() const { return int(FItems.size()); }
    TValidationDetail *GetItems(int index) const { return FItems.value(index); }
    void SetItems(int index, TValidationDetail *detail);
    TValidationDetail *Add();

private:
    QList<TValidationDetail *> FItems; // owned
};

class TValidationInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filename MEMBER Filename)
    Q_PROPERTY(QString FileContent MEMBER FileContent)
    Q_PROPERTY(bool FileIsEmpty MEMBER FileIsEmpty)
    Q_PROPERTY(QString FailureText MEMBER FailureText)
public:
    explicit TValidationInfo(QObject *parent = nullptr) : QObject(parent) {}
    static TValidationInfo *FromValue(const TValidationValue &value);

    QString Filename;
    QString FileContent;
    bool FileIsEmpty = false;
    // Why the validator gave no verdict (did not start, timed out); empty after a full run.
    QString FailureText;
    TValidDetails *Details() { return &FDetails; }
    const TValidDetails *Details() const { return &FDetails; }
    int GetErrorCount() const;
    int GetWarningCount() const;

private:
    TValidDetails FDetails;
};

QString ChangeFreqToStr(TChangeFrequency AFreq);
TChangeFrequency StrToChangeFreq(const QString &AText);

class TXMLUrlItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Loc MEMBER Loc WRITE SetLoc)
    Q_PROPERTY(double Lastmod MEMBER Lastmod)
    Q_CLASSINFO("default:Lastmod", "0")
    Q_PROPERTY(double LastmodCustom MEMBER LastmodCustom)
    Q_CLASSINFO("default:LastmodCustom", "0")
    Q_PROPERTY(int LastmodMode MEMBER LastmodMode)
    Q_PROPERTY(TChangeFrequency Changefreq MEMBER Changefreq)
    Q_PROPERTY(double Priority MEMBER Priority)
    Q_CLASSINFO("default:Priority", "0.5")
    Q_PROPERTY(QString Title MEMBER Title)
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
    Q_PROPERTY(bool IsLinkInternal MEMBER IsLinkInternal)
    Q_PROPERTY(QString CompressedFileName MEMBER CompressedFileName)
    Q_PROPERTY(double PageRank MEMBER PageRank)
    Q_CLASSINFO("default:PageRank", "1")
    Q_PROPERTY(int FramesCount MEMBER FramesCount)
    Q_PROPERTY(int H1 MEMBER H1)
    Q_PROPERTY(int H2 MEMBER H2)
    Q_PROPERTY(int H3 MEMBER H3)
    Q_PROPERTY(int ScriptsCount MEMBER ScriptsCount)
    Q_PROPERTY(int EmbeddedScripts MEMBER EmbeddedScripts)
    Q_PROPERTY(int SessionIDCount MEMBER SessionIDCount)
    Q_PROPERTY(int ExternalScripts MEMBER ExternalScripts)
    Q_PROPERTY(int ExternalCSS MEMBER ExternalCSS)
    Q_PROPERTY(QString AncorText MEMBER AncorText)
    Q_PROPERTY(QString Target MEMBER Target)
    Q_PROPERTY(QString IPAddress MEMBER IPAddress)
    Q_PROPERTY(QString CountryCode MEMBER CountryCode)
    Q_PROPERTY(double AddedOn MEMBER AddedOn)
    Q_CLASSINFO("default:AddedOn", "0")
    Q_PROPERTY(int Source MEMBER Source)
    Q_PROPERTY(double seoMOZChecked MEMBER seoMOZChecked)
    Q_CLASSINFO("default:seoMOZChecked", "0")
    Q_PROPERTY(double mozRank MEMBER mozRank)
    Q_CLASSINFO("default:mozRank", "0")
    Q_PROPERTY(double SubDomainMozRank MEMBER SubDomainMozRank)
    Q_CLASSINFO("default:SubDomainMozRank", "0")
    Q_PROPERTY(double PageAuthority MEMBER PageAuthority)
    Q_CLASSINFO("default:PageAuthority", "0")
    Q_PROPERTY(double DomainAuthority MEMBER DomainAuthority)
    Q_CLASSINFO("default:DomainAuthority", "0")
    Q_PROPERTY(int AlexaRank MEMBER AlexaRank)
    Q_PROPERTY(int HTMLErrors MEMBER HTMLErrors)
    Q_PROPERTY(int HTMLWarnings MEMBER HTMLWarnings)
    Q_PROPERTY(int LinkErrors MEMBER LinkErrors)
    Q_PROPERTY(int NoFollowCount MEMBER NoFollowCount)
    Q_PROPERTY(int LinksCount MEMBER LinksCount)
    Q_PROPERTY(TLinkItems *InLinks READ GetInLinks)
    Q_PROPERTY(TLinkItems *OutLinks READ GetOutLinks)
    Q_PROPERTY(QStringList HREFLangs MEMBER HREFLangs)
public:
    explicit TXMLUrlItem(QObject *parent = nullptr);
    ~TXMLUrlItem() override;

    // Persisted values (the properties above). Loc is read directly but written with SetLoc,
    // which keeps the collection's address index in step.
    QString Loc;
    double Lastmod = 0;
    double LastmodCustom = 0;
    int LastmodMode = 0;
    TChangeFrequency Changefreq = cfAlways;
    double Priority = 0.5;
    QString Title, Description, Encoding, Robots, Keywords, Refresh;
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
    double PageRank = 1;
    int FramesCount = 0, H1 = 0, H2 = 0, H3 = 0, ScriptsCount = 0, EmbeddedScripts = 0;
    int SessionIDCount = 0, ExternalScripts = 0, ExternalCSS = 0;
    QString AncorText, Target, IPAddress, CountryCode;
    double AddedOn = 0;
    int Source = 0;
    double seoMOZChecked = 0, mozRank = 0, SubDomainMozRank = 0, PageAuthority = 0, DomainAuthority = 0;
    int AlexaRank = 0, HTMLErrors = 0, HTMLWarnings = 0, LinkErrors = 0, NoFollowCount = 0, LinksCount = 0;
    QStringList HREFLangs;

    // Public, not persisted.
    bool WasRedirected = false;
    int ErrorsCount = 0;
    bool NeedAlexaRank = false;
    bool NeedPageRank = false;
    QString CachedFile;
    qint64 CompressedFileSize = 0;
    QString TargetURL;
    bool BackLinksChecker = false;
    QString FOriginalURL; // the address before a redirection; written with SetOriginalURL

    // Scan settings the manager copies in (ReinitItem); not persisted.
    bool CheckExternalLinks = false;
    bool ShowExternalLinks = true;
    QString FolderToSkip, TextToSkip;
    bool AutoCompress = false;
    QStringList ValidHTMLExtensions;
    QString DefaultPageName;
    QString SessionID;
    bool ScanSubDomains = false;
    bool HTMLValidator = false;
    bool SkipNoFollow = false;

    void SetLoc(const QString &value);
    void SetOriginalURL(const QString &value);

    TLinkItems *GetInLinks() { return FInLinks.View(); }
    TLinkItems *GetOutLinks() { return FOutLinks.View(); }
    TLinkStore &InLinkStore() { return FInLinks; }
    TLinkStore &OutLinkStore() { return FOutLinks; }
    // Loc as the address node the links to and from this record share (main thread).
    const TLinkURL &LocHandle() const { return FLocHandle.Track(Loc); }

    // Owned attachment: the page's TValidationInfo or another tool's object.
    QObject *GetExtraData() const { return FExtraData; }
    void SetExtraData(QObject *value);

    // Identity of the record for results that come back from a worker thread.
    quint64 Id() const { return FId; }
    quint32 Generation() const { return FGeneration; }
    static TXMLUrlItem *FindById(quint64 id);

    TPageEngine *GetEngine() const;
    void SetEngine(TPageEngine *engine) { FEngine = engine; }

    void Start();
    void Stop();
    void Abort();
    void Clear();
    double AutoPriority() const;
    int GetLinksCount() const;
    QString DecodedContent() const;
    // The worker's settings as this record holds them now.
    TPageSettings PageSettings() const;
    // Moves a worker's result into the record (main thread).
    void CopyResults(TPageResult &&result);
    void CompactLinks();

signals:
    // The worker of this record was started (the classic message 1369).
    void Started();

private:
    TLinkStore FInLinks;
    TLinkStore FOutLinks;
    mutable TLinkURL FLocHandle; // checked against Loc on use: Loc may be assigned directly
    QObject *FExtraData = nullptr; // owned
    quint64 FId;
    quint32 FGeneration = 0;
    QPointer<TPageEngine> FEngine;
    std::shared_ptr<std::atomic<bool>> FAbortFlag; // shared with the running worker
    friend class TXMLUrlItems;
    // Changes Loc or FOriginalURL and refiles the record in its collection's index.
    void SetAddress(QString TXMLUrlItem::*field, const QString &value);
    mutable int FPosition = -1; // last known position in the collection (TXMLUrlItems::PositionOf)
};

// The records with an index of their addresses (Loc and FOriginalURL, case-folded), so a
// look-up costs the same in a crawl of ten pages and of a hundred thousand. The index follows
// every add, delete, load and address change made through SetLoc and SetOriginalURL.
class TXMLUrlItems : public TTypedCollection<TXMLUrlItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
    ~TXMLUrlItems() override;
    // Folds every record's link views back into plain values (after a save or a load).
    void CompactLinks();
    // Frees the link lists' look-up indexes and spare room (at the end of a crawl).
    void TrimLinks();

    // The first record in collection order whose Loc or FOriginalURL equals url, trimmed,
    // letter case ignored for ASCII letters only; -1 when none.
    int IndexOfURL(const QString &url) const;
    // The record IndexOfURL finds, without its position.
    TXMLUrlItem *FindByURL(const QString &url) const;
    // The first record other than except whose Loc is exactly loc.
    TXMLUrlItem *FindExactLoc(const QString &loc, const TXMLUrlItem *except) const;
    // The first record whose Loc or FOriginalURL equals url (not trimmed), letter case ignored
    // by Unicode case folding; nullptr when none.
    TXMLUrlItem *FindItemByURL(const QString &url) const;
    // The record's position without a walk while positions hold (appends keep them).
    int PositionOf(const TXMLUrlItem *item) const;

private:
    friend class TXMLUrlItem;
    enum class TMatch { Ascii, Unicode };
    TXMLUrlItem *FirstMatch(const QString &url, TMatch rule) const;
    // Moves item's filing from one address to another; item stays filed under other, its
    // second address, once.
    void Refile(TXMLUrlItem *item, const QString &from, const QString &to, const QString &other);
    template <typename Visit>
    void ForEachFiled(const QString &address, Visit &&visit) const;

    // Records by the hash of their case-folded addresses (Loc and FOriginalURL, one filing when
    // both give the same hash); empty addresses are not filed (a look-up of "" walks the records).
    TRecordIndex FIndex;
};

} // namespace qvSiteMapTypes
