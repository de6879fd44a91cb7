// On-page facts of a top-ranked page, recomputed from its source; only the address is stored.

#include "HeadRulePages.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "html/HTMLTree.h"
#include "persist/zbClasses.h"
#include "model/qvRankThread.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const char kPage[] = R"(<html><head><title>First &amp; best</title><TITLE>Second</TITLE>
<meta name="description" content="one">
<META NAME="Description" CONTENT="two &amp; more">
<meta name=keywords content="a, b"><meta name="robots" content="noindex">
<meta http-equiv="refresh" content="5; url=http://example.com/">
<link rel="StyleSheet" href=a.css><link rel=icon href=f.ico>
<style>p{}</style><script src=x.js></script><script>var a = 1 < 2;</script>
</head><body>
<h1>Main heading</h1><h1>X</h1><h2>Sub</h2><h3>Third</h3><h3>T</h3><h6>Six</h6>
<b>bold</b><strong>strong &amp; bold</strong><b>y</b>
<img src=" a.gif " alt=" Alt &amp; text " width=10 height=20><img src=b.gif width=30>
<img alt=none width=2 height=3><img src=big.png width=100000 height=100000>
<!-- note &amp; --><!--   -->
<a href="http://www.example.com/x?id=1" rel="NoFollow ">Own &amp; link</a>
<a href="/relative" rel=nofollow>Rel</a><a href="http://other.org/" rel=nofollow>Other</a>
<a name=anchor>no href</a>
<frameset><frame src=f1><frame src=f2></frameset>
</body></html>)";

} // namespace

// Catches a title written over lines taken with its line breaks and runs of blanks (the title
// checks counted them, the lists showed them), and a repeated title over lines listed over them.
TEST(TTop10Item, ATitleOverLinesIsTakenAsABrowserShowsIt)
{
    TTop10Item item;
    item.ParseHTMLSource(QStringLiteral("<html><head><title>\n  Spring\n  sale\n</title></head>"
                                        "<body><p><title>Second\n\t one</title></p></body></html>"));
    EXPECT_EQ(item.GetTitle(), "Spring sale");
    EXPECT_EQ(item.GetDuplicatedTitle(), "<title> Spring sale </title>\n<title>Second one</title>");
}

// Catches facts taken from the wrong element, entities left undecoded, and the single
// character rule applied to counts.
TEST(TTop10Item, AnalysesThePageSource)
{
    TTop10Item item;
    item.SetURL("http://example.com/");
    item.ParseHTMLSource(kPage);
    EXPECT_TRUE(item.GetLoaded());
    EXPECT_EQ(item.GetTitle(), "First & best");
    EXPECT_EQ(item.GetDuplicatedTitle(), "<title>First &amp; best</title>\n<TITLE>Second</TITLE>");
    EXPECT_EQ(item.GetDescription(), "two & more");
    EXPECT_EQ(item.GetDuplicatedMeta(), (QStringList{"meta name=\"description\" content=\"one\"",
                                                     "META NAME=\"Description\" CONTENT=\"two &amp; more\""}));
    EXPECT_EQ(item.GetKeywords(), "a, b");
    EXPECT_EQ(item.GetRobots(), "noindex");
    EXPECT_EQ(item.GetRefresh(), "5");
    EXPECT_EQ(item.GetH1s(), QStringList{"Main heading"});
    EXPECT_EQ((QList<int>{item.Geth1(), item.Geth2(), item.Geth3()}), (QList<int>{2, 1, 2}));
    EXPECT_EQ(item.GetHNs(), (QStringList{"[H2] - Sub", "[H3] - Third", "[H6] - Six"}));
    EXPECT_EQ(item.GetBolds(), (QStringList{"bold", "strong & bold"}));
    EXPECT_TRUE(item.GetBody().startsWith("Main heading X Sub Third")) << item.GetBody().toStdString();
    EXPECT_EQ(item.GetAlts(), (QStringList{"[a.gif] - Alt & text", "[b.gif] - ", "[big.png] - "}));
    EXPECT_EQ(item.GetImagesArea(), 10 * 20 + 2 * 3 + 10000000000LL);
    EXPECT_EQ(item.GetComments(), QStringList{"note &amp;"}); // a comment holds no references
    EXPECT_EQ((QList<int>{item.GetFramesCount(), item.GetEmbeddedCSSs(), item.GetExternalCSS(),
                          item.GetScriptsCount(), item.GetExternalScripts(), item.GetEmbeddedScripts()}),
              (QList<int>{2, 1, 1, 2, 1, 1}));
    EXPECT_EQ(item.GetLinks(), (QStringList{"[http://www.example.com/x?id=1] - Own & link", "[/relative] - Rel",
                                            "[http://other.org/] - Other"}));
    EXPECT_EQ(item.GetSessionIDCount(), 1);
    EXPECT_EQ(item.GetNoFollowCount(), 2);  // the relative link is on the page's host too
}

