/*
 * Runs the life of a page record, from its settings through a worker's result to compact link
 * storage. Start copies the settings into a worker and submits it to the engine; the result comes
 * back by record id and generation, and CopyResults moves it into the record. The id registry and
 * the generation together keep a late result from reaching a freed, cleared or restarted record,
 * while a shared abort flag tells the worker to give up. After a crawl or a load, the collection's
 * CompactLinks and TrimLinks reduce the memory the links hold.
 */
#include "qvSiteMapTypes.h"

#include "qvPageEngine.h"
#include "qvSiteMapWorker.h"

#include "data/qvClientDataSet.h"
#include "web/ThisAndThatText.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <malloc.h>

namespace qvSiteMapTypes {

using qv::DateTimeToDayNumber;

namespace {

// A word's position is its TChangeFrequency value, as both conversions cast between them: "weekly"
// is 3. Reordering the words would break them.
const std::array<const char *, 7> kChangeFreqWords = {"always", "hourly", "daily", "weekly",
                                                      "monthly", "yearly", "never"};

// Records by id, main thread only: a worker's result finds its record here or is dropped.
TRecordIndex &Registry()
{
    static TRecordIndex registry;
    return registry;
}

// Ids start at 1, so 0 never names a record. The counter is unsynchronised, so records must be
// created on one thread.
quint64 NextRecordId()
{
    static quint64 next = 0;
    return ++next;
}

} // namespace

// Takes ownership of detail and frees the one it replaces; with an index out of range nothing is
// taken and detail stays the caller's.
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

// The caller owns the new object; CopyResults passes it on to SetExtraData, which frees it later.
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
    const int index = int(AFreq);
    // The range check makes values outside 0 to 6 give an empty string instead of reading past the
    // table.
    return index >= 0 && index < int(kChangeFreqWords.size()) ? QString::fromLatin1(kChangeFreqWords[size_t(index)])
                                                               : QString();
}

TChangeFrequency StrToChangeFreq(const QString &AText)
{
    if (AText.isEmpty())
        return cfNone;
    for (size_t i = 0; i < kChangeFreqWords.size(); ++i)
        if (AText.compare(QLatin1String(kChangeFreqWords[i]), Qt::CaseInsensitive) == 0)
            return TChangeFrequency(i);
    // Unknown text counts as cfAlways; only empty text gives cfNone.
    return cfAlways;
}

TXMLUrlItem::TXMLUrlItem(QObject *parent)
    : TCollectionItem(parent), FInLinks(this), FOutLinks(this), FId(NextRecordId())
{
    // One list for every record until a manager gives its own.
    static const QStringList defaultExtensions = {QStringLiteral(".htm"), QStringLiteral(".html"),
                                                  QStringLiteral(".asp"), QStringLiteral(".php"),
                                                  QStringLiteral(".cfm"), QStringLiteral(".stm"),
                                                  QStringLiteral(".jsp")};
    ValidHTMLExtensions = defaultExtensions;
    // A null QTime counts as midnight, so the time of day is left out.
    AddedOn = DateTimeToDayNumber(QDateTime(QDate::currentDate(), QTime()));
    Registry().Insert(FId, this);
}

TXMLUrlItem::~TXMLUrlItem()
{
    Registry().Remove(FId, this);
    // The address index holds bare pointers, so the record has to leave it under both of its
    // addresses before it is gone.
    if (auto *items = qobject_cast<TXMLUrlItems *>(Collection())) {
        items->Refile(this, Loc, QString(), FOriginalURL);
        items->Refile(this, FOriginalURL, QString(), QString());
    }
    if (FAbortFlag)
        FAbortFlag->store(true); // a worker still running has nobody to report to
    delete FExtraData;
}

// Null means the record no longer exists, and the engine then drops the result.
TXMLUrlItem *TXMLUrlItem::FindById(quint64 id)
{
    TXMLUrlItem *found = nullptr;
    Registry().ForEach(id, [&](TXMLUrlItem *item) { found = item; });
    return found;
}

