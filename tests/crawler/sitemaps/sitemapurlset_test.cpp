// The sitemap document: which children an entry gets from a page record and in which order,
// the address as a request sends it, numbers independent of the locale, validity against the
// protocol's schema, binding only real urlsets, and the import into page records.

#include "QStringPrinter.h"
#include "TestFiles.h"

#include "engines/qvLinkCheckManager.h"
#include "sitemaps/qvSiteMapURLSet.h"

#include "data/qvClientDataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvSiteMapTypes;
using namespace qvSiteMapURLSet;

namespace {

constexpr double kDay = 45000; // 2023-03-15

struct TRecordRow {
    const char *name;
    double priority;
    TChangeFrequency freq;
    int lastmodMode;
    double lastmod;
    int level;
    const char *expected; // the entry's children; "LASTMOD" stands for a date with time and zone
};

std::unique_ptr<TXMLUrlItem> Record(const QString &loc, double priority = 0.5, TChangeFrequency freq = cfNone,
                                    int lastmodMode = -1, double lastmod = 0, int level = 0)
{
    auto item = std::make_unique<TXMLUrlItem>();
    item->Loc = loc;
    item->Priority = priority;
    item->Changefreq = freq;
    item->LastmodMode = lastmodMode;
    item->Lastmod = lastmod;
    item->LastmodCustom = kDay;
    item->Level = level;
    return item;
}

QString EntryOf(const TXMLUrlItem &item)
{
    const QString xml = QString::fromUtf8(SitemapXml({&item}));
    const auto match = QRegularExpression(QStringLiteral("<url>(.*)</url>")).match(xml);
    return match.hasMatch() ? match.captured(1) : xml;
}

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &xml)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(qv::test::WriteBytes(path, xml));
    return path;
}

// xmllint's verdict on a file against the sitemaps.org 0.9 schema; the output on failure.
bool Validates(const QString &file, QString &output)
{
    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                          QStringLiteral(QV_SITEMAP_XSD), file});
    lint.waitForFinished(60000);
    output = QString::fromLocal8Bit(lint.readAll());
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

} // namespace

// Guards which children a record produces and that they follow the schema's order
// (loc, lastmod, changefreq, priority).
TEST(SitemapEntry, ChildrenFollowTheRecordAndTheSchemaOrder)
{
    const TRecordRow rows[] = {
        {"default priority and no frequency: loc only", 0.5, cfNone, -1, 0, 0, "<loc>http://a.test/</loc>"},
        {"mode 0 adds the page date", 0.5, cfNone, 0, kDay + 0.5, 0, "<loc>http://a.test/</loc><lastmod>LASTMOD</lastmod>"},
        {"mode 0 without a page date", 0.5, cfNone, 0, 0, 0, "<loc>http://a.test/</loc>"},
        {"mode 2 always gives the chosen date", 0.5, cfNone, 2, 0, 0,
         "<loc>http://a.test/</loc><lastmod>2023-03-15</lastmod>"},
        {"all four in schema order", 0.8, cfWeekly, 2, 0, 0,
         "<loc>http://a.test/</loc><lastmod>2023-03-15</lastmod><changefreq>weekly</changefreq><priority>0.8</priority>"},
        {"priority 0 is written", 0, cfNone, -1, 0, 0, "<loc>http://a.test/</loc><priority>0.0</priority>"},
        {"priority 1 is written", 1, cfNever, -1, 0, 0,
         "<loc>http://a.test/</loc><changefreq>never</changefreq><priority>1.0</priority>"},
        {"automatic at level 1", 2, cfNone, -1, 0, 1, "<loc>http://a.test/</loc><priority>0.6</priority>"},
        {"automatic at level 0", 2, cfDaily, -1, 0, 0,
         "<loc>http://a.test/</loc><changefreq>daily</changefreq><priority>0.9</priority>"},
        {"no priority (negative)", -1, cfNone, -1, 0, 0, "<loc>http://a.test/</loc>"},
        {"between 1 and 2 writes none", 1.5, cfNone, -1, 0, 0, "<loc>http://a.test/</loc>"},
    };
    const QRegularExpression dateTime(QStringLiteral("2023-03-15T12:00:00[+-]\\d\\d:\\d\\d"));
    for (const TRecordRow &row : rows) {
        const auto item = Record(QStringLiteral("http://a.test/"), row.priority, row.freq, row.lastmodMode, row.lastmod, row.level);
        QString entry = EntryOf(*item);
        entry.replace(dateTime, QStringLiteral("LASTMOD"));
        EXPECT_EQ(entry, QString::fromUtf8(row.expected)) << row.name;
    }
}

