// The site value project: the value rules of its tree, the rating arithmetic, the SVI XML it
// writes and reads, its assignment and its ".dat" file.

#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "rating/qvSVIFactorTree.h"
#include "rating/qvSVIProject.h"

#include "app/qvInteraction.h"
#include "data/qvClientDataSet.h"
#include "model/qvClassesTypes.h"
#include "persist/zbComponentStream.h"
#include "persist/zbStorageError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A project with the standard tree and the maxima an analysis gives it.
std::unique_ptr<TsviProject> AnalysedProject()
{
    auto project = std::make_unique<TsviProject>();
    InitProject2(*project);
    for (TsviValueItemX *group : *project->GetValues())
        for (TsviValueItemX *factor : *group->GetSubItems())
            factor->SetMaxValue(qvSVIFactors::FactorMaximum(factor->GetName()));
    return project;
}

TsviValueItemX &Item(const TsviProject &project, const char *name)
{
    TsviValueItemX *item = project.FindItem(QString::fromLatin1(name));
    if (!item)
        throw std::runtime_error(std::string("no item ") + name);
    return *item;
}

double DayOf(int y, int m, int d, int h, int n, int s)
{
    return qv::DateTimeToDayNumber(QDateTime(QDate(y, m, d), QTime(h, n, s)));
}

QString Crlf(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// One group holding one factor of the given maximum, for arithmetic cases.
void OneFactorTree(TsviProject &project, int maximum)
{
    TsviValueItemX *group = project.GetValues()->Add();
    group->SetName(QStringLiteral("Group"));
    TsviValueItemX *factor = group->GetSubItems()->Add();
    factor->SetName(QStringLiteral("Factor"));
    factor->SetMaxValue(maximum);
}

} // namespace

// Catches a tree that drifts from the service's names and maxima, and ItemsCount counting
// items the tree does not hold (the progress bar's maximum follows it).
TEST(SiteValueTree, StandardTreeWeighsWhatTheServiceExpects)
{
    const auto fresh = std::make_unique<TsviProject>();
    InitProject2(*fresh);
    EXPECT_EQ(fresh->ItemsCount(), 19);
    EXPECT_EQ(fresh->GetURL(), "your Website");
    EXPECT_EQ(fresh->GetMaxValue(), 1500); // no maximum stored yet: 100 per factor
    EXPECT_EQ(fresh->GetRating(), 0);
    for (TsviValueItemX *group : *fresh->GetValues())
        for (TsviValueItemX *factor : *group->GetSubItems())
            factor->SetValue(100);
    EXPECT_EQ(fresh->GetRating(), TsviProject::kMaxRating);

    const auto analysed = AnalysedProject();
    QList<qint64> weights;
    for (const TsviValueItemX *group : *analysed->GetValues())
        weights << group->GetMaxValue();
    EXPECT_EQ(weights, (QList<qint64>{165, 400, 135, 20}));
    EXPECT_EQ(Item(*analysed, "SiteRank").GetTitle(), "Site Rank");
    EXPECT_EQ(Item(*analysed, "AlexaTrafficRank").GetTitle(), "Alexa Traffic Rank");
    EXPECT_EQ(&Item(*analysed, "LinkArena"), analysed->FindItem(QStringLiteral("linkarena")));
    EXPECT_EQ(analysed->FindItem(QStringLiteral("Nothing")), nullptr);
}

// Catches the read and write rules of values and maxima, and an index computed from stored
// group values.
TEST(SiteValueTree, ValueAndMaximumRules)
{
    const auto project = AnalysedProject();
    TsviValueItemX &age = Item(*project, "SiteAge");
    age.SetValue(250);
    EXPECT_EQ(age.GetValue(), 100);
    age.SetValue(-5);
    EXPECT_EQ(age.GetValue(), -5);
    age.SetMaxValue(0);
    EXPECT_EQ(age.GetMaxValue(), 100);

    TsviValueItemX &group = Item(*project, "SiteRank");
    group.SetMaxValue(7);
    group.SetValue(99);
    EXPECT_EQ(group.GetMaxValue(), 100 + 25 + 100); // the factors', whatever the group stores
    EXPECT_EQ(group.GetValue(), -5);

    TsviProject empty;
    EXPECT_EQ(empty.GetMaxValue(), 0);
    EXPECT_EQ(empty.GetRating(), 0);
    EXPECT_EQ(empty.ValueIndex(), 0.0);
    EXPECT_EQ(empty.ValueIndex(50), 0.0);
}

