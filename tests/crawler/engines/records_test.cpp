// Page records: sitemap words, priorities, link counts, the stored form and the compact links.

#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "engines/qvSiteMapTypes.h"

#include "persist/zbClasses.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <thread>

using namespace qvSiteMapTypes;

namespace {

// The smallest document that stores a crawl, as the crawl tools keep one in a file.
class TCrawlFile : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(qvSiteMapTypes::TXMLUrlItems *XMLUrlItems READ GetXMLUrlItems)
public:
    TCrawlFile() : FItems(new TXMLUrlItems(this)) {}
    TXMLUrlItems *GetXMLUrlItems() const { return FItems; }

private:
    TXMLUrlItems *FItems;
};

QByteArray Save(TCrawlFile &file)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    file.SaveToStream(buffer);
    return buffer.data();
}

void Load(TCrawlFile &file, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    file.LoadFromStream(buffer);
}

void AddLink(TXMLUrlItem *record, const QString &url, int refs)
{
    TLinkItem *item = record->GetOutLinks()->ForceAdd(url);
    for (int i = 0; i < refs; ++i) {
        TLinkRef *ref = item->GetLinkRefs()->Add();
        ref->SetTag(QStringLiteral("A"));
        ref->SetAncor(QStringLiteral("anchor %1").arg(i));
    }
}

} // namespace

// Catches a change frequency word that does not survive the sitemap round trip.
TEST(SiteMapRecords, ChangeFrequencyWords)
{
    EXPECT_EQ(StrToChangeFreq(QStringLiteral("WEEKLY")), cfWeekly);
    EXPECT_EQ(StrToChangeFreq(QString()), cfNone);
    EXPECT_EQ(StrToChangeFreq(QStringLiteral("fortnightly")), cfAlways);
    EXPECT_EQ(ChangeFreqToStr(cfNone), QString());
    for (int f = cfAlways; f <= cfNever; ++f)
        EXPECT_EQ(StrToChangeFreq(ChangeFreqToStr(TChangeFrequency(f))), TChangeFrequency(f)) << f;
}

// Catches a priority that is not clamped or not squared in whole numbers.
TEST(SiteMapRecords, AutoPriorityFallsWithTheLevel)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    const std::pair<int, double> cases[] = {{0, 0.9}, {1, 0.6}, {2, 0.1}, {3, 0.1}};
    for (auto [level, priority] : cases) {
        record->Level = level;
        EXPECT_DOUBLE_EQ(record->AutoPriority(), priority) << "level " << level;
    }
}

// Catches a link count that ignores the references when the worker's count is missing.
TEST(SiteMapRecords, LinksCountFallsBackToTheReferences)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    AddLink(record, QStringLiteral("http://a.test/one.html"), 2);
    AddLink(record, QStringLiteral("http://a.test/two.html"), 1);
    record->CompactLinks();
    EXPECT_EQ(record->GetLinksCount(), 3);
    record->LinksCount = 7;
    EXPECT_EQ(record->GetLinksCount(), 7);
}

// Catches stored values that read back changed: a priority or rank of 0 must stay 0, the
// links must keep their references, and a loaded record has no cached page to show.
TEST(SiteMapRecords, SaveAndLoadKeepEveryValue)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><title>x</title></html>");
    }
    TCrawlFile saved;
    TXMLUrlItem *record = saved.GetXMLUrlItems()->Add();
    record->SetLoc(QStringLiteral("http://a.test/"));
    record->Priority = 0;
    record->PageRank = 0;
    record->Changefreq = cfWeekly;
    record->Status = tsSkipNOINDEX;
    record->DocSize = 5000000000LL;
    record->SetHREFLangs({QStringLiteral("http://a.test/de/=de")});
    record->SetCachedFile(page);
    AddLink(record, QStringLiteral("http://a.test/one.html"), 2);
    EXPECT_FALSE(record->DecodedContent().isEmpty());
    TXMLUrlItem *plain = saved.GetXMLUrlItems()->Add();
    plain->SetLoc(QStringLiteral("http://a.test/b.html"));

    TCrawlFile loaded;
    Load(loaded, Save(saved));
    ASSERT_EQ(loaded.GetXMLUrlItems()->Count(), 2);
    TXMLUrlItem *back = loaded.GetXMLUrlItems()->GetItem(0);
    loaded.GetXMLUrlItems()->CompactLinks();
    EXPECT_EQ(back->Loc, record->Loc);
    EXPECT_EQ(back->Priority, 0.0);
    EXPECT_EQ(back->PageRank, 0.0);
    EXPECT_EQ(back->Changefreq, cfWeekly);
    EXPECT_EQ(back->Status, tsSkipNOINDEX);
    EXPECT_EQ(back->DocSize, 5000000000LL);
    EXPECT_EQ(back->GetHREFLangs(), record->GetHREFLangs());
    EXPECT_EQ(back->GetLinksCount(), 2);
    EXPECT_EQ(back->GetOutLinks()->GetItem(0)->GetLinkRefs()->GetItem(1)->GetAncor(), QStringLiteral("anchor 1"));
    EXPECT_TRUE(back->DecodedContent().isEmpty());
    // Values equal to the constructor's read back as they were.
    TXMLUrlItem *plainBack = loaded.GetXMLUrlItems()->GetItem(1);
    EXPECT_EQ(plainBack->Priority, 0.5);
    EXPECT_EQ(plainBack->PageRank, 1.0);
}