// Guards "loc" as a request sends the address: decoded characters in a record would make an
// invalid or different address in the sitemap.
TEST(SitemapEntry, LocIsTheEncodedRequestAddress)
{
    const struct {
        const char *address;
        const char *loc;
    } rows[] = {
        {"http://a.test/a b/ü.html?x=1&y=2", "http://a.test/a%20b/%C3%BC.html?x=1&y=2"},
        {"http://bücher.test/", "http://xn--bcher-kva.test/"},
        {"http://a.test/already%20escaped", "http://a.test/already%20escaped"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SitemapLoc(QString::fromUtf8(row.address)), QString::fromUtf8(row.loc)) << row.address;
    const auto item = Record(QStringLiteral("http://a.test/?x=1&y=2"));
    EXPECT_TRUE(SitemapXml({item.get()}).contains("<loc>http://a.test/?x=1&amp;y=2</loc>"));
}

// Guards numbers against the locale: a comma locale must neither write "0,7" nor misread "0.7".
TEST(SitemapEntry, PrioritiesIgnoreACommaLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto item = Record(QStringLiteral("http://a.test/"), 0.7);
    const QString entry = EntryOf(*item);
    const double read = ParsePriority(QStringLiteral("0.7"));
    QLocale::setDefault(saved);
    EXPECT_EQ(entry, QStringLiteral("<loc>http://a.test/</loc><priority>0.7</priority>"));
    EXPECT_DOUBLE_EQ(read, 0.7);
    EXPECT_DOUBLE_EQ(ParsePriority(QStringLiteral("abc")), 0.5);
}

// Guards the whole document against the protocol's schema, with the hard cases in one file;
// the hand-made entry with priority before changefreq shows that the check can fail.
TEST(SitemapDocument, ValidatesAgainstTheSitemapSchema)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TXMLUrlItem>> items;
    items.push_back(Record(QStringLiteral("http://a.test/"), 0.8, cfMonthly, 2));
    items.push_back(Record(QString::fromUtf8("http://a.test/a b/ü.html?x=1&y=2"), 0, cfAlways, 0, kDay + 0.25));
    items.push_back(Record(QStringLiteral("http://a.test/one"), 1, cfNone, 0, kDay + 0.75));
    items.push_back(Record(QStringLiteral("http://a.test/auto"), 2, cfHourly, -1, 0, 1));
    QList<const TXMLUrlItem *> records;
    for (const auto &item : items)
        records.append(item.get());
    const QString good = dir.filePath(QStringLiteral("sitemap.xml"));
    SaveSitemap(records, good);
    QString output;
    EXPECT_TRUE(Validates(good, output)) << output.toStdString() << qv::test::ReadBytes(good).toStdString();

    const QString swapped = Write(dir, QStringLiteral("swapped.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
        "<url><loc>http://a.test/</loc><priority>0.3</priority><changefreq>daily</changefreq></url></urlset>");
    EXPECT_FALSE(Validates(swapped, output)) << "the schema must reject priority before changefreq";
}

// Guards binding: only a urlset of the 0.9 namespace binds; a broken or foreign file is an
// error with a message, never an empty sitemap.
TEST(SitemapDocument, BindsOnlyAUrlsetOfTheProtocolNamespace)
{
    QDomDocument html;
    ASSERT_TRUE(html.setContent(QByteArray("<html><body/></html>"), true));
    EXPECT_EQ(Geturlset(html), nullptr);
    QDomDocument bare;
    ASSERT_TRUE(bare.setContent(QByteArray("<urlset><url><loc>x</loc></url></urlset>"), true));
    EXPECT_EQ(Geturlset(bare), nullptr);

    QTemporaryDir dir;
    const QString files[] = {
        dir.filePath(QStringLiteral("missing.xml")),
        Write(dir, QStringLiteral("broken.xml"), "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url>"),
        Write(dir, QStringLiteral("foreign.xml"), "<urlset xmlns=\"http://example.test/other\"/>"),
    };
    for (const QString &file : files) {
        try {
            Loadurlset(file);
            ADD_FAILURE() << "bound " << file.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_STRNE(e.what(), "") << file.toStdString();
        }
    }

    auto urlset = Newurlset();
    urlset->Add()->SetLoc(QStringLiteral("http://a.test/2"));
    urlset->Insert(0)->SetLoc(QStringLiteral("http://a.test/1"));
    ASSERT_EQ(urlset->Count(), 2);
    EXPECT_EQ(urlset->GetUrl(0)->GetLoc(), QStringLiteral("http://a.test/1"));
    EXPECT_EQ(urlset->GetUrl(1)->GetLoc(), QStringLiteral("http://a.test/2"));
}

// Guards the import: values read in the C locale, a bad priority as 0.5, a bad entry dropped
// alone, imported records kept from following links, checked list nodes, nothing added twice.
TEST(SitemapImport, AddsNewAddressesOnceWithTheirValues)
{
    QTemporaryDir dir;
    const QString file = Write(dir, QStringLiteral("in.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
        " <url><loc> http://a.test/one </loc><lastmod>2023-03-15T12:00:00+00:00</lastmod>"
        "<changefreq>Weekly</changefreq><priority>0.7</priority></url>\n"
        " <url><loc>http://a.test/two</loc><priority>abc</priority><changefreq>sometimes</changefreq></url>\n"
        " <url><loc>http://a.test/bad</loc><lastmod>yesterday</lastmod></url>\n"
        " <url><loc>http://a.test/one</loc></url>\n"
        " <url><loc>http://a.test/known</loc></url>\n"
        "</urlset>\n");
    TLinkCheckManager manager;
    TCrawlTreeModel tree;
    manager.SetVirtualTree(&tree);
    manager.NewNode(QStringLiteral("http://a.test/known"), nullptr);

    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int added = ImportSitemap(manager, file);
    QLocale::setDefault(saved);

    EXPECT_EQ(added, 2);
    ASSERT_EQ(manager.GetXMLUrlItems()->Count(), 3);
    TXMLUrlItem *one = manager.FindItemByURL(QStringLiteral("http://a.test/one"));
    TXMLUrlItem *two = manager.FindItemByURL(QStringLiteral("http://a.test/two"));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(manager.FindItemByURL(QStringLiteral("http://a.test/bad")), nullptr);
    EXPECT_DOUBLE_EQ(one->Priority, 0.7);
    EXPECT_EQ(one->Changefreq, cfWeekly);
    // The zone the file names is kept: noon UTC in local time.
    EXPECT_NEAR(one->Lastmod, qv::DateTimeToDayNumber(QDateTime(QDate(2023, 3, 15), QTime(12, 0), Qt::UTC).toLocalTime()), 1e-6);
    EXPECT_DOUBLE_EQ(two->Priority, 0.5);
    EXPECT_EQ(two->Changefreq, cfAlways);
    EXPECT_EQ(one->Level, 65535);
    EXPECT_EQ(two->Level, 65535);
    int checked = 0;
    tree.ForEach([&](TTreeNode *node) { checked += node->Record && node->Check == Qt::Checked; });
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(tree.TopLevelCount(), 2) << "the dropped entry leaves no node behind";

    EXPECT_EQ(ImportSitemap(manager, file), 0);
    EXPECT_EQ(manager.GetXMLUrlItems()->Count(), 3);
}

namespace {

// The sitemap addresses an index names, as the npm package "sitemap" reads them.
QStringList IndexEntries(const QString &file, QString &output)
{
    const QString package = QFileInfo(QStringLiteral(QV_SITEMAP_XSD)).dir().absoluteFilePath(QStringLiteral(".."));
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral("-e"),
                QStringLiteral("const {parseSitemapIndex} = require(process.argv[1]);"
                               "parseSitemapIndex(require('fs').createReadStream(process.argv[2]))"
                               ".then(r => r.forEach(e => console.log(e.url)))"
                               ".catch(e => { console.error(e.message); process.exit(1); });"),
                package, file});
    node.waitForFinished(60000);
    output = QString::fromUtf8(node.readAllStandardError());
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
        return {QStringLiteral("failed")};
    return QString::fromUtf8(node.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Catches a sitemap of more than 50,000 addresses written into one file (past the protocol's
// limit): the parts must each validate and the index must name them where they are published.
TEST(SitemapDocument, LargeSitemapsGoIntoPartsAndAnIndex)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TXMLUrlItem>> items;
    QList<const TXMLUrlItem *> records;
    for (int i = 0; i <= kMaxSitemapURLs; ++i) {
        items.push_back(Record(QStringLiteral("http://a.test/page%1.html").arg(i), 0.8, cfDaily, 2));
        records.append(items.back().get());
    }
    const QString index = dir.filePath(QStringLiteral("sitemap.xml"));
    const QStringList written = SaveSitemap(records, index, QStringLiteral("http://a.test/"));
    ASSERT_EQ(written, QStringList({index, dir.filePath(QStringLiteral("sitemap1.xml")), dir.filePath(QStringLiteral("sitemap2.xml"))}));
    QString output;
    for (const QString &part : written.mid(1))
        EXPECT_TRUE(Validates(part, output)) << part.toStdString() << output.toStdString();
    EXPECT_EQ(qv::test::ReadBytes(written[1]).count("<url>"), kMaxSitemapURLs);
    EXPECT_EQ(qv::test::ReadBytes(written[2]).count("<url>"), 1);
    EXPECT_EQ(IndexEntries(index, output), QStringList({"http://a.test/sitemap1.xml", "http://a.test/sitemap2.xml"}))
        << output.toStdString() << qv::test::ReadBytes(index).toStdString();

    // Within the limits: one file, as before.
    records.removeLast();
    EXPECT_EQ(SaveSitemap(records, index, QStringLiteral("http://a.test/")), QStringList{index});
    EXPECT_TRUE(Validates(index, output)) << output.toStdString();

    // Past the byte limit: parts halved until each fits.
    const QList<QByteArray> parts = SitemapParts(records.mid(0, 7), 3, 400);
    int entries = 0;
    for (const QByteArray &part : parts) {
        EXPECT_LE(part.size(), 400);
        EXPECT_LE(part.count("<url>"), 3);
        entries += int(part.count("<url>"));
    }
    EXPECT_EQ(entries, 7);
    EXPECT_EQ(SitemapParts({}).size(), 1) << "no pages still give an empty sitemap";
}

// Catches an import whose cost grows with the square of the entries (the largest sitemap the
// protocol allows took many minutes), and a deeply nested file parsed for minutes instead of
// refused.
TEST(SitemapImport, TheLargestSitemapAndADeepFile)
{
    QTemporaryDir dir;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
    for (int i = 0; i < kMaxSitemapURLs; ++i)
        xml += "<url><loc>http://a.test/p" + QByteArray::number(i) + ".html</loc><priority>0.3</priority></url>";
    const QString large = Write(dir, QStringLiteral("large.xml"), xml + "</urlset>");
    TLinkCheckManager manager;
    EXPECT_EQ(ImportSitemap(manager, large), kMaxSitemapURLs);
    EXPECT_DOUBLE_EQ(manager.GetXMLUrlItems()->GetItem(kMaxSitemapURLs - 1)->Priority, 0.3);

    const int depth = 200000;
    const QString deep = Write(dir, QStringLiteral("deep.xml"),
                               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">" + QByteArray("<a>").repeated(depth) +
                                   QByteArray("</a>").repeated(depth) + "</urlset>");
    try {
        ImportSitemap(manager, deep);
        ADD_FAILURE() << "a file nested 200,000 levels deep was read";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nested deeper"))) << e.what();
    }
    EXPECT_EQ(manager.GetXMLUrlItems()->Count(), kMaxSitemapURLs);
}
