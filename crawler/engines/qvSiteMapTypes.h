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
#include "qvAddressIndex.h"
#include "qvUtf8Text.h"
#include "qvPooledText.h"

#include "model/qvTypes.h"
#include "persist/zbCollections.h"

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <type_traits>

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

// Scan settings a manager gives its records (TLinkCheckManager::ReinitItem). One unchanging
// copy is shared by all records of a manager; a record given a setting of its own gets a copy.
struct TSharedRecordSettings;

struct TRecordSettings {
    TRecordSettings();
    bool operator==(const TRecordSettings &) const = default;

    bool CheckExternalLinks = false;
    bool ShowExternalLinks = true;
    bool AutoCompress = false;
    bool ScanSubDomains = false;
    bool HTMLValidator = false;
    bool SkipNoFollow = false;
    bool BackLinksChecker = false;
    bool NeedAlexaRank = false;
    bool NeedPageRank = false;
    QString FolderToSkip, TextToSkip;
    QStringList ValidHTMLExtensions;
    QString DefaultPageName;
    QString SessionID;
    QString TargetURL;
    QPointer<TPageEngine> Engine; // runs the records' workers; TPageEngine::Default() when none

    // The settings of a record no manager has set up.
    static const QExplicitlySharedDataPointer<const TSharedRecordSettings> &Default();
};

// Settings many records share, counted in place: a record keeps one pointer to them.
struct TSharedRecordSettings : TRecordSettings, QSharedData {
    explicit TSharedRecordSettings(TRecordSettings settings) : TRecordSettings(std::move(settings)) {}
};
using TRecordSettingsRef = QExplicitlySharedDataPointer<const TSharedRecordSettings>;

// A copy of settings for records to share.
inline TRecordSettingsRef ShareRecordSettings(TRecordSettings settings)
{
    return TRecordSettingsRef(new TSharedRecordSettings(std::move(settings)));
}

// The values an ordinary crawled page leaves empty or zero: link metrics, back-link findings,
// compressed copies and rarely used sitemap texts. A record holds them only once one is set.
struct TRecordExtras {
    QString Keywords, Refresh;
    QString ErrorDesc;
    QStringList ChildLinks, ReferencedFrom; // nothing fills them; kept for the file format
    QString CompressedFileName;
    qint64 CompressedFileSize = 0;
    qint64 FullSize = 0;
    int ErrorsCount = 0;
    QObject *ExtraData = nullptr; // owned by the record
    QString AncorText, Target, IPAddress, CountryCode;
    QString ResolvedAddress; // what the last back-link check resolved; not streamed
    int Source = 0;
    int AlexaRank = 0;
    double seoMOZChecked = 0, mozRank = 0, SubDomainMozRank = 0, PageAuthority = 0, DomainAuthority = 0;
    QStringList HREFLangs;
};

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
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString Encoding READ GetEncoding WRITE SetEncoding)
    Q_PROPERTY(QString Robots READ GetRobots WRITE SetRobots)
    Q_PROPERTY(QString Keywords READ GetKeywords WRITE SetKeywords)
    Q_PROPERTY(QString Refresh READ GetRefresh WRITE SetRefresh)
    Q_PROPERTY(qint64 DocSize MEMBER DocSize)
    Q_CLASSINFO("default:DocSize", "0")
    Q_PROPERTY(qint64 FullSize READ GetFullSize WRITE SetFullSize)
    Q_CLASSINFO("default:FullSize", "0")
    Q_PROPERTY(TThreadStatus Status MEMBER Status)
    Q_PROPERTY(int Level MEMBER Level)
    Q_PROPERTY(int StatusCode MEMBER StatusCode)
    Q_PROPERTY(QString StatusDesc READ GetStatusDesc WRITE SetStatusDesc)
    Q_PROPERTY(QString ContentType READ GetContentType WRITE SetContentType)
    Q_PROPERTY(int ErrorCode MEMBER ErrorCode)
    Q_PROPERTY(QString ErrorDesc READ GetErrorDesc WRITE SetErrorDesc)
    Q_PROPERTY(QStringList ChildLinks READ GetChildLinks WRITE SetChildLinks)
    Q_PROPERTY(QStringList ReferencedFrom READ GetReferencedFrom WRITE SetReferencedFrom)
    Q_PROPERTY(TLinkTags ReportLinks MEMBER ReportLinks)
    Q_PROPERTY(bool IsLinkInternal MEMBER IsLinkInternal)
    Q_PROPERTY(QString CompressedFileName READ GetCompressedFileName WRITE SetCompressedFileName)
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
    Q_PROPERTY(QString AncorText READ GetAncorText WRITE SetAncorText)
    Q_PROPERTY(QString Target READ GetTarget WRITE SetTarget)
    Q_PROPERTY(QString IPAddress READ GetIPAddress WRITE SetIPAddress)
    Q_PROPERTY(QString CountryCode READ GetCountryCode WRITE SetCountryCode)
    Q_PROPERTY(double AddedOn MEMBER AddedOn)
    Q_CLASSINFO("default:AddedOn", "0")
    Q_PROPERTY(int Source READ GetSource WRITE SetSource)
    Q_PROPERTY(double seoMOZChecked READ GetseoMOZChecked WRITE SetseoMOZChecked)
    Q_CLASSINFO("default:seoMOZChecked", "0")
    Q_PROPERTY(double mozRank READ GetmozRank WRITE SetmozRank)
    Q_CLASSINFO("default:mozRank", "0")
    Q_PROPERTY(double SubDomainMozRank READ GetSubDomainMozRank WRITE SetSubDomainMozRank)
    Q_CLASSINFO("default:SubDomainMozRank", "0")
    Q_PROPERTY(double PageAuthority READ GetPageAuthority WRITE SetPageAuthority)
    Q_CLASSINFO("default:PageAuthority", "0")
    Q_PROPERTY(double DomainAuthority READ GetDomainAuthority WRITE SetDomainAuthority)
    Q_CLASSINFO("default:DomainAuthority", "0")
    Q_PROPERTY(int AlexaRank READ GetAlexaRank WRITE SetAlexaRank)
    Q_PROPERTY(int HTMLErrors MEMBER HTMLErrors)
    Q_PROPERTY(int HTMLWarnings MEMBER HTMLWarnings)
    Q_PROPERTY(int LinkErrors MEMBER LinkErrors)
    Q_PROPERTY(int NoFollowCount MEMBER NoFollowCount)
    Q_PROPERTY(int LinksCount MEMBER LinksCount)
    Q_PROPERTY(TLinkItems *InLinks READ GetInLinks)
    Q_PROPERTY(TLinkItems *OutLinks READ GetOutLinks)
    Q_PROPERTY(QStringList HREFLangs READ GetHREFLangs WRITE SetHREFLangs)