// Catches compact links that lose the embedded mark, the owner's reference or the order.
TEST(SiteMapRecords, CompactLinksKeepWhatTheCollectionShows)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    TLinkList list;
    list.SetLinkEmbedded(list.ForceAdd(QStringLiteral("http://a.test/b.png")), true);
    list.AddRef(list.ForceAdd(QStringLiteral("http://a.test/c.html")), {QStringLiteral("A"), QStringLiteral("c"), {}});
    list.SetData(list.ForceAdd(QStringLiteral("HTTP://A.TEST/B.PNG")), record);
    record->OutLinkStore().Set(std::move(list));
    ASSERT_EQ(record->GetOutLinks()->Count(), 2);
    EXPECT_TRUE(record->GetOutLinks()->GetItem(0)->GetIsLinkEmbedded());
    EXPECT_EQ(record->GetOutLinks()->GetItem(0)->GetData(), record);
    EXPECT_EQ(record->GetOutLinks()->GetItem(1)->GetURL(), QStringLiteral("http://a.test/c.html"));
    record->CompactLinks();
    EXPECT_EQ(record->GetOutLinks()->FindByURL(QStringLiteral("http://a.test/c.html"))->GetLinkRefs()->Count(), 1);

    // A stored list still finds its entries when one is added to again.
    TLinkList stored = record->OutLinkStore().List();
    stored.ReleaseIndex();
    stored.AddRef(stored.ForceAdd(QStringLiteral("HTTP://A.TEST/C.HTML")), {QStringLiteral("AREA"), {}, {}});
    EXPECT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.TotalLinks(), 2);
}

// Catches a shared address node that goes stale or dangles: a record's node follows Loc however
// it is written, a link keeps its text after the record is gone, and a link takes another
// node only for the very same text.
TEST(SiteMapRecords, AddressNodeFollowsLocAndOutlivesItsRecord)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    record->SetLoc(QStringLiteral("http://a.test/a.html"));
    const TLinkURL first = record->LocHandle();
    EXPECT_TRUE(first.SameNode(record->LocHandle()));
    EXPECT_EQ(first.Text().constData(), record->Loc.constData());
    record->Loc = QStringLiteral("http://a.test/b.html");
    EXPECT_EQ(record->LocHandle().Text(), QStringLiteral("http://a.test/b.html"));
    record->SetLoc(QStringLiteral("http://a.test/c.html"));
    EXPECT_EQ(record->LocHandle().Text(), QStringLiteral("http://a.test/c.html"));
    EXPECT_EQ(first.Text(), QStringLiteral("http://a.test/a.html"));

    TLinkList list;
    const int c = list.ForceAdd(record->LocHandle());
    EXPECT_EQ(list.ForceAdd(QStringLiteral("HTTP://A.TEST/C.HTML")), c);
    items.Delete(0);
    EXPECT_EQ(list.URL(c), QStringLiteral("http://a.test/c.html"));

    const int d = list.ForceAdd(QStringLiteral("http://a.test/d.html"));
    const TLinkURL caseVariant(QStringLiteral("http://a.test/D.html")), same(QStringLiteral("http://a.test/d.html"));
    list.ShareURL(d, caseVariant);
    EXPECT_EQ(list.URL(d), QStringLiteral("http://a.test/d.html"));
    list.ShareURL(d, same);
    EXPECT_TRUE(list.URLHandle(d).SameNode(same));
}