// Catches a title or META that is not the page's own taken as such: a template's description,
// an SVG icon's title (the missing title never reported), a robots or description of the body,
// a noscript's refresh; and an icon's title or a template's META counted as a second one.
TEST(TTop10Item, ReadsOnlyThePagesOwnTitleAndMeta)
{
    for (const auto &row : qv::test::kHeadFactsPages) {
        SCOPED_TRACE(row.what);
        TTop10Item item;
        item.ParseHTMLSource(QString::fromUtf8(row.page));
        EXPECT_EQ(item.GetTitle(), row.title);
        EXPECT_EQ(item.GetDescription(), row.description);
        EXPECT_EQ(item.GetKeywords(), row.keywords);
        EXPECT_EQ(item.GetRobots(), row.robots);
        EXPECT_EQ(item.GetRefresh(), row.refresh);
        EXPECT_EQ(item.GetDuplicatedTitle(), "");
        EXPECT_EQ(item.GetDuplicatedMeta(), QStringList());
    }
}

// Catches a second title a browser sees (in a paragraph, behind a DIV) not counted as a
// repeated title, and one it does not see (a text area's, a noscript's) counted.
TEST(TTop10Item, RepeatedTitlesAreThoseABrowserSees)
{
    for (const auto &row : qv::test::kRepeatedTitlePages) {
        TTop10Item item;
        item.ParseHTMLSource(QString::fromUtf8(row.page));
        EXPECT_EQ(item.GetTitle(), "A") << row.what;
        EXPECT_EQ(!item.GetDuplicatedTitle().isEmpty(), row.repeated) << row.what;
    }
}

// Catches counters that add up over analyses and facts kept from the page analysed before.
TEST(TTop10Item, StartsEveryAnalysisAfresh)
{
    TTop10Item item;
    item.SetURL("http://example.com/");
    item.ParseHTMLSource(kPage);
    item.ParseHTMLSource(kPage);
    EXPECT_EQ(item.GetNoFollowCount(), 2);
    EXPECT_EQ(item.GetDuplicatedMeta().size(), 2);
    item.ParseHTMLSource("<html><body>plain</body></html>");
    EXPECT_EQ(item.GetDescription(), "");
    EXPECT_EQ(item.GetRefresh(), "");
    EXPECT_EQ(item.GetTitle(), "");
    EXPECT_EQ(item.GetBody(), "plain");
    EXPECT_EQ(item.GetNoFollowCount(), 0);
    EXPECT_TRUE(item.GetLinks().isEmpty());
}

struct NestedCase {
    const char *tag;
    const QStringList &(TTop10Item::*texts)() const;
};

// Catches texts taken whole from every element of a nest never closed: each element then holds
// the rest of the page, so the lists grow with the square of the page (a start page of nested
// bold tags took seconds and gigabytes).
TEST(TTop10Item, NestedUnclosedElementsKeepEachTextShort)
{
    const NestedCase cases[] = {{"b", &TTop10Item::GetBolds},
                                {"strong", &TTop10Item::GetBolds},
                                {"h1", &TTop10Item::GetH1s},
                                {"h4", &TTop10Item::GetHNs},
                                {"a href=\"/x\"", &TTop10Item::GetLinks}};
    constexpr int kDepth = 400;
    for (const NestedCase &c : cases) {
        QString page = QStringLiteral("<html><body>");
        for (int i = 0; i < kDepth; ++i)
            page += QStringLiteral("<%1>word%2 ").arg(QLatin1String(c.tag)).arg(i, 3, 10, QLatin1Char('0'));
        TTop10Item item;
        item.ParseHTMLSource(page);
        const QStringList texts = (item.*c.texts)();
        ASSERT_EQ(texts.size(), kDepth) << c.tag;
        const QString longest = *std::max_element(texts.cbegin(), texts.cend(), [](const QString &a, const QString &b) {
            return a.size() < b.size();
        });
        EXPECT_LE(longest.size(), kMaxElementText + 16) << c.tag << ": " << longest.left(60).toStdString();
        EXPECT_TRUE(texts.first().contains("word000 word001")) << c.tag;
        EXPECT_TRUE(texts.last().endsWith(QStringLiteral("word%1").arg(kDepth - 1))) << c.tag;
    }

    QString titles;
    for (int i = 0; i < kDepth; ++i)
        titles += QStringLiteral("<title>title%1 ").arg(i, 3, 10, QLatin1Char('0'));
    TTop10Item item;
    item.ParseHTMLSource(titles);
    // A title's content is text, as a browser reads it: the titles nested in the first are its
    // text, tags and all, no second title.
    EXPECT_EQ(item.GetDuplicatedTitle(), "");
    EXPECT_TRUE(item.GetTitle().startsWith("title000 <title>title001")) << item.GetTitle().left(60).toStdString();
}