void TXMLUrlItem::SetExtraData(QObject *value)
{
    // Without this test, setting the same object again would delete it and keep a dangling
    // pointer.
    if (value == FExtraData)
        return;
    delete FExtraData;
    FExtraData = value;
}

TPageEngine *TXMLUrlItem::GetEngine() const
{
    return FEngine ? FEngine.data() : TPageEngine::Default();
}

// A copy by value, so the worker never reads the record while the main thread changes it.
TPageSettings TXMLUrlItem::PageSettings() const
{
    TPageSettings s;
    s.Loc = Loc;
    s.TargetURL = TargetURL;
    s.ReportLinks = ReportLinks;
    s.CheckExternalLinks = CheckExternalLinks;
    s.ShowExternalLinks = ShowExternalLinks;
    s.IsLinkInternal = IsLinkInternal;
    s.TextToSkip = SplitSettingList(TextToSkip);
    s.FolderToSkip = SplitSettingList(FolderToSkip);
    s.AutoCompress = AutoCompress;
    s.ValidHTMLExtensions = ValidHTMLExtensions;
    s.DefaultPageName = DefaultPageName;
    // "a;b" gives two entries; an empty SessionID gives one empty entry, not an empty list.
    s.SessionIDs = SessionID.split(u';');
    s.ScanSubDomains = ScanSubDomains;
    s.BackLinksChecker = BackLinksChecker;
    s.HTMLValidator = HTMLValidator;
    s.NeedAlexaRank = NeedAlexaRank;
    s.NeedPageRank = NeedPageRank;
    s.SkipNoFollow = SkipNoFollow;
    s.seoMOZChecked = seoMOZChecked;
    return s;
}

void TXMLUrlItem::Start()
{
    TPageEngine *engine = GetEngine();
    Status = tsActive;
    // Raised before the submit so that the worker carries the new number: after a restart from 3
    // to 4, a late result marked 3 fails the engine's comparison.
    ++FGeneration; // a result of an earlier run is no longer this record's
    if (FAbortFlag)
        FAbortFlag->store(true);
    // Each run gets a flag of its own; resetting the old one to false would let the earlier worker
    // carry on.
    FAbortFlag = std::make_shared<std::atomic<bool>>(false);
    emit Started();
    engine->Submit(std::make_unique<THTTPThread>(PageSettings(), FId, FGeneration, FAbortFlag, engine->EndingFlag()));
}

// The generation stays as it is, so a result that still arrives is accepted and its status
// replaces tsAborted.
void TXMLUrlItem::Stop()
{
    Status = tsAborted;
    if (FAbortFlag)
        FAbortFlag->store(true);
}

// Reports the page as finished right away and leaves the abort flag alone, unlike Stop, which sets
// the flag and emits nothing.
void TXMLUrlItem::Abort()
{
    Status = tsAborted;
    if (TPageEngine *engine = GetEngine())
        emit engine->PageFinished(this, pmPageAborted);
}

void TXMLUrlItem::Clear()
{
    // Makes the result of a worker still running stale, so it cannot refill the emptied record.
    ++FGeneration;
    ChildLinks.clear();
    ReferencedFrom.clear();
    FInLinks.Clear();
    FOutLinks.Clear();
    ValidHTMLExtensions.clear();
}

// Falls with the square of the depth: level 0 gives 0.9, level 1 gives 0.6, level 2 gives 0.1, and
// deeper levels stay at 0.1.
double TXMLUrlItem::AutoPriority() const
{
    const int next = Level + 1;
    return std::max(0.1, 1.0 - 0.1 * double(next * next));
}

int TXMLUrlItem::GetLinksCount() const
{
    // A count of 0 falls back to counting the references in the stored links.
    return LinksCount != 0 ? LinksCount : FOutLinks.TotalLinks();
}