// Catches the 32-bit product of the classic rating (a factor's value has no lower bound) and
// rounding other than halves to even.
TEST(SiteValueTree, RatingArithmetic)
{
    const auto project = AnalysedProject();
    Item(*project, "GooglePageRank").SetValue(100);
    Item(*project, "YahooRank").SetValue(100);
    Item(*project, "AlexaTrafficRank").SetValue(100);
    Item(*project, "ValidHTML").SetValue(15);
    EXPECT_EQ(project->GetValue(), 315);
    EXPECT_EQ(project->GetRating(), 437500);
    EXPECT_DOUBLE_EQ(project->ValueIndex(), 43.75);
    EXPECT_DOUBLE_EQ(project->ValueIndex(72), 10.0);
    EXPECT_DOUBLE_EQ(Item(*project, "SiteRank").ValueIndex(), 200.0 * 100 / 165);

    const auto negative = AnalysedProject();
    Item(*negative, "GooglePageRank").SetValue(-3000);
    EXPECT_EQ(negative->GetRating(), -4166667);

    const struct {
        int value, rating;
    } halves[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}};
    for (const auto &c : halves) {
        TsviProject project;
        OneFactorTree(project, 2000000);
        Item(project, "Factor").SetValue(c.value);
        EXPECT_EQ(project.GetRating(), c.rating) << c.value;
    }
}

// Catches any byte of the text the service compares: line ends, escapes, locale-dependent
// numbers and times, the raw group data of the classic writer.
TEST(SiteValueXML, GetXMLWritesTheGoldenText)
{
    QLocale::setDefault(QLocale(QLocale::German));
    const auto project = AnalysedProject();
    project->SetURL(QStringLiteral("http://shop.example/?a=1&b=<2>"));
    project->SetLastUpdated(DayOf(2024, 3, 5, 7, 8, 9));
    project->SetRating(437500);
    project->SetRank(12);
    project->SetTotal(3456);
    Item(*project, "SiteRank").SetData(QStringLiteral("R&D \"top\""));
    Item(*project, "GooglePageRank").SetValue(30);
    Item(*project, "GooglePageRank").SetData(QStringLiteral("PageRank: 3"));
    Item(*project, "YahooRank").SetValue(25);
    Item(*project, "YahooRank").SetData(QStringLiteral("Entries found: 1"));
    Item(*project, "NoCSS").SetValue(-3);
    Item(*project, "NoCSS").SetFailed(true);
    const QString golden = Crlf(R"(<?xml version="1.0" encoding="utf-8"?>
<SVIDocument>
<SVIHeader>
<Version>100</Version>
<URL>http://shop.example/?a=1&amp;b=&lt;2&gt;</URL>
<LastUpdated>2024-03-05 07:08:09</LastUpdated>
<Rating>437500</Rating>
<Rank>12</Rank>
<Total>3456</Total>
</SVIHeader>
<SVIData>
<SiteRank value="55" maxvalue="165" data="R&amp;D &quot;top&quot;">
<SubItems>
<GooglePageRank value="30" maxvalue="100" data="PageRank: 3" failed="0" />
<YahooRank value="25" maxvalue="25" data="Entries found: 1" failed="0" />
<SiteAge value="0" maxvalue="40" data="" failed="0" />
</SubItems>
</SiteRank>
<LinkPopularity value="0" maxvalue="400" data="">
<SubItems>
<AlexaTrafficRank value="0" maxvalue="100" data="" failed="0" />
<AlexaReputation value="0" maxvalue="100" data="" failed="0" />
<DomainAuthority value="0" maxvalue="100" data="" failed="0" />
<mozLinks value="0" maxvalue="100" data="" failed="0" />
</SubItems>
</LinkPopularity>
<SiteQuality value="-3" maxvalue="135" data="">
<SubItems>
<ValidHTML value="0" maxvalue="100" data="" failed="0" />
<NoFrames value="0" maxvalue="10" data="" failed="0" />
<NoScripts value="0" maxvalue="5" data="" failed="0" />
<NoCSS value="-3" maxvalue="5" data="" failed="1" />
<SiteMapExists value="0" maxvalue="5" data="" failed="0" />
<ImagesToText value="0" maxvalue="10" data="" failed="0" />
</SubItems>
</SiteQuality>
<SocialBookmaring value="0" maxvalue="20" data="">
<SubItems>
<Delicious value="0" maxvalue="10" data="" failed="0" />
<LinkArena value="0" maxvalue="10" data="" failed="0" />
</SubItems>
</SocialBookmaring>
</SVIData>
</SVIDocument>)");
    EXPECT_EQ(project->GetXML(), golden);
    QLocale::setDefault(QLocale::c());
}

