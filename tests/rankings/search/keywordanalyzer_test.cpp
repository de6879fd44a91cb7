// The keyword analyzer window with the real page loader against a local search engine and
// local pages: each mode's results, failed pages and Cancel.

#include "EventWait.h"
#include "FakeSearchEngine.h"
#include "QStringPrinter.h"

#include "search/qvKeywordAnalyzer.h"
#include "search/qvKeywordFigures.h"

#include "app/qvOptions.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvClientDataSet.h"
#include "model/qvClassesCollections.h"
#include "model/qvRankEngines_v7.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

using namespace qvKeywords;
using qv::test::FakeSearchEngine;

namespace {

const char *const kTopPage = "<html><head><title>Hosting plans and hosting</title></head>"
                             "<body><p>hosting plans for hosting</p></body></html>";
const char *const kPhrasePage = "<html><head></head><body><div><h1>zebra</h1><p><b>hosting</b></p></div></body></html>";
const char *const kMetaPage = "<html><head><meta name=\"keywords\" content=\"seo, web, a\"></head>"
                              "<body>Keywords</body></html>";

class KeywordAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BrowserTimings().ReadyDelayMs = 100;
        BrowserTimings().RetryDelayMs = 100;
        g_Timeout = qv::test::kLoadTimeout;
        engine.SetResultCount([](const QString &term) -> QString {
            if (term.contains(QStringLiteral("big")))
                return QStringLiteral("5,000,000,000");
            if (term.startsWith(u'"'))
                return QStringLiteral("12");
            return term == QStringLiteral("alpha") ? QStringLiteral("2,500") : QString();
        });
        auto page = [](const char *html) {
            return [html](const httplib::Request &, httplib::Response &res) { res.set_content(html, "text/html"); };
        };
        engine.http().server().Get("/top", page(kTopPage));
        engine.http().server().Get("/phrases", page(kPhrasePage));
        engine.http().server().Get("/phrases2", page(kPhrasePage));
        engine.http().server().Get("/meta", page(kMetaPage));
        engine.Start();

        info.SetText(QStringLiteral("Google"));
        info.SetURL(engine.http().url(QStringLiteral("/search?q=$SEARCHTERM&start=0")));
        info.SetURLNext(engine.http().url(QStringLiteral("/search?q=$SEARCHTERM&start=$PERPAGE")));
        info.SetTitleBegin(QStringLiteral("<a class=\"r\" href=\""));
        info.SetMatchesStart(QStringLiteral("<!--results-->"));
        info.SetMatchesEnd(QStringLiteral("<!--/results-->"));
        info.SetStartNextMatches(1.0);
        info.SetNumberStart(QStringLiteral("About "));
        info.SetNumberEnd(QStringLiteral(" results"));
    }
    void TearDown() override
    {
        BrowserTimings() = TBrowserTimings();
        ResetProgramSettings();
    }

    TKeywordItem *Keyword(const char *text)
    {
        TKeywordItem *item = keywords.Add();
        item->SetText(QString::fromLatin1(text));
        return item;
    }
    static void SetOldFigures(TKeywordItem *item)
    {
        item->SetNOP(77);
        item->SetKEI(3.5);
        item->SetDWS(4);
        item->SetLU(100);
        item->SetSSU(QStringLiteral("Old"));
        item->SetTopURLs({QStringLiteral("http://old.test/")});
    }
    static void ExpectOldFigures(const TKeywordItem *item)
    {
        EXPECT_EQ(item->GetNOP(), 77);
        EXPECT_DOUBLE_EQ(item->GetKEI(), 3.5);
        EXPECT_EQ(item->GetDWS(), 4);
        EXPECT_DOUBLE_EQ(item->GetLU(), 100);
        EXPECT_EQ(item->GetSSU(), QStringLiteral("Old"));
        ASSERT_EQ(item->GetTops()->Count(), 1);
        EXPECT_EQ(item->GetTops()->GetItem(0)->GetURL(), QStringLiteral("http://old.test/"));
    }
    int Occurrences(const QStringList &urls, const QString &phrase)
    {
        TPhraseList phrases;
        EXPECT_TRUE(RunKeywordAnalyzerOnURLs(urls, phrases));
        const qsizetype at = phrases.IndexOf(phrase);
        return at < 0 ? 0 : phrases.At(at).Count;
    }

    FakeSearchEngine engine;
    TEngineInfo info;
    TKeywordItems keywords;
};

} // namespace