// Catches in-link data that outlives the record it names or goes with the wrong node: data
// naming the owner of the link's address node follows that record (and is gone with it, also
// after the record moved to another address), any other data is kept as given, and a node
// shared later keeps the data.
TEST(SiteMapRecords, InLinkDataFollowsTheRecordItComesFrom)
{
    TXMLUrlItems items;
    TXMLUrlItem *from = items.Add();
    from->SetLoc(QStringLiteral("http://a.test/from.html"));
    TXMLUrlItem *other = items.Add();
    other->SetLoc(QStringLiteral("http://a.test/other.html"));
    TLinkList in;
    const int fromLink = in.ForceAdd(from->LocHandle());
    in.SetData(fromLink, from);
    const int given = in.ForceAdd(QStringLiteral("http://a.test/given.html"));
    in.SetData(given, &in);
    const int otherLink = in.ForceAdd(QStringLiteral("http://a.test/other.html"));
    in.SetData(otherLink, other);
    in.ShareURL(otherLink, other->LocHandle());
    EXPECT_EQ(in.Data(fromLink), from);
    EXPECT_EQ(in.Data(given), &in);
    EXPECT_EQ(in.Data(otherLink), other);
    EXPECT_EQ(in.At(otherLink).Data, other);

    from->SetLoc(QStringLiteral("http://a.test/moved.html"));
    EXPECT_EQ(in.Data(fromLink), from);
    EXPECT_EQ(in.URL(fromLink), QStringLiteral("http://a.test/from.html"));
    items.Delete(from->Index());
    EXPECT_EQ(in.Data(fromLink), nullptr);
    EXPECT_EQ(in.URL(fromLink), QStringLiteral("http://a.test/from.html"));
    in.SetData(otherLink, nullptr);
    EXPECT_EQ(in.Data(otherLink), nullptr);
    EXPECT_EQ(in.Data(given), &in);
}

// Catches packed reference lists that mix up the links sharing them: the embedded mark stays
// each link's own, and a change to one link, or to a copy of the list, copies the references.
TEST(SiteMapRecords, LinksSharingReferencesKeepTheirOwnMarks)
{
    TLinkList list;
    const int image = list.ForceAdd(QStringLiteral("http://a.test/a.png"));
    const int page = list.ForceAdd(QStringLiteral("http://a.test/b.html"));
    list.AddRef(image, {QStringLiteral("IMG"), {}, {}});
    list.SetLinkEmbedded(image, true);
    list.SetRefs(page, list.Refs(image));
    EXPECT_FALSE(list.IsLinkEmbedded(page));
    EXPECT_TRUE(list.Refs(page).SameBlock(list.Refs(image)));

    list.AddRef(page, {QStringLiteral("A"), QStringLiteral("b"), {}});
    list.SetLinkEmbedded(page, true);
    list.SetLinkEmbedded(image, false);
    EXPECT_EQ(list.Refs(image).Items().size(), 1);
    EXPECT_EQ(list.At(page).Refs.size(), 2);
    EXPECT_TRUE(list.At(page).IsLinkEmbedded);
    EXPECT_FALSE(list.At(image).IsLinkEmbedded);
    EXPECT_EQ(list.TotalLinks(), 3);

    TLinkList copy = list;
    copy.AddRef(image, {QStringLiteral("IMG"), QStringLiteral("again"), {}});
    copy.SetLinkEmbedded(page, false);
    EXPECT_EQ(list.Refs(image).Items().size(), 1);
    EXPECT_TRUE(list.IsLinkEmbedded(page));
}