public:
    explicit TXMLUrlItem(QObject *parent = nullptr);
    ~TXMLUrlItem() override;
    // Records live as long as the crawl: the main thread makes them in the block store, kept
    // together and without a heap header (qvBlockStore.h).
    static void *operator new(std::size_t bytes);
    static void operator delete(void *block) noexcept;
    static void *operator new(std::size_t, void *where) noexcept { return where; }
    static void operator delete(void *, void *) noexcept {}

    // Persisted values (the properties above; the rarely set ones live in TRecordExtras). Loc
    // is read directly but written with SetLoc, which keeps the collection's address index in
    // step. Texts first, then numbers by size, so the record packs without holes.
    QString Loc;
    // Kept as UTF-8: most pages have both, and they are the longest texts a record keeps.
    TUtf8Text Title, Description;
    // The answer's header texts: most records of a crawl share a few values, kept once.
    TPooledText Encoding, Robots;
    TPooledText StatusDesc, ContentType;
    double Lastmod = 0;
    double LastmodCustom = 0;
    double Priority = 0.5;
    double PageRank = 1;
    double AddedOn = 0;
    qint64 DocSize = 0;
    TLinkTags ReportLinks{ltA, ltAREA, ltFRAME, ltIFRAME};
    int LastmodMode = 0;
    TChangeFrequency Changefreq = cfAlways;
    TThreadStatus Status = tsPending;
    int Level = 0;
    int StatusCode = 0;
    int ErrorCode = 0;
    int FramesCount = 0, H1 = 0, H2 = 0, H3 = 0, ScriptsCount = 0, EmbeddedScripts = 0;
    int SessionIDCount = 0, ExternalScripts = 0, ExternalCSS = 0;
    int HTMLErrors = 0, HTMLWarnings = 0, LinkErrors = 0, NoFollowCount = 0, LinksCount = 0;
private:
    quint32 FServerWaitMs = 0; // fills the gap before the flags
public:
    bool IsLinkInternal = true;

    // Public, not persisted.
    bool WasRedirected = false;
private:
    bool FCacheNamed = false; // the cached file's name is FCacheDigest in hex (fills the gap here)