// Catches a value, maximum, data text or flag lost between writer and reader, and the group
// data written raw: its "&" made the text malformed and the next load dropped every value.
TEST(SiteValueXML, RoundTripKeepsHeaderAndEveryFactor)
{
    const auto source = AnalysedProject();
    source->SetURL(QStringLiteral("http://shop.example/"));
    source->SetLastUpdated(DayOf(2023, 11, 30, 23, 59, 58));
    source->SetRating(1234);
    source->SetRank(5);
    source->SetTotal(99);
    Item(*source, "SocialBookmaring").SetData(QStringLiteral("Tom & Jerry"));
    Item(*source, "DomainAuthority").SetValue(42);
    Item(*source, "DomainAuthority").SetData(QStringLiteral("a & b < c > d \"e\" 'f'"));
    Item(*source, "LinkArena").SetValue(7);
    Item(*source, "LinkArena").SetFailed(true);

    TsviProject target;
    InitProject2(target);
    target.LoadXML(source->GetXML());
    EXPECT_EQ(target.GetURL(), "http://shop.example/");
    EXPECT_DOUBLE_EQ(target.GetLastUpdated(), source->GetLastUpdated());
    EXPECT_EQ(target.Rating(), 1234);
    EXPECT_EQ(target.GetRank(), 5);
    EXPECT_EQ(target.GetTotal(), 99);
    EXPECT_EQ(target.GetValue(), 49);
    EXPECT_EQ(target.GetMaxValue(), 720);
    EXPECT_EQ(Item(target, "SocialBookmaring").GetData(), "Tom & Jerry");
    EXPECT_EQ(Item(target, "DomainAuthority").GetData(), "a & b < c > d \"e\" 'f'");
    EXPECT_TRUE(Item(target, "LinkArena").GetFailed());
    EXPECT_FALSE(Item(target, "DomainAuthority").GetFailed());
}

struct LoadCase {
    const char *name;
    QString xml;
    std::function<void(const TsviProject &)> check;
};

