/*
 * Carries a page record through its runs. Start hands a worker a copy of the settings with the
 * record's id and a generation number; the result comes back to Deliver, which finds the record by
 * that id, drops it when the generation is older, and lets CopyResults take it over. The registry
 * links the two sides, so a worker never needs a pointer to a record that may be deleted. Address
 * changes made through SetAddress refile the record in its collection's index, which the look-ups
 * by address depend on.
 */
#include "qvSiteCheckerTypes.h"

#include "qvHeapTrim.h"
#include "qvSiteMapWorker.h"

#include "app/qvOptions.h"
#include "model/qvClassesTypes.h"
#include "model/qvClassesKeywords.h"
#include "persist/zbProperties.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace qvSiteCheckerTypes {

namespace {

// Records by id, main thread only: a result or an abort notice finds its record here or is
// dropped.
QHash<quint64, TXMLUrlItem *> &Registry()
{
    // Made at first use, so it exists before the first record inserts itself. The constructor adds
    // a record and the destructor takes it out, so a pointer found here belongs to a living
    // record.
    static QHash<quint64, TXMLUrlItem *> registry;
    return registry;
}

quint64 NextRecordId()
{
    // Ids start at 1 and are not reused, so a late result cannot meet a newer record under the
    // same id. The counter has no lock: records have to be made on one thread.
    static quint64 next = 0;
    return ++next;
}

} // namespace

TSiteCheckEngine::TSiteCheckEngine(QObject *parent) : TPageEngine(parent)
{
    SetSlotHoldMs(kSlotHoldMs);
    // Every new record (its check tree, its texts) is new room on the main thread's heap.
    qvSiteMapTypes::GrowHeapInSteps();
}

TSiteCheckEngine *TSiteCheckEngine::Default()
{
    // The application object owns the engine. QPointer turns null when that object deletes it, so
    // a later call makes a new engine instead of returning a dangling pointer.
    static QPointer<TSiteCheckEngine> engine;
    if (!engine) {
        engine = new TSiteCheckEngine(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, engine.data(),
                         &TPageEngine::Shutdown);
    }
    return engine;
}

void TSiteCheckEngine::Deliver(TPageResult result)
{
    // Once the program ends, no page reaches a manager that may be going too.
    if (IsEnding())
        return;
    // The record may have been deleted or started again while the worker ran. A result of run 1
    // that arrives when the record is at generation 2 is dropped.
    TXMLUrlItem *record = TXMLUrlItem::FindById(result.RecordId);
    if (!record || record->Generation() != result.Generation)
        return;
    qvSiteMapTypes::FaultInHeapGrowth();
    const int message = result.Message;
    record->CopyResults(std::move(result));
    emit PageFinished(record->Id(), record->Generation(), message);
}

TXMLUrlItem::TXMLUrlItem(QObject *parent)
    : TCollectionItem(parent), FOptimizationItems(new TsviValueItems(this)),
      FId(NextRecordId())
{
    ValidHTMLExtensions = {QStringLiteral(".htm"), QStringLiteral(".html"), QStringLiteral(".asp"), QStringLiteral(".aspx"),
                           QStringLiteral(".php"), QStringLiteral(".cfm"), QStringLiteral(".stm"), QStringLiteral(".jsp")};
    // FId was set in the initialiser list, so from here until the destructor the record can be
    // found by its id.
    Registry().insert(FId, this);
    Initialize();
}

TXMLUrlItem::~TXMLUrlItem()
{
    Registry().remove(FId);
    // The cast gives null for a record without a collection, and for one whose collection has
    // already been destroyed down to its base class; ~TXMLUrlItems clears itself early for that
    // reason. The first call names the address the record still has, the second names none.
    if (auto *items = qobject_cast<TXMLUrlItems *>(Collection())) {
        items->Refile(this, Loc, QString(), FOriginalURL);
        items->Refile(this, FOriginalURL, QString(), QString());
    }
    if (FAbortFlag)
        FAbortFlag->store(true); // a worker still running has nobody to report to
    delete FExtraData;
}

TXMLUrlItem *TXMLUrlItem::FindById(quint64 id)
{
    return Registry().value(id);
}

void TXMLUrlItem::SetPriority(double value)
{
    // NaN needs its own test because every comparison with it is false, so value > 1 alone would
    // let it through. There is no lower limit: 0 stays 0.
    FPriority = std::isnan(value) || value > 1 ? 1.0 : value;
}

void TXMLUrlItem::SetExtraData(QObject *value)
{
    // Without this test, setting the same object again would delete it and then keep the dangling
    // pointer.
    if (value == FExtraData)
        return;
    delete FExtraData;
    FExtraData = value;
}