// Catches a packed reference list that changes a text: every text reads back as stored
// (non-Latin letters, a surrogate pair, empty and long texts, a list grown reference by
// reference), the same bytes split differently between the texts are another list, and equal
// lists are equal and hash alike for the pool.
TEST(SiteMapRecords, ReferenceListsReadBackWhatWasStored)
{
    const QString longText(1024, QChar(0x00E9));
    const QList<QList<TLinkRefValue>> cases = {
        {{QStringLiteral("A"), QStringLiteral("Garden tools"), QString()}},
        {{QStringLiteral("A"), QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C \U0001F600"), QStringLiteral("nofollow")}},
        {{QString(), QString(), QString()}, {QStringLiteral("IMG"), QString(), QString()}},
        {{QStringLiteral("A"), longText, QStringLiteral("ugc sponsored")}},
    };
    for (const QList<TLinkRefValue> &refs : cases) {
        const TSharedRefs packed(refs);
        EXPECT_EQ(packed.Items(), refs);
        EXPECT_EQ(packed.Count(), refs.size());
        TSharedRefs own = packed;
        own.MakeOwn();
        EXPECT_EQ(own.Items(), refs);
    }

    TLinkList list;
    const int link = list.ForceAdd(QStringLiteral("http://a.test/x.html"));
    QList<TLinkRefValue> grown;
    for (int i = 0; i < 300; ++i) {
        grown.append({QStringLiteral("A"), QStringLiteral("anchor %1").arg(i), QString()});
        list.AddRef(link, grown.last());
    }
    EXPECT_EQ(list.At(link).Refs, grown);
    EXPECT_EQ(list.TotalLinks(), 300);

    const TSharedRefs split1({{QStringLiteral("ab"), QString(), QString()}});
    const TSharedRefs split2({{QStringLiteral("a"), QStringLiteral("b"), QString()}});
    EXPECT_FALSE(split1 == split2);
    const TSharedRefs again({{QStringLiteral("a"), QStringLiteral("b"), QString()}});
    EXPECT_TRUE(split2 == again);
    EXPECT_FALSE(split2.SameBlock(again));
    EXPECT_EQ(qHash(split2, 7), qHash(again, 7));
    EXPECT_TRUE(TSharedRefs() == TSharedRefs(QList<TLinkRefValue>()));
    EXPECT_FALSE(TSharedRefs() == again);
}

// Catches titles and descriptions that change on their way through the record's compact form:
// non-Latin and surrogate-pair texts, lengths around the one-byte length limit, a copy, the
// published property and the stored file must all give back the text that went in.
TEST(SiteMapRecords, TitlesAndDescriptionsReadBackWhatWasStored)
{
    const QStringList texts = {QString(),
                               QStringLiteral("Garden tools and solar panels for the weekend"),
                               QStringLiteral("Gr\u00FC\u00DFe aus \u65E5\u672C \U0001F600"),
                               QString(254, u'a'),
                               QString(255, u'b'),
                               QString(127, QChar(0x00E9)) + u'x', // 255 bytes, 128 characters
                               QString(100000, QChar(0x65E5))};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(20).toStdString() + " / " + std::to_string(text.size()));
        TCrawlFile saved;
        TXMLUrlItem *record = saved.GetXMLUrlItems()->Add();
        record->SetLoc(QStringLiteral("http://a.test/"));
        record->Title = text;
        record->Description = text + u'.';
        EXPECT_EQ(QString(record->Title), text);
        EXPECT_EQ(record->Title.isEmpty(), text.isEmpty());
        EXPECT_EQ(record->Description.toString(), text + u'.');
        EXPECT_EQ(record->property("Title").toString(), text);

        TUtf8Text copy = record->Title;
        EXPECT_TRUE(copy == record->Title);
        EXPECT_EQ(copy.Block() == record->Title.Block(), text.isEmpty()); // a copy of its own
        TUtf8Text moved = std::move(copy);
        EXPECT_EQ(moved.toString(), text);

        TCrawlFile loaded;
        Load(loaded, Save(saved));
        ASSERT_EQ(loaded.GetXMLUrlItems()->Count(), 1);
        const TXMLUrlItem *back = loaded.GetXMLUrlItems()->GetItem(0);
        EXPECT_EQ(back->Title.toString(), text);
        EXPECT_EQ(back->Description.toString(), text + u'.');
        TXMLUrlItem assigned;
        assigned.Assign(*back);
        EXPECT_EQ(assigned.Title.toString(), text);
    }
    TXMLUrlItem record;
    record.Title = QStringLiteral("Old title");
    record.Title = QString();
    EXPECT_TRUE(record.Title.isEmpty());
    EXPECT_FALSE(record.Title.Block());
}

// The header texts are kept once for all records holding the same value: a record given a
// new value, a copy changed afterwards and a crawl read back from its file must each read
// their own texts, and the kept copies must go with their last holder.
TEST(SiteMapRecords, HeaderTextsSharedYetOwnPerRecord)
{
    const int poolBefore = TPooledText::PoolSize();
    {
        struct TCase {
            QString contentType, encoding, statusDesc, robots;
        };
        const QList<TCase> cases = {
            {QStringLiteral("text/html"), QStringLiteral("utf-8"), QStringLiteral("OK"), QString()},
            {QStringLiteral("text/html"), QStringLiteral("utf-8"), QStringLiteral("OK"), QStringLiteral("noindex")},
            {QStringLiteral("TEXT/HTML"), QString(), QStringLiteral("Not Found"), QStringLiteral("noindex")},
            {QString(), QStringLiteral("Gr\u00FC\u00DFe \U0001F600"), QString(), QString(300, u'r')},
        };
        TCrawlFile saved;
        for (const TCase &c : cases) {
            TXMLUrlItem *record = saved.GetXMLUrlItems()->Add();
            record->SetLoc(QStringLiteral("http://a.test/%1").arg(saved.GetXMLUrlItems()->Count()));
            record->ContentType = c.contentType;
            record->setProperty("Encoding", c.encoding);
            record->StatusDesc = c.statusDesc;
            record->Robots = c.robots;
        }
        TXMLUrlItems &records = *saved.GetXMLUrlItems();
        auto check = [&](const TXMLUrlItems &items) {
            ASSERT_EQ(items.Count(), cases.size());
            for (int i = 0; i < cases.size(); ++i) {
                SCOPED_TRACE(i);
                const TXMLUrlItem *r = items.GetItem(i);
                EXPECT_EQ(r->ContentType, cases[i].contentType);
                EXPECT_EQ(r->property("Encoding").toString(), cases[i].encoding);
                EXPECT_EQ(r->StatusDesc.Text(), cases[i].statusDesc);
                EXPECT_EQ(QString(r->Robots), cases[i].robots);
                EXPECT_EQ(r->Robots.isEmpty(), cases[i].robots.isEmpty());
            }
        };
        check(records);
        // Equal values share one copy; "text/html" and "TEXT/HTML" stay apart.
        EXPECT_EQ(records.GetItem(0)->ContentType->constData(), records.GetItem(1)->ContentType->constData());
        EXPECT_NE(records.GetItem(1)->ContentType->constData(), records.GetItem(2)->ContentType->constData());

        // A copy changed afterwards leaves its source alone, and the other way round.
        TXMLUrlItem copy;
        copy.Assign(*records.GetItem(1));
        EXPECT_EQ(copy.Robots, QStringLiteral("noindex"));
        copy.Robots = QStringLiteral("nofollow");
        copy.StatusDesc = QString();
        records.GetItem(2)->Robots = QStringLiteral("none");
        EXPECT_EQ(records.GetItem(1)->Robots, QStringLiteral("noindex"));
        EXPECT_EQ(records.GetItem(1)->StatusDesc, QStringLiteral("OK"));
        EXPECT_EQ(copy.Robots, QStringLiteral("nofollow"));
        EXPECT_TRUE(copy.StatusDesc.isEmpty());
        records.GetItem(2)->Robots = cases[2].robots;

        // The file round trip reads the same texts, and equal ones share again.
        const QByteArray bytes = Save(saved);
        TCrawlFile loaded;
        Load(loaded, bytes);
        check(*loaded.GetXMLUrlItems());
        EXPECT_EQ(loaded.GetXMLUrlItems()->GetItem(1)->Robots->constData(), records.GetItem(2)->Robots->constData());
        EXPECT_EQ(Save(loaded), bytes);
    }
    EXPECT_EQ(TPooledText::PoolSize(), poolBefore);
}