// Catches keywords that carry the paging or the results of the one before, a count not read,
// figures not written (DWS, date, service), and a stated count missing taken for a failure.
TEST_F(KeywordAnalyzerTest, AnalysingKeywordsWritesTheirFigures)
{
    TKeywordItem *alpha = Keyword("alpha");
    TKeywordItem *beta = Keyword("beta");
    SetOldFigures(beta);
    const double before = qv::DateTimeToDayNumber(QDateTime::currentDateTime());
    ASSERT_TRUE(RunKeywordAnalyzerOnItems({alpha, beta}, &info, 15));
    EXPECT_EQ(engine.Requests(), QStringList({"/search?q=alpha&start=0", "/search?q=alpha&start=10",
                                              "/search?q=beta&start=0", "/search?q=beta&start=10"}));
    EXPECT_EQ(alpha->GetNOP(), 2500);
    EXPECT_DOUBLE_EQ(alpha->GetKEI(), KeywordEffectivenessIndex(2500));
    EXPECT_GE(alpha->GetLU(), before);
    EXPECT_EQ(alpha->GetSSU(), QStringLiteral("Google"));
    ASSERT_EQ(alpha->GetTops()->Count(), 15);
    EXPECT_EQ(alpha->GetTops()->GetItem(14)->GetURL(), QStringLiteral("http://site15.example/page"));
    // No count on the page: 0 results and KEI 0, but the top URLs all the same.
    EXPECT_EQ(beta->GetNOP(), 0);
    EXPECT_DOUBLE_EQ(beta->GetKEI(), 0);
    EXPECT_EQ(beta->GetDWS(), 0);
    EXPECT_EQ(beta->GetTops()->Count(), 15);
}

// Catches an error page read as a result page: its zeros would replace the keyword's figures.
TEST_F(KeywordAnalyzerTest, AKeywordWhosePageFailsKeepsItsFigures)
{
    engine.SetInterceptor([](const QString &, const QString &term, int) {
        return term == QStringLiteral("beta") ? FakeSearchEngine::Reply{500, "<html><body>down</body></html>"}
                                              : FakeSearchEngine::Reply{};
    });
    TKeywordItem *alpha = Keyword("alpha");
    TKeywordItem *beta = Keyword("beta");
    SetOldFigures(beta);
    ASSERT_TRUE(RunKeywordAnalyzerOnItems({beta, alpha}, &info, 10));
    ExpectOldFigures(beta);
    EXPECT_EQ(alpha->GetNOP(), 2500);
}

// Catches a Cancel that is not seen while a page loads, an opener that reports success, and
// a keyword half written when the Cancel came.
TEST_F(KeywordAnalyzerTest, CancelKeepsTheKeywordsDoneBefore)
{
    engine.SetInterceptor([](const QString &, const QString &term, int) {
        if (term == QStringLiteral("beta"))
            std::this_thread::sleep_for(std::chrono::seconds(2));
        return FakeSearchEngine::Reply{};
    });
    TKeywordItem *alpha = Keyword("alpha");
    TKeywordItem *beta = Keyword("beta");
    SetOldFigures(beta);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        auto *window = qobject_cast<TfrmKeywordAnalyzer *>(QApplication::activeModalWidget());
        if (window && engine.Requests().contains(QStringLiteral("/search?q=beta&start=0")))
            window->btnCancel->click();
    });
    cancel.start(20);
    EXPECT_FALSE(RunKeywordAnalyzerOnItems({alpha, beta}, &info, 10));
    EXPECT_EQ(alpha->GetNOP(), 2500);
    EXPECT_EQ(alpha->GetTops()->Count(), 10);
    ExpectOldFigures(beta);
}

