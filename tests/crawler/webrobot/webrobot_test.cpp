// The web robot view's robot list and its three report bodies, without a window.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"
#include "webrobot/qvWebRobotPage.h"

#include "web/ThisAndThatURL.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qvWebRobot;

namespace {

QString ToStr(const QList<TCloudWord> &words)
{
    QStringList out;
    for (const TCloudWord &w : words)
        out << QStringLiteral("%1=%2").arg(w.Word).arg(w.Weight);
    return out.join(QLatin1Char(' '));
}

bool IsStop(const QString &word)
{
    return word.compare(QLatin1String("the"), Qt::CaseInsensitive) == 0
           || word.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0;
}

// Catches a robot missing, moved, or an agent text cut short of its information address.
TEST(WebRobotList, RobotsInOrderWithTheirAgents)
{
    const QStringList names{QString(), "Googlebot", "Googlebot-News", "Googlebot-Image", "Googlebot-Video",
                            "Googlebot-Android", "Mediapartners-Google", "AdsBot-Google", "Yahoo! Slurp", "Bingbot",
                            "Bingbot-iOS", "Bingbot-Windows Phone", "MSNBot", "Ask Jeeves"};
    ASSERT_EQ(Robots().size(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(Robots()[i].Name, names[i]) << i;
    EXPECT_TRUE(Robots()[0].UserAgent.isEmpty());
    const QRegularExpression withAddress(QStringLiteral("\\+?http://[^ ]+\\)$"));
    for (int i : {1, 5, 7, 8, 9, 10, 11, 12})
        EXPECT_TRUE(withAddress.match(Robots()[i].UserAgent).hasMatch()) << Robots()[i].UserAgent.toStdString();
    EXPECT_EQ(Robots()[1].UserAgent, QStringLiteral("Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)"));
    EXPECT_EQ(Robots()[13].UserAgent, QStringLiteral("Mozilla/2.0 (compatible; Ask Jeeves)"));
}

// Catches words cut at any character whose low byte equals a separator ("中" is U+4E2D, "-" is
// 0x2D), and separators missed.
TEST(WebRobotKeywords, WordsSplitAtTheSeparatorCharactersOnly)
{
    const struct {
        const char *text;
        const char *words;
    } rows[] = {
        {"中文测试", "中文测试"},
        {"one two!three\"four(five)six+seven,eight-nine.ten/eleven:twelve;x?y\\z", "one two three four five six seven eight nine ten eleven twelve x y z"},
        {"  line\nbreak\r\nhere  ", "line break here"},
        {"tab\there", "tab\there"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SplitWords(QString::fromUtf8(row.text)).join(QLatin1Char(' ')), QString::fromUtf8(row.words)) << row.text;
}

// Catches wrong weights per text, short or stop words in the cloud, and duplicates by case.
TEST(WebRobotKeywords, WeightsBySourceWithoutShortAndStopWords)
{
    TRobotPage page;
    page.Title = QStringLiteral("Alpha Omega");
    page.Keywords = QStringLiteral("omega, beta");
    page.Description = QStringLiteral("Beta and gamma");
    page.BodyText = QStringLiteral("alpha ab a the 中文测试");
    EXPECT_EQ(ToStr(KeywordWeights(page, IsStop)), QString::fromUtf8("alpha=6 beta=5 gamma=3 omega=7 中文测试=1"));

    const QString cloud = KeywordsReport(page, IsStop);
    EXPECT_TRUE(cloud.contains(QStringLiteral("<span style=\"font-size:18px\"; title=\"Density=27.27 %\"> alpha </span>")))
        << cloud.toStdString();
    for (const char *absent : {" ab ", " a ", " the ", " and "})
        EXPECT_FALSE(cloud.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(cloud.contains(QString::fromUtf8("> 中文测试 <")));
}

// Catches page texts written into the reports as markup, a relative address left relative,
// and a rel value outside its red cell.
TEST(WebRobotReports, PageTextsAreEscapedAndLinksAbsolute)
{
    TRobotPage page;
    page.Title = QStringLiteral("A <script>alert(1)</script> title");
    page.BodyText = QStringLiteral("x & y");
    page.Links = {{QStringLiteral("/next?a=1&b=2"), QStringLiteral("<b>Next</b>"), QStringLiteral("nofollow")},
                  {QStringLiteral("http://other.test/"), QStringLiteral("Other"), QString()}};
    const QString content = ContentReport(page);
    EXPECT_TRUE(content.contains(QStringLiteral("<td>A &lt;script&gt;alert(1)&lt;/script&gt; title</td>")))
        << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("<td>x &amp; y</td>")));
    EXPECT_FALSE(content.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(KeywordsReport(page, IsStop).contains(QStringLiteral("&lt;script&gt;alert")));

    const QString links = LinksReport(page, QStringLiteral("http://site.test/dir/page.html"));
    EXPECT_TRUE(links.contains(QStringLiteral(
        "<td><a href=\"http://site.test/next?a=1&amp;b=2\" target=\"_blank\">http://site.test/next?a=1&amp;b=2</a></td>")))
        << links.toStdString();
    EXPECT_TRUE(links.contains(QStringLiteral("<td>&lt;b&gt;Next&lt;/b&gt;</td>")));
    EXPECT_TRUE(links.contains(QStringLiteral("<td style=\"color:#ff0000\">nofollow</td>")));
    EXPECT_TRUE(links.contains(QStringLiteral("<td>Other</td>\n<td></td>")));
    EXPECT_TRUE(links.startsWith(QStringLiteral("<h5>Outbound Links</h5>")));
}

// Catches the report's addresses made otherwise than the crawl and a browser make them: a
// path's characters left as written ("café.html" beside the crawl's "caf%C3%A9.html"),
// "%2e%2e" kept, "\\host:port\s\x.html" read as a path of the page's own host, a query in
// UTF-8 where the page is written in windows-1251.
TEST(WebRobotReports, LinksAreListedAsTheURLStandardMakesThem)
{
    TRobotPage page;
    page.Charset = "windows-1251";
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"caf\u00E9.html", "http://site.test/dir/caf%C3%A9.html"},
        {u"%2e%2e/up.html", "http://site.test/up.html"},
        {u"\\\\other.test:08080\\s\\x.html", "http://other.test:8080/s/x.html"},
        {u"q.html?q=\u043F", "http://site.test/dir/q.html?q=%EF"},
    };
    for (const auto &[href, address] : cases)
        page.Links.append({QString::fromUtf16(href), QStringLiteral("t"), QString()});
    const QString report = LinksReport(page, QStringLiteral("http://site.test/dir/page.html"));
    for (const auto &[href, address] : cases)
        EXPECT_TRUE(report.contains(QStringLiteral("<a href=\"%1\" target=\"_blank\">%1</a>").arg(QString::fromLatin1(address))))
            << address << "\n" << report.toStdString();
}

// Catches links of a page that the report makes clickable although they would run a script or
// open a local file in the report's browser.
TEST(WebRobotReports, OnlyWebAndRelativeAddressesAreLinks)
{
    const std::pair<const char *, bool> cases[] = {
        {"javascript:alert(document.cookie)", false}, {" JavaScript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false}, {"vbscript:msgbox(1)", false},
        {"file:///etc/passwd", false}, {"mailto:a@b.test", false},
        {"https://other.test/x", true}, {"page.html", true}, {"//other.test/y", true}, {"?q=1", true},
    };
    TRobotPage page;
    for (const auto &[href, linked] : cases)
        page.Links.append({QString::fromLatin1(href), QStringLiteral("t"), QString()});
    const QString report = LinksReport(page, QStringLiteral("http://site.test/dir/page.html"));
    const int anchors = int(report.count(QStringLiteral("<a href=")));
    EXPECT_EQ(anchors, 4) << report.toStdString();
    for (const auto &[href, linked] : cases) {
        const QString address = ResolveLink(QStringLiteral("http://site.test/dir/page.html"), QString::fromLatin1(href));
        EXPECT_EQ(IsSafeReportLink(QString::fromLatin1(href), address), linked) << href;
    }
    EXPECT_FALSE(report.contains(QStringLiteral("href=\"javascript"), Qt::CaseInsensitive));
    EXPECT_FALSE(report.contains(QStringLiteral("<script>")));
}

} // namespace

// Catches the robot's copy read without the answer's Content-Type: a page whose character set
// only the HTTP header names (windows-1251) taken for windows-1252, its title shown as
// "\u00C7\u00E0\u00E3\u00EE\u00EB\u00EE\u00E2\u00EE\u00EA ..." instead of "\u0417\u0430\u0433\u043E\u043B\u043E\u0432\u043E\u043A ...".
TEST(WebRobotCopy, IsDecodedByTheCharsetOfTheHTTPHeader)
{
    qv::test::FakeHttpServer site;
    site.server().Get("/page", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xF1\xF2\xF0\xE0\xED\xE8\xF6\xFB</title></head>"
                        "<body></body></html>",
                        "text/html; charset=windows-1251");
    });
    site.Start();
    QString text;
    int status = 0;
    QString statusText;
    ASSERT_TRUE(FetchRobotCopy(site.url(QStringLiteral("/page")), QStringLiteral("Googlebot"), text, status, statusText))
        << statusText.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"<title>\u0417\u0430\u0433\u043E\u043B\u043E\u0432\u043E\u043A "
                                                 u"\u0441\u0442\u0440\u0430\u043D\u0438\u0446\u044B</title>")))
        << text.toStdString();
}