// Catches each reading rule: absent and empty elements, the date by position, the defaults
// of missing attributes, the failed flag, the letter case of the root, and the silent stop.
TEST(SiteValueXML, LoadRules)
{
    const double now = NowAsDayNumber();
    const auto near = [now](double day) { return std::abs(day - now) < 1.0 / 24 / 60; };
    const QString header = QStringLiteral("<SVIDocument><SVIHeader><Version>7</Version><URL>http://a.example/</URL>"
                                          "<LastUpdated>2020-01-02 03:04:05</LastUpdated><Rating>9</Rating>"
                                          "<Rank>8</Rank><Total>6</Total></SVIHeader>");
    const LoadCase cases[] = {
        {"whole header", header + "</SVIDocument>",
         [&](const TsviProject &p) {
             EXPECT_EQ(p.GetVersion(), 7);
             EXPECT_EQ(p.GetURL(), "http://a.example/");
             EXPECT_DOUBLE_EQ(p.GetLastUpdated(), DayOf(2020, 1, 2, 3, 4, 5));
             EXPECT_EQ(p.Rating(), 9);
             EXPECT_EQ(p.GetRank(), 8);
             EXPECT_EQ(p.GetTotal(), 6);
         }},
        {"empty elements give defaults",
         "<SVIDocument><SVIHeader><Version/><URL/><LastUpdated/><Rating/><Rank/><Total/></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) {
             EXPECT_EQ(p.GetVersion(), 100);
             EXPECT_EQ(p.GetURL(), "http://before.example/");
             EXPECT_TRUE(near(p.GetLastUpdated()));
             EXPECT_EQ(p.Rating(), 0);
             EXPECT_EQ(p.GetRank(), 1);
             EXPECT_EQ(p.GetTotal(), 1);
         }},
        {"absent elements leave the header", "<SVIDocument><SVIHeader><Rank>4</Rank></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) {
             EXPECT_EQ(p.GetRank(), 4);
             EXPECT_EQ(p.Rating(), 555);
             EXPECT_EQ(p.GetURL(), "http://before.example/");
         }},
        {"date without leading zeros",
         "<SVIDocument><SVIHeader><LastUpdated>2020-1-2 3:4:5</LastUpdated></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_TRUE(near(p.GetLastUpdated())); }},
        {"other separators", "<SVIDocument><SVIHeader><LastUpdated>2020/01/02T03.04.05</LastUpdated></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_DOUBLE_EQ(p.GetLastUpdated(), DayOf(2020, 1, 2, 3, 4, 5)); }},
        {"root in other letter case", "<svidocument><SVIHeader><Rank>3</Rank></SVIHeader></svidocument>",
         [&](const TsviProject &p) { EXPECT_EQ(p.GetRank(), 3); }},
        {"other root", "<Document><SVIHeader><Rank>3</Rank></SVIHeader></Document>",
         [&](const TsviProject &p) { EXPECT_EQ(p.GetRank(), 77); }},
        {"malformed text", header.left(60),
         [&](const TsviProject &p) { EXPECT_EQ(p.GetVersion(), 100); }},
        {"bad number stops the load",
         "<SVIDocument><SVIHeader><Version>8</Version><Rating>many</Rating><Rank>2</Rank></SVIHeader>"
         "<SVIData><SiteRank><SubItems><YahooRank value=\"9\"/></SubItems></SiteRank></SVIData></SVIDocument>",
         [&](const TsviProject &p) {
             EXPECT_EQ(p.GetVersion(), 8);
             EXPECT_EQ(p.Rating(), 555);
             EXPECT_EQ(p.GetRank(), 77);
             EXPECT_EQ(Item(p, "YahooRank").GetValue(), 11);
         }},
        // Values outside their ranges end the load like a bad number.
        {"rating below 0",
         "<SVIDocument><SVIHeader><Version>8</Version><Rating>-2147483648</Rating><Rank>2</Rank></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) {
             EXPECT_EQ(p.GetVersion(), 8);
             EXPECT_EQ(p.Rating(), 555);
             EXPECT_EQ(p.GetRank(), 77);
         }},
        {"rating above 1,000,000", "<SVIDocument><SVIHeader><Rating>1000001</Rating></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(p.Rating(), 555); }},
        {"rating of 1,000,000", "<SVIDocument><SVIHeader><Rating>1000000</Rating></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(p.Rating(), 1000000); }},
        {"negative rank", "<SVIDocument><SVIHeader><Rank>-5</Rank><Total>0</Total></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(p.GetRank(), 77); }},
        {"negative total", "<SVIDocument><SVIHeader><Total>-1</Total></SVIHeader></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(p.GetTotal(), 0); }},
        {"negative factor value",
         "<SVIDocument><SVIData><SiteRank><SubItems><GooglePageRank value=\"-3000\" maxvalue=\"100\"/>"
         "</SubItems></SiteRank></SVIData></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(Item(p, "GooglePageRank").GetValue(), 11); }},
        {"negative factor maximum",
         "<SVIDocument><SVIData><SiteRank><SubItems><YahooRank value=\"5\" maxvalue=\"-1\"/>"
         "</SubItems></SiteRank></SVIData></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(Item(p, "YahooRank").GetMaxValue(), 100); }},
        // A document nested deeper than any SVI text is refused before it is parsed (a parse
        // of 200,000 levels takes minutes); one of the standard depth reads.
        {"nesting deeper than the bound",
         "<SVIDocument><SVIHeader><Rank>2</Rank></SVIHeader><SVIData>" + QString("<a>").repeated(100)
             + QString("</a>").repeated(100) + "</SVIData></SVIDocument>",
         [&](const TsviProject &p) { EXPECT_EQ(p.GetRank(), 77); }},
        {"attribute defaults and flags",
         "<SVIDocument><SVIData><SiteRank value=\"3\"><SubItems>"
         "<GooglePageRank value=\"250\" failed=\"1\"/><YahooRank maxvalue=\"20\" data=\"x\" failed=\"2\"/>"
         "<SiteAge failed=\"yes\"/><Unknown value=\"5\"/></SubItems></SiteRank><Foreign/></SVIData></SVIDocument>",
         [&](const TsviProject &p) {
             EXPECT_EQ(Item(p, "GooglePageRank").GetValue(), 100);
             EXPECT_EQ(Item(p, "GooglePageRank").GetMaxValue(), 10);
             EXPECT_TRUE(Item(p, "GooglePageRank").GetFailed());
             EXPECT_EQ(Item(p, "YahooRank").GetValue(), 0);
             EXPECT_EQ(Item(p, "YahooRank").GetMaxValue(), 20);
             EXPECT_EQ(Item(p, "YahooRank").GetData(), "x");
             EXPECT_FALSE(Item(p, "YahooRank").GetFailed());
             EXPECT_FALSE(Item(p, "SiteAge").GetFailed());
             EXPECT_EQ(Item(p, "LinkArena").GetValue(), 11); // its group is absent: skipped
             EXPECT_EQ(p.ItemsCount(), 19);
         }},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        TsviProject project;
        InitProject2(project);
        project.SetURL(QStringLiteral("http://before.example/"));
        project.SetRating(555);
        project.SetRank(77);
        for (TsviValueItemX *group : *project.GetValues())
            for (TsviValueItemX *factor : *group->GetSubItems()) {
                factor->SetValue(11);
                factor->SetFailed(true);
            }
        project.LoadXML(c.xml);
        c.check(project);
    }
}

// Catches a service reply that is taken in part: a refused value must not leave the reply's
// date behind (a fresh date ends the next run without determining anything).
TEST(SiteValueXML, WholeLoadTakesAllOrNothing)
{
    const QString fresh = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString refused = "<SVIDocument><SVIHeader><LastUpdated>" + fresh
                            + "</LastUpdated><Rating>-2147483648</Rating></SVIHeader></SVIDocument>";
    TsviProject project;
    InitProject2(project);
    project.SetRating(555);
    EXPECT_FALSE(project.LoadXML(refused, TsviProject::TLoad::WholeOrNothing));
    EXPECT_EQ(project.GetLastUpdated(), 0);
    EXPECT_EQ(project.Rating(), 555);

    const QString taken = "<SVIDocument><SVIHeader><LastUpdated>" + fresh
                          + "</LastUpdated><Rating>7</Rating></SVIHeader><SVIData><SiteRank><SubItems>"
                            "<YahooRank value=\"9\"/></SubItems></SiteRank></SVIData></SVIDocument>";
    EXPECT_TRUE(project.LoadXML(taken, TsviProject::TLoad::WholeOrNothing));
    EXPECT_EQ(project.Rating(), 7);
    EXPECT_EQ(Item(project, "YahooRank").GetValue(), 9);
    EXPECT_GT(project.GetLastUpdated(), 0);
}

// Catches an assignment that replaces the target's tree or flags, and a silent copy into
// something that is no project.
TEST(SiteValueProject, AssignTakesHeaderAndKnownValuesOnly)
{
    const auto source = AnalysedProject();
    source->SetURL(QStringLiteral("http://source.example/"));
    source->SetRank(3);
    Item(*source, "NoFrames").SetValue(10);
    Item(*source, "LinkArena").SetValue(4);
    source->SetFailed(true);

    TsviProject target;
    OneFactorTree(target, 50);
    Item(target, "Factor").SetName(QStringLiteral("NoFrames"));
    target.SetLastXML(QStringLiteral("kept"));
    target.Assign(*source);
    EXPECT_EQ(target.GetURL(), "http://source.example/");
    EXPECT_EQ(target.GetRank(), 3);
    EXPECT_EQ(target.ItemsCount(), 2); // the target's own tree: not extended
    EXPECT_EQ(target.GetValue(), 0);   // "Group" is not in the source
    EXPECT_EQ(target.GetLastXML(), "kept");
    EXPECT_FALSE(target.GetFailed());

    TsviProject full;
    InitProject2(full);
    full.Assign(*source);
    EXPECT_EQ(full.GetValue(), 14);

    QObject other;
    EXPECT_THROW(source->AssignTo(&other), qv::EAbort);
}

// Catches a file that carries more than the XML, a load that trusts the file's tree, and a
// failed save reported as done.
TEST(SiteValueProject, FileKeepsOnlyTheXML)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shop.example.dat"));
    const auto saved = AnalysedProject();
    saved->SetURL(QStringLiteral("http://shop.example/"));
    saved->SetVersion(3);
    saved->SetRating(437500);
    Item(*saved, "ValidHTML").SetValue(70);
    saved->SaveToFile(file);
    EXPECT_EQ(saved->GetVersion(), 100);
    EXPECT_EQ(saved->GetLastXML(), saved->GetXML());

    QFile stream(file);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    zb::TStreamObject record;
    ASSERT_TRUE(zb::DecodeComponent(stream.readAll(), record));
    ASSERT_EQ(record.properties.size(), 1u);
    EXPECT_EQ(record.properties[0].name, "LastXML");

    TsviProject loaded;
    InitProject2(loaded);
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.GetURL(), "http://shop.example/");
    EXPECT_EQ(loaded.Rating(), 437500);
    EXPECT_EQ(Item(loaded, "ValidHTML").GetValue(), 70);
    EXPECT_EQ(loaded.ItemsCount(), 19);

    TsviProject untouched;
    untouched.SetRank(9);
    untouched.LoadFromFile(folder.filePath(QStringLiteral("missing.dat")));
    EXPECT_EQ(untouched.GetRank(), 9);

    saved->SetVersion(5);
    EXPECT_THROW(saved->SaveToFile(folder.filePath(QStringLiteral("no/such/folder/x.dat"))), EStorageError);
    EXPECT_EQ(saved->GetVersion(), 5);
}

// Catches a site file name made from text that is no host (it would become a path elsewhere),
// and two ports of one host given one file, so that both had one rating.
TEST(SiteValueProject, FileNameOnlyFromAPlainHostAndItsOwnPort)
{
    const QString folder = QStringLiteral("/data/SVI");
    const struct {
        const char *url;
        const char *file;
    } cases[] = {
        {"http://shop.example/", "/data/SVI/shop.example.dat"},
        {"https://www.Shop-1.example:8080/a/b", "/data/SVI/Shop-1.example_8080.dat"},
        {"http://127.0.0.1:28502/", "/data/SVI/127.0.0.1_28502.dat"},
        {"http://shop.example:80/", "/data/SVI/shop.example.dat"},
        {"https://shop.example:443/", "/data/SVI/shop.example.dat"},
        {"http://b\xc3\xbc" "cher.example/", "/data/SVI/b\xc3\xbc" "cher.example.dat"},
        {"../../etc/passwd", ""},
        {"shop example", ""},
        {"http://sh%2fop.example/", ""},
        {"..", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteValueFileName(folder, QString::fromUtf8(c.url)), QString::fromUtf8(c.file)) << c.url;
    EXPECT_TRUE(QDir(SiteValueFolder()).exists());
    EXPECT_TRUE(SiteValueFolder().startsWith(qv::test::TestHome()));
}

// Catches the file of earlier versions (one per host) lost for a site of its own port, and the
// same file read for a site of another port of the host.
TEST(SiteValueProject, AHostsFileOfEarlierVersionsIsReadOnlyForItsOwnSite)
{
    QTemporaryDir folder;
    const QString hostFile = folder.filePath(QStringLiteral("127.0.0.1.dat"));
    TsviProject stored;
    InitProject2(stored);
    stored.SetURL(QStringLiteral("http://127.0.0.1:28501/"));
    stored.SaveToFile(hostFile);
    EXPECT_EQ(SiteValueFileToRead(folder.path(), QStringLiteral("http://127.0.0.1:28501/")), hostFile);
    EXPECT_EQ(SiteValueFileToRead(folder.path(), QStringLiteral("http://127.0.0.1:28502/")), QString());
    EXPECT_EQ(SiteValueFileToRead(folder.path(), QStringLiteral("http://127.0.0.1/")), hostFile) << "the default port's file";

    const QString own = SiteValueFileName(folder.path(), QStringLiteral("http://127.0.0.1:28501/"));
    stored.SaveToFile(own);
    EXPECT_EQ(SiteValueFileToRead(folder.path(), QStringLiteral("http://127.0.0.1:28501/")), own);
    EXPECT_EQ(SiteValueFileToRead(folder.path(), QStringLiteral("http://other.example:8080/")), QString());
}

// Catches a determination dated in the future counting as fresh for ever.
TEST(SiteValueProject, FreshnessLastsLessThanADay)
{
    const double now = 45000.5;
    EXPECT_TRUE(IsSiteValueFresh(now, now));
    EXPECT_TRUE(IsSiteValueFresh(now - 0.99, now));
    EXPECT_FALSE(IsSiteValueFresh(now - 1, now));
    EXPECT_FALSE(IsSiteValueFresh(0, now));
    EXPECT_FALSE(IsSiteValueFresh(now + 0.01, now));
    EXPECT_FALSE(IsSiteValueFresh(now + 300, now));
}