const QStringList &TXMLUrlItem::GetAllOptimKeywords()
{
    // FKeywordsSplit tells a list never split from one split for an empty keyword. The returned
    // reference stays valid, but its contents change when a later call finds a new keyword or new
    // delimiters.
    if (!FKeywordsSplit || FSplitKeyword != PrimaryKeyword || FSplitDelimiters != g_WordDelimiters) {
        FAllOptimKeywords.clear();
        SplitKeywords(PrimaryKeyword, FAllOptimKeywords);
        FSplitKeyword = PrimaryKeyword;
        FSplitDelimiters = g_WordDelimiters;
        FKeywordsSplit = true;
    }
    return FAllOptimKeywords;
}

TSiteCheckEngine *TXMLUrlItem::GetEngine() const
{
    // A given engine that has been destroyed counts as none, since QPointer clears itself.
    return FEngine ? FEngine.data() : TSiteCheckEngine::Default();
}

TPageSettings TXMLUrlItem::PageSettings() const
{
    // The worker gets copies, so it can run while the main thread changes or deletes the record. A
    // setting changed after Start takes effect with the next run.
    TPageSettings s;
    s.Loc = Loc;
    s.TargetURL = TargetURL;
    s.ReportLinks = ReportLinks;
    s.CheckExternalLinks = CheckExternalLinks;
    s.ShowExternalLinks = ShowExternalLinks;
    s.IsLinkInternal = IsLinkInternal;
    s.TextToSkip = qvSiteMapTypes::SplitSettingList(TextToSkip);
    s.FolderToSkip = qvSiteMapTypes::SplitSettingList(FolderToSkip);
    s.ValidHTMLExtensions = ValidHTMLExtensions;
    s.DefaultPageName = DefaultPageName;
    // Empty parts are kept: "sid;" gives "sid" and an empty string, and an empty SessionID gives a
    // list of one empty string.
    s.SessionIDs = SessionID.split(u';');
    s.ScanSubDomains = ScanSubDomains;
    s.OnPageTexts = true;
    s.WordDelimiters = g_WordDelimiters;
    s.MaxPageBytes = MaxPageBytes();
    return s;
}

void TXMLUrlItem::Start()
{
    TSiteCheckEngine *engine = GetEngine();
    Status = tsActive;
    ++FGeneration; // a result of an earlier run is no longer this record's
    if (FAbortFlag)
        FAbortFlag->store(true);
    // Each run gets a flag of its own. The earlier worker still shares the old one, and setting
    // that back to false would undo its abort.
    FAbortFlag = std::make_shared<std::atomic<bool>>(false);
    engine->Submit(std::make_unique<qvSiteMapTypes::THTTPThread>(PageSettings(), FId, FGeneration, FAbortFlag,
                                                                 engine->EndingFlag()));
}

void TXMLUrlItem::Stop()
{
    // The generation stays as it is, so a result the worker still delivers is accepted, and
    // CopyResults then replaces tsAborted with the status it brings.
    Status = tsAborted;
    if (FAbortFlag)
        FAbortFlag->store(true);
}

void TXMLUrlItem::Abort()
{
    Status = tsAborted;
    // Posted: it reaches the manager after the walk that aborts; a record freed by then is
    // nobody's any more.
    const quint64 id = FId;
    // Taken at the moment of the abort: if the record is started again before the notice arrives,
    // the manager sees an older number and ignores it.
    const quint32 generation = FGeneration;
    QPointer<TSiteCheckEngine> engine = GetEngine();
    QMetaObject::invokeMethod(
        engine.data(),
        [engine, id, generation] {
            if (engine && !engine->IsEnding())
                emit engine->PageFinished(id, generation, qvSiteMapTypes::pmPageAborted);
        },
        Qt::QueuedConnection);
}