QString TXMLUrlItem::DecodedContent() const
{
    if (CachedFile.isEmpty())
        return {};
    QFile file(CachedFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Latin-1 maps each byte to one character, so no byte is lost before decoding; the first 1024
    // bytes decide whether the text is taken as UTF-8.
    return URLDecodeText(QString::fromLatin1(bytes), IsUTF8Text(bytes.left(1024)));
}

void TXMLUrlItem::CopyResults(TPageResult &&r)
{
    Status = r.Status;
    if (r.Loc != Loc) {
        // The old address must be saved before SetLoc overwrites it. Both setters also keep the
        // collection's address index right, which a plain assignment would not.
        SetOriginalURL(Loc);
        SetLoc(r.Loc);
        WasRedirected = true;
    }
    StatusCode = r.StatusCode;
    StatusDesc = r.StatusDesc;
    ErrorCode = r.ErrorCode;
    ErrorDesc = r.ErrorDesc;
    ContentType = r.ContentType;
    Lastmod = r.Lastmod;
    // Kept through the crawl: copies of this thread's own (see OwnCopy).
    if (!r.Title.isEmpty())
        Title = OwnCopy(r.Title);
    // An empty description, like an empty title, leaves the earlier text in place.
    if (!r.Description.isEmpty())
        Description = OwnCopy(r.Description);
    Encoding = r.Encoding;
    Robots = r.Robots;
    Refresh.clear();
    Keywords.clear();
    FramesCount = r.FramesCount;
    H1 = r.H1;
    H2 = r.H2;
    H3 = r.H3;
    ScriptsCount = r.ScriptsCount;
    EmbeddedScripts = r.EmbeddedScripts;
    ExternalScripts = r.ExternalScripts;
    ExternalCSS = r.ExternalCSS;
    SessionIDCount = r.SessionIDCount;
    AncorText = r.AncorText.trimmed();
    Target = r.Target.trimmed();
    DocSize = r.DocSize;
    CachedFile = OwnCopy(r.CachedFile);
    CompressedFileName = r.CompressedFileName;
    CompressedFileSize = r.CompressedFileSize;
    LinksCount = r.LinksCount;
    // Moves the links out of the result and discards any view built on the old ones.
    FOutLinks.Set(std::move(r.OutLinks));
    HREFLangs = r.HREFLangs;
    if (BackLinksChecker) {
        AlexaRank = r.AlexaRank;
        // When the metrics were not fetched, the values of an earlier run stay.
        if (r.MetricsFetched) {
            PageAuthority = r.PageAuthority;
            mozRank = r.mozRank;
            DomainAuthority = r.DomainAuthority;
            SubDomainMozRank = r.SubDomainMozRank;
            seoMOZChecked = r.seoMOZChecked;
        }
        if (r.PageRankFetched)
            PageRank = r.PageRank;
    }
    // SetExtraData frees the validation of an earlier run; a result without one keeps it.
    if (r.Validation)
        SetExtraData(TValidationInfo::FromValue(*r.Validation));
    // Tests whether a count is present, so a count of 0 is stored too.
    if (r.ErrorsCount)
        ErrorsCount = *r.ErrorsCount;
    // Most pages of a site answer with the same few of these.
    if (TValuePool<QString> *pool = TextPool())
        for (QString *text : {&StatusDesc, &ContentType, &Encoding, &Robots})
            pool->Share(*text);
    FAbortFlag.reset(); // the worker is done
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
    // The first record with an address supplies the node for it.
    for (TXMLUrlItem *item : *this)
        if (!nodes.contains(item->Loc))
            nodes.insert(item->Loc, item->LocHandle());
    // A second pass, because a link may point to a record further on, whose address must already
    // be in the map.
    for (TXMLUrlItem *item : *this) {
        item->CompactLinks();
        item->InLinkStore().Edit().ShareURLs(nodes);
        item->OutLinkStore().Edit().ShareURLs(nodes);
    }
}

void TXMLUrlItems::TrimLinks()
{
    for (TXMLUrlItem *item : *this) {
        item->InLinkStore().Trim();
        item->OutLinkStore().Trim();
    }
    // Pruned after the stores are trimmed; off the main thread both pools are null and this is
    // skipped.
    if (auto *pool = LinkRefPool())
        pool->Prune();
    if (TValuePool<QString> *pool = TextPool())
        pool->Prune();
#ifdef __GLIBC__
    // The crawl's transfers are over: hand the room they freed back to the system.
    malloc_trim(0);
#endif
}

} // namespace qvSiteMapTypes