public:
    TRareText FOriginalURL; // the address before a redirection; written with SetOriginalURL

    QString GetEncoding() const { return Encoding; }
    void SetEncoding(const QString &value) { Encoding = value; }
    QString GetRobots() const { return Robots; }
    void SetRobots(const QString &value) { Robots = value; }
    QString GetStatusDesc() const { return StatusDesc; }
    void SetStatusDesc(const QString &value) { StatusDesc = value; }
    QString GetContentType() const { return ContentType; }
    void SetContentType(const QString &value) { ContentType = value; }
    QString GetTitle() const { return Title; }
    void SetTitle(const QString &value) { Title = value; }
    // The title as a browser shows it (ShownPageTitle): what every list, report, export and
    // check shows and measures; Title keeps it as the page wrote it.
    QString ShownTitle() const;
    QString GetDescription() const { return Description; }
    void SetDescription(const QString &value) { Description = value; }

    // The page's copy on disk (not persisted).
    QString GetCachedFile() const;
    void SetCachedFile(const QString &value);

    // The values kept in TRecordExtras; a record without them reads the defaults, and writing
    // a default to a record without them allocates nothing.
    const QString &GetKeywords() const { return Extras().Keywords; }
    void SetKeywords(const QString &value) { SetExtra(&TRecordExtras::Keywords, value); }
    const QString &GetRefresh() const { return Extras().Refresh; }
    void SetRefresh(const QString &value) { SetExtra(&TRecordExtras::Refresh, value); }
    const QString &GetErrorDesc() const { return Extras().ErrorDesc; }
    void SetErrorDesc(const QString &value) { SetExtra(&TRecordExtras::ErrorDesc, value); }
    const QStringList &GetChildLinks() const { return Extras().ChildLinks; }
    void SetChildLinks(const QStringList &value) { SetExtra(&TRecordExtras::ChildLinks, value); }
    const QStringList &GetReferencedFrom() const { return Extras().ReferencedFrom; }
    void SetReferencedFrom(const QStringList &value) { SetExtra(&TRecordExtras::ReferencedFrom, value); }
    const QString &GetCompressedFileName() const { return Extras().CompressedFileName; }
    void SetCompressedFileName(const QString &value) { SetExtra(&TRecordExtras::CompressedFileName, value); }
    qint64 GetFullSize() const { return Extras().FullSize; }
    void SetFullSize(qint64 value) { SetExtra(&TRecordExtras::FullSize, value); }
    // How long the server took to answer; not streamed. Kept in the record: nearly every
    // fetched page has one.
    qint64 GetServerWaitMs() const { return FServerWaitMs; }
    void SetServerWaitMs(qint64 value) { FServerWaitMs = quint32(std::clamp<qint64>(value, 0, UINT32_MAX)); }
    int GetErrorsCount() const { return Extras().ErrorsCount; }
    void SetErrorsCount(int value) { SetExtra(&TRecordExtras::ErrorsCount, value); }
    qint64 GetCompressedFileSize() const { return Extras().CompressedFileSize; }
    void SetCompressedFileSize(qint64 value) { SetExtra(&TRecordExtras::CompressedFileSize, value); }
    const QString &GetAncorText() const { return Extras().AncorText; }
    void SetAncorText(const QString &value) { SetExtra(&TRecordExtras::AncorText, value); }
    const QString &GetTarget() const { return Extras().Target; }
    void SetTarget(const QString &value) { SetExtra(&TRecordExtras::Target, value); }
    const QString &GetIPAddress() const { return Extras().IPAddress; }
    void SetIPAddress(const QString &value) { SetExtra(&TRecordExtras::IPAddress, value); }
    const QString &GetCountryCode() const { return Extras().CountryCode; }
    void SetCountryCode(const QString &value) { SetExtra(&TRecordExtras::CountryCode, value); }
    // The host address the last back-link check resolved; the back-link list decides whether
    // it becomes IPAddress.
    const QString &GetResolvedAddress() const { return Extras().ResolvedAddress; }
    void SetResolvedAddress(const QString &value) { SetExtra(&TRecordExtras::ResolvedAddress, value); }
    int GetSource() const { return Extras().Source; }
    void SetSource(int value) { SetExtra(&TRecordExtras::Source, value); }
    int GetAlexaRank() const { return Extras().AlexaRank; }
    void SetAlexaRank(int value) { SetExtra(&TRecordExtras::AlexaRank, value); }
    double GetseoMOZChecked() const { return Extras().seoMOZChecked; }
    void SetseoMOZChecked(double value) { SetExtra(&TRecordExtras::seoMOZChecked, value); }
    double GetmozRank() const { return Extras().mozRank; }
    void SetmozRank(double value) { SetExtra(&TRecordExtras::mozRank, value); }
    double GetSubDomainMozRank() const { return Extras().SubDomainMozRank; }
    void SetSubDomainMozRank(double value) { SetExtra(&TRecordExtras::SubDomainMozRank, value); }
    double GetPageAuthority() const { return Extras().PageAuthority; }
    void SetPageAuthority(double value) { SetExtra(&TRecordExtras::PageAuthority, value); }
    double GetDomainAuthority() const { return Extras().DomainAuthority; }
    void SetDomainAuthority(double value) { SetExtra(&TRecordExtras::DomainAuthority, value); }
    const QStringList &GetHREFLangs() const { return Extras().HREFLangs; }
    void SetHREFLangs(const QStringList &value) { SetExtra(&TRecordExtras::HREFLangs, value); }
    bool HasExtras() const { return bool(FExtras); }

    // The scan settings, shared with the other records of the manager.
    const TRecordSettings &Settings() const { return *FSettings; }
    const TRecordSettingsRef &SharedSettings() const { return FSettings; }
    void SetSettings(TRecordSettingsRef settings);
    // Gives this record a setting of its own; the other records keep theirs.
    template <class T> void SetSetting(T TRecordSettings::*field, const std::type_identity_t<T> &value)
    {
        if (FSettings.get()->*field == value)
            return;
        TRecordSettings copy = *FSettings;
        copy.*field = value;
        FSettings = ShareRecordSettings(std::move(copy));
    }

    void SetLoc(const QString &value);
    void SetOriginalURL(const QString &value);

    TLinkItems *GetInLinks() { return FInLinks.View(this); }
    TLinkItems *GetOutLinks() { return FOutLinks.View(this); }
    TLinkStore &InLinkStore() { return FInLinks; }
    TLinkStore &OutLinkStore() { return FOutLinks; }
    // Loc as the address node the links to and from this record share (main thread).
    const TLinkURL &LocHandle() const { return FLocHandle.Track(Loc, const_cast<TXMLUrlItem *>(this)); }

    // Owned attachment: the page's TValidationInfo or another tool's object.
    QObject *GetExtraData() const { return Extras().ExtraData; }
    void SetExtraData(QObject *value);

    // Identity of the record for results that come back from a worker thread.
    quint64 Id() const { return FId; }
    quint32 Generation() const { return FGeneration; }
    static TXMLUrlItem *FindById(quint64 id);

    TPageEngine *GetEngine() const;
    void SetEngine(TPageEngine *engine) { SetSetting(&TRecordSettings::Engine, engine); }

    void Start();
    void Stop();
    void Abort();
    void Clear();
    double AutoPriority() const;
    int GetLinksCount() const;
    // The cached page as characters of its character set, markup and references as written.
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
    quint64 FId;
    quint32 FGeneration = 0;
    mutable int FPosition = -1; // last known position in the collection (TXMLUrlItems::PositionOf)
    // What a record holds only for a while or rarely: the abort flag shared with its running
    // worker, a cache path not named by the digest. Made when one is set, gone when both are.
    struct TRare {
        std::shared_ptr<std::atomic<bool>> AbortFlag;
        QString CachePath;
    };
    std::unique_ptr<TRare> FRare;
    TRare &ForceRare();
    void DropRareIfEmpty();
    void SignalAbort() const;
    TRecordSettingsRef FSettings;
    std::unique_ptr<TRecordExtras> FExtras;
    // A page cache file is named by a digest of its address: its folder is one text kept for
    // the program's run (a few folders in all) and its name is kept as the digest's bytes. Any
    // other path is kept whole in FRare.
    const QString *FCacheFolder = nullptr;
    std::array<quint8, 20> FCacheDigest{};
    friend class TXMLUrlItems;
    // Changes Loc or FOriginalURL and refiles the record in its collection's index.
    void SetAddress(bool loc, const QString &value);

    const TRecordExtras &Extras() const { return FExtras ? *FExtras : NoExtras(); }
    static const TRecordExtras &NoExtras();
    template <class T> void SetExtra(T TRecordExtras::*field, const T &value)
    {
        if (!FExtras) {
            if (value == T{})
                return;
            FExtras = std::make_unique<TRecordExtras>();
        }
        FExtras.get()->*field = value;
    }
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
    // Deletes every record at once: the address index goes whole and the records' link lists,
    // most of what they hold, are freed on the trim thread (see FreeAside).
    void Clear();
    // Folds every record's link views back into plain values (after a save or a load).
    void CompactLinks();
    // Frees the link lists' look-up indexes and spare room (at the end of a crawl).
    void TrimLinks();
    // Gives every record the engine; records that shared their settings go on sharing them.
    void SetEngine(TPageEngine *engine);
    // Moves every record of `from` to the end of this list without copying it, the last one
    // first when `reversed`; `from` is left empty.
    void TakeOver(TXMLUrlItems &from, bool reversed);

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

    // Records by their addresses (Loc and FOriginalURL); empty addresses are not filed (a
    // look-up of "" walks the records).
    TAddressIndex<TXMLUrlItem> FIndex;
    bool FClearing = false; // the records going need not unfile themselves one by one
};

} // namespace qvSiteMapTypes