// Catches a link list that answers differently once it is long enough to be indexed: a
// case-different address must find the same entry at every length, also after the index goes.
TEST(SiteMapRecords, LinkListFindsAlikeShortAndLong)
{
    for (const int length : {1, 23, 24, 25, 60}) {
        TLinkList list;
        for (int i = 0; i < length; ++i)
            list.SetData(list.ForceAdd(QStringLiteral("http://a.test/P%1-\u00C4.html").arg(i)), &list);
        for (const bool released : {false, true}) {
            if (released)
                list.ReleaseIndex();
            const QString last = QStringLiteral("HTTP://A.TEST/p%1-\u00E4.HTML").arg(length - 1);
            EXPECT_EQ(list.Find(last), length - 1) << length;
            EXPECT_EQ(list.ForceAdd(last), length - 1) << length;
            EXPECT_EQ(list.Find(QStringLiteral("http://a.test/other.html")), -1) << length;
            EXPECT_EQ(list.Count(), length);
        }
        EXPECT_EQ(list.ForceAdd(QStringLiteral("http://a.test/new.html")), length);
        EXPECT_EQ(list.Find(QStringLiteral("HTTP://a.test/NEW.html")), length) << length;
    }
}

// Catches a link list whose entries, look-up index or data are lost or shared when it grows,
// is copied, moved into a record or fitted: a copy changed leaves the original alone, and
// every list finds and reads what it holds.
TEST(SiteMapRecords, LinkListCopiesAndGrowthKeepEveryEntry)
{
    const auto url = [](int i) { return QStringLiteral("http://a.test/%1.html").arg(i); };
    int owner = 0;
    TLinkList list;
    for (int i = 0; i < 1000; ++i) {
        const int at = list.ForceAdd(url(i));
        list.AddRef(at, {QStringLiteral("A"), QString::number(i), {}});
        if (i % 7 == 0)
            list.SetData(at, &owner);
    }
    TLinkList copy = list;
    copy.SetData(copy.ForceAdd(url(0)), nullptr);
    copy.AddRef(copy.ForceAdd(url(1)), {QStringLiteral("IMG"), {}, {}});
    EXPECT_EQ(copy.ForceAdd(url(1000)), 1000);
    EXPECT_EQ(list.Count(), 1000);
    EXPECT_EQ(list.Find(url(1000)), -1);
    EXPECT_EQ(list.Data(0), &owner);
    EXPECT_EQ(copy.Data(0), nullptr);
    EXPECT_EQ(copy.Data(7), &owner);
    EXPECT_EQ(list.Refs(1).Count(), 1);
    EXPECT_EQ(copy.Refs(1).Count(), 2);

    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    record->OutLinkStore().Set(std::move(list));
    const TLinkList &stored = record->OutLinkStore().List();
    ASSERT_EQ(stored.Count(), 1000);
    for (const int i : {0, 1, 7, 500, 999}) {
        EXPECT_EQ(stored.URL(i), url(i));
        EXPECT_EQ(stored.At(i).Refs, QList<TLinkRefValue>({{QStringLiteral("A"), QString::number(i), {}}}));
        EXPECT_EQ(stored.Data(i), i % 7 == 0 ? &owner : nullptr) << i;
    }
    EXPECT_EQ(record->OutLinkStore().Edit().Find(url(999).toUpper()), 999);
    EXPECT_EQ(record->GetOutLinks()->Count(), 1000);
    record->OutLinkStore().Clear();
    EXPECT_EQ(record->OutLinkStore().Count(), 0);

    // A short list settles in the block store; edited and grown again it keeps every entry.
    TLinkList small;
    for (int i = 0; i < 10; ++i)
        small.AddRef(small.ForceAdd(url(i)), {QStringLiteral("A"), QString::number(i), {}});
    record->OutLinkStore().Set(std::move(small));
    record->OutLinkStore().Pack();
    TLinkList &grown = record->OutLinkStore().Edit();
    for (int i = 10; i < 40; ++i)
        grown.AddRef(grown.ForceAdd(url(i)), {QStringLiteral("A"), QString::number(i), {}});
    const TLinkList &back = record->OutLinkStore().List();
    ASSERT_EQ(back.Count(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(back.At(i).Refs, QList<TLinkRefValue>({{QStringLiteral("A"), QString::number(i), {}}})) << i;
    EXPECT_EQ(record->OutLinkStore().Edit().Find(url(3)), 3);
}

// Catches in-links kept as store names that lose or mix up what an entry holds: a list of
// records' address nodes and pooled references is packed and reads back every address, reference,
// mark and record, also as a copy, once settled, after a record is gone and after an entry the
// store cannot name (an address of no record, a reference list grown on the heap) unpacked it.
TEST(SiteMapRecords, PackedInLinksKeepEveryEntry)
{
    const auto url = [](int i) { return QStringLiteral("http://a.test/%1.html").arg(i); };
    const auto refsOf = [](int i) {
        TSharedRefs refs(QList<TLinkRefValue>{{QStringLiteral("A"), QStringLiteral("anchor %1").arg(i), {}}});
        LinkRefPool()->Share(refs);
        return refs;
    };
    TXMLUrlItems items;
    QList<TXMLUrlItem *> records;
    TLinkList in;
    for (int i = 0; i < 40; ++i) {
        TXMLUrlItem *record = items.Add();
        record->SetLoc(url(i));
        records.append(record);
        const int at = in.ForceAdd(record->LocHandle());
        ASSERT_EQ(at, i);
        in.SetRefs(at, refsOf(i));
        in.SetData(at, record);
        in.SetLinkEmbedded(at, i % 3 == 0);
    }
    const auto expectEntries = [&](const TLinkList &list, int count, const char *when) {
        ASSERT_GE(list.Count(), count) << when;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(list.URL(i), url(i)) << when << i;
            EXPECT_EQ(list.At(i).Refs, refsOf(i).Items()) << when << i;
            EXPECT_EQ(list.IsLinkEmbedded(i), i % 3 == 0) << when << i;
            EXPECT_EQ(list.Data(i), records[i]) << when << i;
        }
    };
    EXPECT_TRUE(in.IsPacked());
    expectEntries(in, 40, "packed");
    EXPECT_EQ(in.Find(url(33).toUpper()), 33);
    EXPECT_TRUE(in.URLHandle(5).SameNode(records[5]->LocHandle()));

    TLinkList copy = in;
    copy.SetRefs(0, refsOf(99));
    EXPECT_TRUE(copy.IsPacked());
    EXPECT_EQ(in.At(0).Refs, refsOf(0).Items());

    TXMLUrlItem *holder = items.Add();
    holder->InLinkStore().Set(TLinkList(in));
    EXPECT_TRUE(holder->InLinkStore().List().IsPacked());
    expectEntries(holder->InLinkStore().List(), 40, "settled");
    // Out-links settle with addresses of their own and are packed once they hold the records'.
    TXMLUrlItem *page = items.Add();
    TLinkList out;
    for (int i = 0; i < 40; ++i) {
        const int at = out.ForceAdd(url(i));
        out.SetRefs(at, refsOf(i));
        out.SetLinkEmbedded(at, i % 3 == 0);
    }
    page->OutLinkStore().Set(std::move(out));
    EXPECT_FALSE(page->OutLinkStore().List().IsPacked());
    for (int i = 0; i < 40; ++i)
        page->OutLinkStore().Edit().ShareURL(i, records[i]->LocHandle());
    page->OutLinkStore().Pack();
    EXPECT_TRUE(page->OutLinkStore().List().IsPacked());
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(page->OutLinkStore().List().URLHandle(i).SameNode(records[i]->LocHandle())) << i;
        EXPECT_EQ(page->OutLinkStore().List().At(i).Refs, refsOf(i).Items()) << i;
        EXPECT_EQ(page->OutLinkStore().List().IsLinkEmbedded(i), i % 3 == 0) << i;
    }

    const int outside = in.ForceAdd(QStringLiteral("http://elsewhere.test/"));
    EXPECT_FALSE(in.IsPacked());
    EXPECT_EQ(in.URL(outside), QStringLiteral("http://elsewhere.test/"));
    expectEntries(in, 40, "unpacked");

    copy.AddRef(1, {QStringLiteral("IMG"), {}, {}});
    EXPECT_FALSE(copy.IsPacked());
    EXPECT_EQ(copy.Refs(1).Count(), 2);
    EXPECT_EQ(copy.At(0).Refs, refsOf(99).Items());
    EXPECT_EQ(copy.Data(2), records[2]);

    items.Delete(records[7]->Index());
    const TLinkList *lists[] = {&in, &copy, &holder->InLinkStore().List()};
    for (const TLinkList *list : lists) {
        EXPECT_EQ(list->Data(7), nullptr);
        EXPECT_EQ(list->URL(7), url(7));
        EXPECT_EQ(list->Data(8), records[8]);
    }
}