void TXMLUrlItem::CopyResults(TPageResult &&r)
{
    Status = r.Status;
    // A different address means a redirection. The original has to be saved before SetLoc
    // overwrites it: a record at /a whose result says /b ends with FOriginalURL /a and Loc /b, and
    // is found by either.
    if (r.Loc != Loc) {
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
    Title = r.Title;
    Description = r.Description;
    Encoding = r.Encoding;
    Robots = r.Robots;
    qvSiteMapTypes::TOnPageTexts &t = r.Texts;
    Refresh = t.Refresh;
    Keywords = t.Keywords;
    // The page's own keywords fill an empty list but never replace one already there, so a recheck
    // keeps it. Empty parts are dropped: "red,,blue" gives red and blue.
    if (OptimKeywords.isEmpty()) {
        for (const QString &word : t.Keywords.split(u','))
            if (QString keyword = TrimmedASCIIWhiteSpace(word); !keyword.isEmpty())
                OptimKeywords.append(keyword);
    }
    if (PrimaryKeyword.isEmpty() && !OptimKeywords.isEmpty())
        PrimaryKeyword = OptimKeywords.first();
    FramesCount = r.FramesCount;
    H1 = r.H1;
    H2 = r.H2;
    H3 = r.H3;
    ScriptsCount = r.ScriptsCount;
    EmbeddedScripts = r.EmbeddedScripts;
    EmbeddedCSSs = t.EmbeddedCSSs;
    ExternalScripts = r.ExternalScripts;
    ExternalCSS = r.ExternalCSS;
    SessionIDCount = r.SessionIDCount;
    AncorText = r.AncorText;
    DocSize = r.DocSize;
    DuplicatedTitle = t.DuplicatedTitle;
    CachedFile = r.CachedFile;
    Body = t.Body;
    // Must follow the assignment of Body: both copies then share one text buffer, which is how
    // BodyFacts recognises an unchanged body.
    FBodyFacts = TBodyFacts{Body, t.BodyDelimiters, t.BodyWords, std::move(t.NormalizedBody)};
    FOutLinks.Set(std::move(r.OutLinks));
    DuplicatedMeta = t.DuplicatedMeta;
    Comments = t.Comments;
    Links = t.Links;
    Alts = t.Alts;
    HNs = t.HNs;
    H1s = t.H1s;
    Bolds = t.Bolds;
    NoFollowCount = 0;
    // Capped in 64 bits before the cast: an area of 3000000000 becomes 2147483647 instead of a
    // negative number.
    ImagesArea = int(qMin<qint64>(t.ImagesArea, std::numeric_limits<int>::max()));
    NoFrames = t.NoFrames;
}

const TBodyFacts *TXMLUrlItem::BodyFacts(const std::bitset<256> &delimiters) const
{
    // The same buffer and length prove the same text without comparing characters. FBodyFacts
    // holds a reference to that buffer, so it cannot be freed and reused for another text, and an
    // edit of Body moves Body to a new one. An equal text in a different buffer counts as changed.
    if (!FBodyFacts || FBodyFacts->Delimiters != delimiters || FBodyFacts->Body.constData() != Body.constData() ||
        FBodyFacts->Body.size() != Body.size())
        return nullptr;
    return &*FBodyFacts;
}

const QList<TPageCheck> &PageChecks()
{
    // Flattened once, with groups counted from 1: check 1793 gets group 1, 1816 group 2 and 1846
    // group 5. Initialize gives the tree this same order.
    static const QList<TPageCheck> checks = [] {
        const QList<QList<int>> groups = {
            {1793, 1856, 1857, 1858, 1859, 1860},
            {1816, 1829},
            {1794, 1831, 1861, 1862, 1832, 1863},
            {1814, 1817, 1824, 1826, 1827, 1798, 1813, 1833, 1840, 1801},
            {1846, 1847, 1808, 1809, 1796, 1799, 1800, 1843, 1864, 1865, 1872, 1873, 1874, 1875},
        };
        QList<TPageCheck> list;
        for (int g = 0; g < groups.size(); ++g)
            for (int id : groups[g])
                list.append({id, g + 1});
        return list;
    }();
    return checks;
}

void TXMLUrlItem::Initialize()
{
    TsviValueItems *top = FOptimizationItems;
    if (top->IsEmpty()) {
        // A new record: the tree in its shape at once, without the searches that mend a
        // loaded one (every new address of a crawl makes one).
        TsviValueItem *group = top->Add();
        group->SetID(kPageChecksGroupID);
        group->XMLItem = this;
        group->Found = true;
        TsviValueItems *checks = group->GetSubItems();
        for (const TPageCheck &wanted : PageChecks()) {
            TsviValueItem *check = checks->Add();
            check->SetID(wanted.ID);
            check->XMLItem = this;
            check->Found = true;
            check->SetGroupIndex(wanted.GroupIndex);
        }
        return;
    }
    // A loaded tree is mended by marking: the flags are cleared, each wanted item is found, made
    // or moved and then flagged, and what stays unflagged is deleted at the end.
    for (TsviValueItem *item : *top) {
        item->Found = false;
        for (TsviValueItem *sub : *item->GetSubItems())
            sub->Found = false;
    }
    TsviValueItem *group = top->FindByID(kPageChecksGroupID);
    if (!group) {
        group = top->Add();
        group->SetID(kPageChecksGroupID);
    }
    group->XMLItem = this;
    group->Found = true;
    TsviValueItems *checks = group->GetSubItems();
    int position = 0;
    for (const TPageCheck &wanted : PageChecks()) {
        TsviValueItem *check = top->FindByID(wanted.ID);
        // The group cannot become a child of itself, so a search that returns it counts as nothing
        // found.
        if (check == group)
            check = nullptr;
        if (!check) {
            check = checks->Add();
            check->SetID(wanted.ID);
        } else if (check->Collection() != checks) {
            // Loaded under the wrong parent: moved with its values.
            TsviValueItem *moved = checks->Add();
            // The values are copied before the old item is deleted, and check must point to the
            // new one from then on.
            zb::AssignProperties(*check, *moved);
            check->Collection()->Delete(check->Index());
            check = moved;
        }
        check->XMLItem = this;
        check->Found = true;
        check->SetGroupIndex(wanted.GroupIndex);
        // The places before position are already settled, so unwanted items and second copies of
        // an id drift to the end, where the sweep below deletes them.
        if (position < checks->Count())
            checks->Move(check->Index(), position);
        ++position;
    }
    // Both walks run backwards, so a deletion does not shift the indexes still to be visited.
    for (int g = top->Count() - 1; g >= 0; --g) {
        TsviValueItem *item = top->GetItem(g);
        TsviValueItems *subs = item->GetSubItems();
        for (int c = subs->Count() - 1; c >= 0; --c)
            if (!subs->GetItem(c)->Found)
                subs->Delete(c);
        if (!item->Found)
            top->Delete(g);
    }
}

void TXMLUrlItem::UpdateRating()
{
    const int count = FOptimizationItems->Count();
    if (count == 0) {
        Rating = 0;
        return;
    }
    double sum = 0;
    for (TsviValueItem *item : *FOptimizationItems)
        sum += item->GetValue();
    // Values 80 and 85 average 82.5 and give 82; 81 and 86 average 83.5 and give 84. After
    // Initialize the group of page checks is the sole top-level item, so its value alone decides.
    Rating = RoundHalfEven(sum / count);
}

void TXMLUrlItem::SetAddress(QString TXMLUrlItem::*field, const QString &value)
{
    QString &address = this->*field;
    if (value == address)
        return;
    // Done while the field still holds the old value, because the index needs the old address to
    // take the record out. The address that stays unchanged goes along as the last argument.
    if (auto *items = qobject_cast<TXMLUrlItems *>(Collection()))
        items->Refile(this, address, value, field == &TXMLUrlItem::Loc ? FOriginalURL : Loc);
    address = value;
}

QString TXMLUrlItem::ShownTitle() const
{
    return ShownPageTitle(Title);
}

void TXMLUrlItem::SetLoc(const QString &value)
{
    SetAddress(&TXMLUrlItem::Loc, value);
}

void TXMLUrlItem::SetOriginalURL(const QString &value)
{
    SetAddress(&TXMLUrlItem::FOriginalURL, value);
}

TXMLUrlItems::~TXMLUrlItems()
{
    // The records unfile themselves while this part of the collection still exists.
    Clear();
}

void TXMLUrlItems::Refile(TXMLUrlItem *item, const QString &from, const QString &to, const QString &other)
{
    FIndex.Refile(item, from, to, other);
}

int TXMLUrlItems::IndexOfURL(const QString &url) const
{
    const TXMLUrlItem *item = FindItemByURL(url);
    return item ? PositionOf(item) : -1;
}

TXMLUrlItem *TXMLUrlItems::FindItemByURL(const QString &url) const
{
    using qvSiteMapTypes::SameAddress;
    // Worked out once here, since the matcher runs for each candidate.
    const QString compared = qvSiteMapTypes::ComparedAddress(url);
    const auto same = [](const QString &a, const QString &b) { return ::SameTextAscii(a, b); };
    const auto matches = [&](const TXMLUrlItem *item) {
        return SameAddress(item->Loc, url, compared, same) || SameAddress(item->FOriginalURL, url, compared, same);
    };
    if (url.isEmpty()) {
        for (TXMLUrlItem *item : *this)
            if (matches(item))
                return item;
        return nullptr;
    }
    // Different addresses can share a hash, so matches checks the real ones; the positions let the
    // earliest record in the collection win.
    return FIndex.First(url, matches, [this](const TXMLUrlItem *item) { return PositionOf(item); });
}

int TXMLUrlItems::PositionOf(const TXMLUrlItem *item) const
{
    // The hint lives in the record as a mutable field, so even a look-up through a const pointer
    // can correct it.
    return qvSiteMapTypes::PositionByHint(*this, item,
                                          [](const TXMLUrlItem *record) -> int & { return record->FPosition; });
}

} // namespace qvSiteCheckerTypes
