/*
 * Takes a page record through its crawl: the record starts a worker on a copy of its settings, and
 * the finished result is later moved back in. The worker gets the record's id, run number and a
 * shared abort flag instead of a pointer, so the record may be deleted while the worker runs.
 * Passes over the whole collection give records a common engine, rejoin equal link addresses and
 * release spare memory. The default settings and the cache folder texts are shared between records
 * and last for the program's run.
 */
#include "qvSiteMapTypes.h"

#include "qvBlockStore.h"
#include "qvHeapTrim.h"
#include "qvPageEngine.h"
#include "qvSiteMapWorker.h"

#include "data/qvClientDataSet.h"
#include "html/HTMLCharset.h"
#include "html/htmlmisc.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <array>
#include <map>
#include <set>

namespace qvSiteMapTypes {

using qv::DateTimeToDayNumber;

namespace {

// The position of a word is the numeric value of its TChangeFrequency, and both conversions below
// cast between them, so the order must follow the enum: "weekly" is value 3.
const std::array<const char *, 7> kChangeFreqWords = {"always", "hourly", "daily", "weekly",
                                                      "monthly", "yearly", "never"};

// Records by id, main thread only: a worker's result finds its record here or is dropped.
TRecordIndex &Registry()
{
    static TRecordIndex registry;
    return registry;
}

quint64 NextRecordId()
{
    // Counts without a lock, so records must be made on one thread. The first id is 1, and 0
    // belongs to no record.
    static quint64 next = 0;
    return ++next;
}

} // namespace

// Takes ownership of detail and frees the one it replaces. With an index out of range nothing is
// taken, and detail stays the caller's.
void TValidDetails::SetItems(int index, TValidationDetail *detail)
{
    if (index < 0 || index >= FItems.size())
        return;
    delete FItems[index];
    FItems[index] = detail;
}

TValidationDetail *TValidDetails::Add()
{
    FItems.append(new TValidationDetail);
    return FItems.last();
}

// Builds the QObject form of a plain validation value. The caller owns the result; CopyResults
// passes it on to the record through SetExtraData.
TValidationInfo *TValidationInfo::FromValue(const TValidationValue &value)
{
    auto *info = new TValidationInfo;
    info->Filename = value.Filename;
    info->FileIsEmpty = value.FileIsEmpty;
    info->FailureText = value.FailureText;
    for (const TValidationDetailValue &d : value.Details) {
        TValidationDetail *detail = info->FDetails.Add();
        detail->LineNum = d.LineNum;
        detail->ColNum = d.ColNum;
        detail->DetailType = d.DetailType;
        detail->ErrorText = d.ErrorText;
    }
    return info;
}

int TValidationInfo::GetErrorCount() const
{
    int count = 0;
    for (int i = 0; i < FDetails.Count(); ++i)
        count += FDetails.GetItems(i)->DetailType == vtError;
    return count;
}

int TValidationInfo::GetWarningCount() const
{
    int count = 0;
    for (int i = 0; i < FDetails.Count(); ++i)
        count += FDetails.GetItems(i)->DetailType == vtWarning;
    return count;
}

QString ChangeFreqToStr(TChangeFrequency AFreq)
{
    // A value outside 0 to 6 has no word and gives a null string.
    const int index = int(AFreq);
    return index >= 0 && index < int(kChangeFreqWords.size()) ? QString::fromLatin1(kChangeFreqWords[size_t(index)])
                                                               : QString();
}

// Empty text means no frequency, while unknown text falls back to cfAlways. "Weekly" matches entry
// 3 whatever its letter case; "fortnightly" matches nothing and becomes cfAlways.
TChangeFrequency StrToChangeFreq(const QString &AText)
{
    if (AText.isEmpty())
        return cfNone;
    for (size_t i = 0; i < kChangeFreqWords.size(); ++i)
        if (AText.compare(QLatin1String(kChangeFreqWords[i]), Qt::CaseInsensitive) == 0)
            return TChangeFrequency(i);
    return cfAlways;
}

TRecordSettings::TRecordSettings()
{
    // One list for every record until a manager gives its own.
    static const QStringList defaultExtensions = {QStringLiteral(".htm"), QStringLiteral(".html"),
                                                  QStringLiteral(".asp"), QStringLiteral(".php"),
                                                  QStringLiteral(".cfm"), QStringLiteral(".stm"),
                                                  QStringLiteral(".jsp")};
    ValidHTMLExtensions = defaultExtensions;
}

const TRecordSettingsRef &TRecordSettings::Default()
{
    static const TRecordSettingsRef settings = ShareRecordSettings(TRecordSettings());
    return settings;
}

const TRecordExtras &TXMLUrlItem::NoExtras()
{
    static const TRecordExtras none;
    return none;
}

void *TXMLUrlItem::operator new(std::size_t bytes)
{
    return AllocStoreBlock(bytes, alignof(TXMLUrlItem));
}

void TXMLUrlItem::operator delete(void *block) noexcept
{
    FreeStoreBlock(block);
}

TXMLUrlItem::TXMLUrlItem(QObject *parent)
    : TCollectionItem(parent), FId(NextRecordId()),
      FSettings(TRecordSettings::Default())
{
    // The null time counts as midnight, so AddedOn is dated to the day without a time of day.
    AddedOn = DateTimeToDayNumber(QDateTime(QDate::currentDate(), QTime()));
    Registry().Insert(FId, this);
}

TXMLUrlItem::~TXMLUrlItem()
{
    Registry().Remove(FId, this);
    // While the collection clears itself its index goes whole, so unfiling is skipped. Otherwise
    // the first call drops Loc while the record is still filed under FOriginalURL, and the second
    // drops that one too.
    if (auto *items = qobject_cast<TXMLUrlItems *>(Collection()); items && !items->FClearing) {
        items->Refile(this, Loc, QString(), FOriginalURL);
        items->Refile(this, FOriginalURL, QString(), QString());
    }
    SignalAbort(); // a worker still running has nobody to report to
    delete GetExtraData();
}

TXMLUrlItem *TXMLUrlItem::FindById(quint64 id)
{
    return Registry().First(id);
}

void TXMLUrlItem::SetExtraData(QObject *value)
{
    QObject *old = GetExtraData();
    // Setting the same object again must stop here, or the delete below would leave the record
    // holding a freed pointer.
    if (value == old)
        return;
    delete old;
    SetExtra(&TRecordExtras::ExtraData, value);
}

TPageEngine *TXMLUrlItem::GetEngine() const
{
    // Engine is a QPointer that turns null when its engine is destroyed, so such records fall back
    // to the default engine.
    return FSettings->Engine ? FSettings->Engine.data() : TPageEngine::Default();
}

void TXMLUrlItem::SetSettings(TRecordSettingsRef settings)
{
    // A null reference is replaced by the defaults, because FSettings is dereferenced unchecked
    // throughout the record.
    FSettings = settings ? std::move(settings) : TRecordSettings::Default();
}

// Copies everything the worker needs by value, so later changes to the record or its settings
// don't reach a running worker. SessionID is split at semicolons with empty parts kept: "sid;s"
// gives two entries, an empty text gives one empty entry.
TPageSettings TXMLUrlItem::PageSettings() const
{
    const TRecordSettings &c = *FSettings;
    TPageSettings s;
    s.Loc = Loc;
    s.TargetURL = c.TargetURL;
    s.ReportLinks = ReportLinks;
    s.CheckExternalLinks = c.CheckExternalLinks;
    s.ShowExternalLinks = c.ShowExternalLinks;
    s.IsLinkInternal = IsLinkInternal;
    s.TextToSkip = SplitSettingList(c.TextToSkip);
    s.FolderToSkip = SplitSettingList(c.FolderToSkip);
    s.AutoCompress = c.AutoCompress;
    s.ValidHTMLExtensions = c.ValidHTMLExtensions;
    s.DefaultPageName = c.DefaultPageName;
    s.SessionIDs = c.SessionID.split(u';');
    s.ScanSubDomains = c.ScanSubDomains;
    s.BackLinksChecker = c.BackLinksChecker;
    s.HTMLValidator = c.HTMLValidator;
    s.NeedAlexaRank = c.NeedAlexaRank;
    s.NeedPageRank = c.NeedPageRank;
    s.SkipNoFollow = c.SkipNoFollow;
    s.seoMOZChecked = GetseoMOZChecked();
    s.MaxPageBytes = MaxPageBytes();
    return s;
}

void TXMLUrlItem::Start()
{
    TPageEngine *engine = GetEngine();
    Status = tsActive;
    ++FGeneration; // a result of an earlier run is no longer this record's
    // Must come before the new flag is made: it raises the flag of an earlier worker, and after
    // the swap it would stop the new one instead.
    SignalAbort();
    TRare &rare = ForceRare();
    rare.AbortFlag = std::make_shared<std::atomic<bool>>(false);
    emit Started();
    engine->Submit(std::make_unique<THTTPThread>(PageSettings(), FId, FGeneration, rare.AbortFlag, engine->EndingFlag()));
}

void TXMLUrlItem::Stop()
{
    Status = tsAborted;
    SignalAbort();
}

void TXMLUrlItem::Abort()
{
    // Unlike Stop, this leaves the worker's flag alone and reports the page as aborted at once,
    // under the current generation.
    Status = tsAborted;
    if (TPageEngine *engine = GetEngine())
        emit engine->PageFinished(FId, FGeneration, pmPageAborted);
}

void TXMLUrlItem::Clear()
{
    // Results of a run still under way carry the old number and so no longer match this record.
    ++FGeneration;
    SetChildLinks({});
    SetReferencedFrom({});
    FInLinks.Clear();
    FOutLinks.Clear();
    // Gives this record a settings copy of its own unless its list is already empty; records that
    // shared the settings keep their extensions.
    SetSetting(&TRecordSettings::ValidHTMLExtensions, QStringList());
}

double TXMLUrlItem::AutoPriority() const
{
    // Falls with the square of the depth: level 0 gives 0.9, level 1 gives 0.6, and level 2 and
    // deeper give 0.1, the floor.
    const int next = Level + 1;
    return std::max(0.1, 1.0 - 0.1 * double(next * next));
}

int TXMLUrlItem::GetLinksCount() const
{
    // A zero count also stands for "not counted", so the stored outgoing links are counted
    // instead.
    return LinksCount != 0 ? LinksCount : FOutLinks.TotalLinks();
}

namespace {

// The folder's text, one copy for the program's run: the records of every crawl share the few
// cache folders there are.
const QString *KeptFolder(const QString &folder)
{
    static QMutex lock;
    static auto *folders = new std::set<QString>; // outlives the records freed at the end
    const QMutexLocker locker(&lock);
    // Elements of a std::set never move, so the pointer stays valid as folders are added, and
    // equal folders give the same pointer.
    return &*folders->insert(folder).first;
}

} // namespace

TXMLUrlItem::TRare &TXMLUrlItem::ForceRare()
{
    if (!FRare)
        FRare = std::make_unique<TRare>();
    return *FRare;
}

void TXMLUrlItem::DropRareIfEmpty()
{
    // The flag and the path share one block, so it may go only when neither is in use.
    if (FRare && !FRare->AbortFlag && FRare->CachePath.isEmpty())
        FRare.reset();
}

void TXMLUrlItem::SignalAbort() const
{
    if (FRare && FRare->AbortFlag)
        FRare->AbortFlag->store(true);
}

QString TXMLUrlItem::GetCachedFile() const
{
    if (!FCacheNamed)
        return FRare ? FRare->CachePath : QString();
    // The byte array only borrows the digest's memory; toHex then makes a text of its own.
    const QByteArray digest =
        QByteArray::fromRawData(reinterpret_cast<const char *>(FCacheDigest.data()), qsizetype(FCacheDigest.size()));
    return *FCacheFolder + QString::fromLatin1(digest.toHex());
}

void TXMLUrlItem::SetCachedFile(const QString &value)
{
    // The 20 digest bytes make 40 hex digits. A path of "pages/" and 40 lower-case digits is split
    // into the folder "pages/" and 20 bytes. A path with upper-case digits, an extension after the
    // digits or nothing before them is kept whole.
    const qsizetype digits = 2 * qsizetype(FCacheDigest.size());
    const QByteArray hex = QStringView(value).right(digits).toLatin1();
    const QByteArray digest = QByteArray::fromHex(hex);
    // Only a name that reads back exactly (lower-case hex digits) is kept as bytes.
    FCacheNamed = value.size() > digits && digest.size() == qsizetype(FCacheDigest.size()) && digest.toHex() == hex;
    if (!FCacheNamed) {
        FCacheFolder = nullptr;
        if (!value.isEmpty())
            ForceRare().CachePath = OwnCopy(value);
        else if (FRare)
            FRare->CachePath.clear();
        DropRareIfEmpty();
        return;
    }
    // The old whole path is cleared first, so that the block can be dropped unless an abort flag
    // still needs it.
    if (FRare)
        FRare->CachePath.clear();
    DropRareIfEmpty();
    FCacheFolder = KeptFolder(value.left(value.size() - digits));
    std::copy(digest.cbegin(), digest.cend(), FCacheDigest.begin());
}

// Gives an empty text when the record has no cached file or the file can't be opened.
QString TXMLUrlItem::DecodedContent() const
{
    const QString cachedFile = GetCachedFile();
    if (cachedFile.isEmpty())
        return {};
    QFile file(cachedFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // No more than a crawl reads of a page: an old cache file may be larger.
    const QByteArray bytes = file.read(MaxPageBytes());
    // The page's characters, its markup and references as written: a reader parses it and reads
    // its texts as HTML text.
    return DecodeHTML(bytes, GetContentType().toLatin1());
}

QString TXMLUrlItem::ShownTitle() const
{
    return ShownPageTitle(Title.toString());
}

void TXMLUrlItem::CopyResults(TPageResult &&r)
{
    if (FRare) { // the result is the current worker's: it has ended
        FRare->AbortFlag.reset();
        DropRareIfEmpty();
    }
    Status = r.Status;
    // After a redirection the old address is saved before SetLoc overwrites it, which keeps the
    // record findable under both.
    if (r.Loc != Loc) {
        SetOriginalURL(Loc);
        SetLoc(r.Loc);
        WasRedirected = true;
    }
    StatusCode = r.StatusCode;
    StatusDesc = r.StatusDesc;
    ErrorCode = r.ErrorCode;
    SetErrorDesc(r.ErrorDesc);
    ContentType = r.ContentType;
    Lastmod = r.Lastmod;
    // An empty title or description doesn't erase one the record already has.
    if (!r.Title.isEmpty())
        Title = r.Title;
    if (!r.Description.isEmpty())
        Description = r.Description;
    Encoding = r.Encoding;
    Robots = r.Robots;
    SetRefresh({});
    SetKeywords({});
    FramesCount = r.FramesCount;
    H1 = r.H1;
    H2 = r.H2;
    H3 = r.H3;
    ScriptsCount = r.ScriptsCount;
    EmbeddedScripts = r.EmbeddedScripts;
    ExternalScripts = r.ExternalScripts;
    ExternalCSS = r.ExternalCSS;
    SessionIDCount = r.SessionIDCount;
    // Trimmed of control characters too: the separator after the last entry goes, so the
    // separators stand between entries.
    SetAncorText(TrimText(r.AncorText));
    SetTarget(TrimText(r.Target));
    DocSize = r.DocSize;
    SetServerWaitMs(r.ServerWaitMs);
    SetCachedFile(r.CachedFile);
    SetCompressedFileName(r.CompressedFileName);
    SetCompressedFileSize(r.CompressedFileSize);
    LinksCount = r.LinksCount;
    FOutLinks.Set(std::move(r.OutLinks));
    SetHREFLangs(r.HREFLangs);
    // Only back-link checks bring these values. Figures that weren't fetched this time keep their
    // earlier values instead of being zeroed.
    if (FSettings->BackLinksChecker) {
        SetResolvedAddress(r.IPAddress);
        SetAlexaRank(r.AlexaRank);
        if (r.MetricsFetched) {
            SetPageAuthority(r.PageAuthority);
            SetmozRank(r.mozRank);
            SetDomainAuthority(r.DomainAuthority);
            SetSubDomainMozRank(r.SubDomainMozRank);
            SetseoMOZChecked(r.seoMOZChecked);
        }
        if (r.PageRankFetched)
            PageRank = r.PageRank;
    }
    // Without a new validation the attached object stays as it was.
    if (r.Validation)
        SetExtraData(TValidationInfo::FromValue(*r.Validation));
    if (r.ErrorsCount)
        SetErrorsCount(*r.ErrorsCount);
}

void TXMLUrlItem::CompactLinks()
{
    FInLinks.Compact();
    FOutLinks.Compact();
}

void TXMLUrlItems::CompactLinks()
{
    // A loaded crawl reads each link's address on its own: one node per address again.
    QHash<QString, TLinkURL> nodes;
    for (TXMLUrlItem *item : *this)
        if (!nodes.contains(item->Loc))
            nodes.insert(item->Loc, item->LocHandle());
    // Needs the finished table from the loop above, since a link may lead to a record further on.
    // Views are folded back into plain values before their addresses are shared, and packing comes
    // last.
    for (TXMLUrlItem *item : *this) {
        item->CompactLinks();
        item->InLinkStore().Edit().ShareURLs(nodes);
        item->OutLinkStore().Edit().ShareURLs(nodes);
        item->InLinkStore().Pack();
        item->OutLinkStore().Pack();
    }
}

void TXMLUrlItems::SetEngine(TPageEngine *engine)
{
    // Maps each old settings block to its one changed copy. Ten records sharing a block make a
    // single copy and share that afterwards.
    std::map<const TRecordSettings *, TRecordSettingsRef> moved;
    for (TXMLUrlItem *item : *this) {
        if (item->Settings().Engine == engine)
            continue;
        TRecordSettingsRef &to = moved[item->SharedSettings().data()];
        if (!to) {
            TRecordSettings copy = item->Settings();
            copy.Engine = engine;
            to = ShareRecordSettings(std::move(copy));
        }
        item->SetSettings(to);
    }
}

void TXMLUrlItems::TrimLinks()
{
    for (TXMLUrlItem *item : *this) {
        item->InLinkStore().Trim();
        item->OutLinkStore().Trim();
    }
    // The pools start afresh; the values records still hold stay with them.
    if (auto *pool = LinkRefPool())
        DropAside(pool->TakeAll());
    if (TValuePool<QString> *pool = TextPool())
        DropAside(pool->TakeAll());
    // The crawl's transfers are over: the room they freed goes back to the system.
    TrimHeapAside();
}

} // namespace qvSiteMapTypes