// Catches pooled values that change what a record holds or tie two records together: equal
// references and status texts share one copy, an edit of one leaves the other alone, values
// nobody holds leave the pool, and a worker thread never touches the main thread's pool.
TEST(SiteMapRecords, EqualLinkAndStatusTextsShareOneCopy)
{
    TXMLUrlItems items;
    const auto crawled = [&](const QString &loc, const QString &anchor) {
        TXMLUrlItem *record = items.Add();
        record->SetLoc(loc);
        TPageResult result;
        result.Loc = loc;
        result.StatusCode = 200;
        result.StatusDesc = QString::fromLatin1(QByteArray("OK"));
        result.ContentType = QString::fromLatin1(QByteArray("text/html"));
        result.OutLinks.AddRef(result.OutLinks.ForceAdd(QStringLiteral("http://a.test/x.html")),
                               {QStringLiteral("A"), QString::fromUtf8(anchor.toUtf8()), {}});
        record->CopyResults(std::move(result));
        return record;
    };
    TXMLUrlItem *a = crawled(QStringLiteral("http://a.test/a.html"), QStringLiteral("next"));
    TXMLUrlItem *b = crawled(QStringLiteral("http://a.test/b.html"), QStringLiteral("next"));
    TXMLUrlItem *c = crawled(QStringLiteral("http://a.test/c.html"), QStringLiteral("home"));
    const auto refs = [](TXMLUrlItem *record) { return record->OutLinkStore().List().At(0).Refs; };
    const auto block = [](TXMLUrlItem *record) { return record->OutLinkStore().List().Refs(0); };
    EXPECT_TRUE(block(a).SameBlock(block(b)));
    EXPECT_FALSE(block(a).SameBlock(block(c)));
    EXPECT_EQ(refs(c).first().Ancor, QStringLiteral("home"));
    EXPECT_EQ(a->StatusDesc->constData(), c->StatusDesc->constData());
    EXPECT_EQ(a->ContentType->constData(), b->ContentType->constData());

    TLinkList &edited = a->OutLinkStore().Edit();
    const int x = edited.Find(QStringLiteral("http://a.test/x.html"));
    QList<TLinkRefValue> changed = edited.Refs(x).Items();
    changed[0].Ancor = QStringLiteral("changed");
    edited.SetRefs(x, TSharedRefs(changed));
    EXPECT_EQ(refs(a).first().Ancor, QStringLiteral("changed"));
    a->StatusDesc = a->StatusDesc.Text() + u'!';
    EXPECT_EQ(refs(b).first().Ancor, QStringLiteral("next"));
    EXPECT_EQ(b->StatusDesc, QStringLiteral("OK"));

    TValuePool<QString> pool;
    QString held = QString::fromLatin1(QByteArray("held"));
    QString dropped = QString::fromLatin1(QByteArray("dropped"));
    pool.Share(held);
    pool.Share(dropped);
    dropped.clear();
    pool.Prune();
    EXPECT_EQ(pool.Count(), 1);
    QString again = QString::fromLatin1(QByteArray("held"));
    pool.Share(again);
    EXPECT_EQ(again.constData(), held.constData());

    bool workerGotPool = true;
    std::thread([&] { workerGotPool = LinkRefPool() || TextPool(); }).join();
    EXPECT_FALSE(workerGotPool);
}