// Catches each text of a block of nested bold tags never closed kept in every bold text around
// it: a 2 MiB page of blocks of 500 kept hundreds of millions of characters. Every bold element
// still gives its text, cut where the nest is too deep.
TEST(TTop10Item, NestedBlocksKeepFewCopiesOfEachText)
{
    constexpr int kDepth = 300;
    constexpr int kBlocks = 3;
    QString page = QStringLiteral("<html><body>");
    for (int block = 0; block < kBlocks; ++block)
        page += QStringLiteral("<div>") + QStringLiteral("<b>x").repeated(kDepth) + QStringLiteral("</div>");
    page += QStringLiteral("</body></html>");
    TTop10Item item;
    item.ParseHTMLSource(page);
    const QStringList bolds = item.GetBolds();
    ASSERT_EQ(bolds.size(), kBlocks * (kDepth - 1)) << "the innermost text, one letter, is not listed";
    qsizetype kept = 0;
    for (const QString &bold : bolds)
        kept += bold.size();
    EXPECT_LE(kept, kMaxNestedElementTexts * page.size());
    EXPECT_EQ(bolds.last(), "x x");
    EXPECT_TRUE(bolds.first().startsWith(QStringLiteral("x x x x")));
}

// Catches pages decoded with a fixed code page instead of their own character set.
TEST(TTop10Item, DecodesWithThePagesCharacterSet)
{
    TTop10Item item;
    item.LoadFromFile(qv::test::WriteTestFile("latin.html", "<title>Gr\xF6\xDF" "e</title>"));
    EXPECT_TRUE(item.GetLoaded());
    EXPECT_EQ(item.GetTitle(), QString::fromUtf8("Größe"));
    item.LoadFromFile(qv::test::WriteTestFile("koi8.html", "<meta charset=\"koi8-r\"><title>\xF0\xD2\xC9</title>"));
    EXPECT_EQ(item.GetTitle(), QString::fromUtf8("При"));
    EXPECT_EQ(item.GetDocSource(), QString::fromUtf8("<meta charset=\"koi8-r\"><title>При</title>"));
    item.LoadFromData("<title>\xB1</title>", "text/html; charset=iso-8859-2");
    EXPECT_EQ(item.GetTitle(), QString::fromUtf8("ą"));

    item.LoadFromFile(QDir(qv::test::TestHome()).filePath("missing.html"));
    EXPECT_FALSE(item.GetLoaded());
}

class TTop10Document : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TTop10Items *Top10Items READ GetTop10Items)
public:
    TTop10Items *GetTop10Items() { return &FItems; }

private:
    TTop10Items FItems{this};
};

// Catches computed facts travelling with the item: only the address belongs to the project.
TEST(TTop10Items, StoresOnlyTheAddress)
{
    TTop10Document document;
    TTop10Item *item = document.GetTop10Items()->Add();
    item->SetURL("http://a.example/");
    item->ParseHTMLSource("<title>Secret title</title>");
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    document.SaveToStream(stream);
    EXPECT_FALSE(stream.data().contains("Secret"));

    TTop10Document loaded;
    stream.seek(0);
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.GetTop10Items()->Count(), 1);
    EXPECT_EQ(loaded.GetTop10Items()->GetItem(0)->GetURL(), "http://a.example/");
    EXPECT_FALSE(loaded.GetTop10Items()->GetItem(0)->GetLoaded());

    TTop10Item other;
    other.SetURL("http://b.example/");
    other.ParseHTMLSource("<title>B</title>");
    loaded.GetTop10Items()->SetItem(0, other);
    EXPECT_EQ(loaded.GetTop10Items()->GetItem(0)->GetURL(), "http://b.example/");
    EXPECT_EQ(loaded.GetTop10Items()->GetItem(0)->GetTitle(), "");
}

#include "top10item_test.moc"