// Catches top URLs not collected over several pages.
TEST_F(KeywordAnalyzerTest, DetectingTopURLsReadsUpToTheLimit)
{
    QStringList urls{QStringLiteral("old")};
    ASSERT_TRUE(RunKeywordAnalyzerTopURLs(QStringLiteral("alpha"), &info, 12, urls));
    ASSERT_EQ(urls.size(), 12);
    EXPECT_EQ(urls.first(), QStringLiteral("http://site1.example/page"));
    EXPECT_EQ(engine.Requests(), QStringList({"/search?q=alpha&start=0", "/search?q=alpha&start=10"}));
}

// Catches counts cleared between pages, a word counted again for each element around it, the
// words of adjacent blocks glued ("zebrahosting"), and the text of an error page counted as
// phrases.
TEST_F(KeywordAnalyzerTest, PhraseCountsAreTotalsOverThePages)
{
    EXPECT_EQ(Occurrences({engine.http().url(QStringLiteral("/phrases"))}, QStringLiteral("hosting")), 1);
    EXPECT_EQ(Occurrences({engine.http().url(QStringLiteral("/phrases")), engine.http().url(QStringLiteral("/phrases2"))},
                          QStringLiteral("hosting")),
              2);
    TPhraseList phrases;
    ASSERT_TRUE(RunKeywordAnalyzerOnURLs({engine.http().url(QStringLiteral("/phrases")),
                                          engine.http().url(QStringLiteral("/missing"))},
                                         phrases));
    EXPECT_EQ(phrases.Texts(), QStringList({"hosting", "zebra"}));
}

// Catches entries kept too short or with the blanks around them, and a failed page taken for one
// without keywords.
TEST_F(KeywordAnalyzerTest, ImportingKeywordsReadsTheMetaTag)
{
    QStringList keywords{QStringLiteral("old")};
    ASSERT_TRUE(RunKeywordAnalyzerOnURL(engine.http().url(QStringLiteral("/meta")), keywords));
    EXPECT_EQ(keywords, QStringList({"seo", "web"}));
}

// Catches keyword counts or link popularity not measured, a link popularity past 32 bits
// stored truncated, and an address whose page fails measured from the error page.
TEST_F(KeywordAnalyzerTest, AnalysingTopURLsMeasuresThem)
{
    TTopURLItems tops;
    TTopURLItem *top = tops.Add();
    top->SetURL(engine.http().url(QStringLiteral("/top")));
    TTopURLItem *big = tops.Add();
    big->SetURL(engine.http().url(QStringLiteral("/top?big")));
    TTopURLItem *missing = tops.Add();
    missing->SetURL(engine.http().url(QStringLiteral("/missing")));
    ASSERT_TRUE(RunKeywordAnalyzerOnTopURLs(nullptr, &info, QStringLiteral("hosting plans"), {top, big, missing}));
    EXPECT_EQ(top->GetNTitle(), 3);
    EXPECT_EQ(top->GetNDesc(), 0);
    EXPECT_EQ(top->GetNBody(), 3);
    EXPECT_EQ(top->GetLinkPop(), 12);
    EXPECT_EQ(top->GetPRank(), -1);
    EXPECT_EQ(big->GetLinkPop(), std::numeric_limits<int>::max());
    for (const int figure : {missing->GetNTitle(), missing->GetNDesc(), missing->GetNBody(), missing->GetLinkPop()})
        EXPECT_EQ(figure, -1);
    // The browser writes the escapes' hex digits in capitals.
    EXPECT_TRUE(engine.Requests().contains(
        QStringLiteral("/search?q=%22http%3a%2f%2f127.0.0.1%3a%1%2ftop%22&start=0").arg(engine.http().port()),
        Qt::CaseInsensitive))
        << engine.Requests().join(u' ').toStdString();
}