// Catches rarely set values that cost every record their room: an ordinary page's result or a
// load of default values must not give a record its extras, a record without them reads the
// defaults, and set values still store and load.
TEST(SiteMapRecords, RareValuesTakeRoomOnlyOnceSet)
{
    std::cout << "sizeof(TXMLUrlItem) = " << sizeof(TXMLUrlItem) << ", with extras + "
              << sizeof(TRecordExtras) << '\n';
    TCrawlFile saved;
    TXMLUrlItems &items = *saved.GetXMLUrlItems();
    TXMLUrlItem *page = items.Add();
    page->SetLoc(QStringLiteral("http://a.test/"));
    TPageResult result;
    result.Loc = page->Loc;
    result.Status = tsCompleted;
    result.StatusCode = 200;
    result.Title = QStringLiteral("Home");
    result.CachedFile = QStringLiteral("/tmp/page");
    result.ServerWaitMs = 120; // nearly every fetched page has a wait: it takes no extras
    result.OutLinks.ForceAdd(QStringLiteral("http://a.test/x.html"));
    page->CopyResults(std::move(result));
    page->SetPageAuthority(0);
    page->SetKeywords(QString());
    EXPECT_FALSE(page->HasExtras());
    EXPECT_EQ(page->GetServerWaitMs(), 120);
    EXPECT_TRUE(page->GetKeywords().isEmpty());
    EXPECT_EQ(page->GetPageAuthority(), 0.0);
    EXPECT_EQ(page->GetAlexaRank(), 0);

    TXMLUrlItem *rich = items.Add();
    rich->SetLoc(QStringLiteral("http://a.test/rich.html"));
    rich->SetKeywords(QStringLiteral("alpha, beta"));
    EXPECT_TRUE(rich->HasExtras());
    EXPECT_TRUE(rich->GetRefresh().isEmpty());
    rich->SetErrorDesc(QStringLiteral("refused"));
    rich->SetPageAuthority(41.5);
    rich->SetAlexaRank(7);
    rich->SetChildLinks({QStringLiteral("http://a.test/c.html")});

    TCrawlFile loaded;
    const QByteArray bytes = Save(saved);
    Load(loaded, bytes);
    ASSERT_EQ(loaded.GetXMLUrlItems()->Count(), 2);
    const TXMLUrlItem *pageBack = loaded.GetXMLUrlItems()->GetItem(0);
    const TXMLUrlItem *richBack = loaded.GetXMLUrlItems()->GetItem(1);
    EXPECT_FALSE(pageBack->HasExtras());
    EXPECT_EQ(pageBack->Title, QStringLiteral("Home"));
    EXPECT_EQ(richBack->GetKeywords(), QStringLiteral("alpha, beta"));
    EXPECT_EQ(richBack->GetErrorDesc(), QStringLiteral("refused"));
    EXPECT_EQ(richBack->GetPageAuthority(), 41.5);
    EXPECT_EQ(richBack->GetAlexaRank(), 7);
    EXPECT_EQ(richBack->GetChildLinks(), rich->GetChildLinks());
    EXPECT_EQ(Save(loaded), bytes);
}

// Catches a setting changed for one record that reaches the others, and a record without a
// manager whose worker gets no page extensions.
TEST(SiteMapRecords, ASettingOfOneRecordLeavesTheOthersAlone)
{
    TXMLUrlItems items;
    TXMLUrlItem *a = items.Add();
    TXMLUrlItem *b = items.Add();
    EXPECT_EQ(a->SharedSettings(), b->SharedSettings());
    EXPECT_TRUE(a->PageSettings().ValidHTMLExtensions.contains(QStringLiteral(".html")));
    EXPECT_TRUE(a->PageSettings().ShowExternalLinks);

    a->SetSetting(&TRecordSettings::DefaultPageName, QStringLiteral("index.htm"));
    EXPECT_EQ(a->PageSettings().DefaultPageName, QStringLiteral("index.htm"));
    EXPECT_TRUE(b->PageSettings().DefaultPageName.isEmpty());
    EXPECT_TRUE(TRecordSettings::Default()->DefaultPageName.isEmpty());
    b->Clear();
    EXPECT_TRUE(b->PageSettings().ValidHTMLExtensions.isEmpty());
    EXPECT_FALSE(items.Add()->PageSettings().ValidHTMLExtensions.isEmpty());
}

// Catches a cached page's path that reads back changed once its name is kept as digest bytes:
// only a folder with forty lower-case hex digits after it takes the short form.
TEST(SiteMapRecords, CachedFileReadsBackAsWritten)
{
    const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString paths[] = {QString(),
                             QStringLiteral("/cache/") + digest,
                             QStringLiteral("/cache/") + digest.toUpper(),
                             QStringLiteral("/cache/") + QString(digest).replace(u'a', u'g'),
                             QStringLiteral("/cache/") + digest.left(39),
                             QStringLiteral("/Cache/\u00e9") + digest.mid(1),
                             digest,
                             QStringLiteral("/home/user/site/page.html")};
    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    for (const QString &path : paths) {
        record->SetCachedFile(path);
        EXPECT_EQ(record->GetCachedFile(), path);
    }
    QTemporaryDir dir;
    const QString page = dir.filePath(digest);
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><title>x</title></html>");
    }
    record->SetCachedFile(page);
    EXPECT_FALSE(record->DecodedContent().isEmpty());
}

#include "records_test.moc"
