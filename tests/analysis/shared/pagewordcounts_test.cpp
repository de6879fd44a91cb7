// The counts that read the words of a page, side by side on one small page: the keyword tools'
// competitor scan, the website analysis's keyword density and the SEO analyzer's.

#include "QStringPrinter.h"

#include "analyzer/qvAnalyzer2Checks.h"
#include "website/qvKeywordChecks.h"

#include "engines/qvSiteCheckerTypes.h"
#include "engines/qvSiteMapWorker.h"
#include "html/HTMLParser.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesKeywords.h"
#include "model/qvRankThread.h"
#include "search/qvKeywordPhrases.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Nine words: two blocks side by side, a <br>, a word set across two inline elements, two words
// joined by a tab, and all of it inside a DIV.
const char kPage[] = "<html><head></head><body><div>"
                     "<h1>SEO Tools</h1><p>Our <b>keyword</b> finder<br>Reports</p>"
                     "<ul><li>Key<i>words</i></li><li>Links\tMaps</li></ul>"
                     "</div></body></html>";
constexpr int kPageWords = 9;

struct TWordCount {
    int occurrences = 0; // of the word asked for
    int words = 0;       // of the page
};

// The last two numbers of a keyword density finding: the keyword's words found and the words
// of the page.
TWordCount DensityFigures(const QString &data)
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QStringList numbers;
    for (const QRegularExpressionMatch &m : number.globalMatch(data))
        numbers << m.captured();
    if (numbers.size() < 2)
        return {-1, -1};
    return {numbers.at(numbers.size() - 2).toInt(), numbers.last().toInt()};
}

TWordCount CompetitorScan(const QString &word)
{
    THTMLParser parser;
    qvKeywords::TPhraseList phrases;
    qvKeywords::CollectPagePhrases(parser, QString::fromLatin1(kPage), qvKeywords::TPhraseMode::Count, phrases, [] {});
    TWordCount count;
    for (const qvKeywords::TPhrase &phrase : phrases.Items()) {
        if (!phrase.Text.contains(u' '))
            count.words += phrase.Count;
        if (phrase.Text.compare(word, Qt::CaseInsensitive) == 0)
            count.occurrences = phrase.Count;
    }
    return count;
}

TWordCount WebsiteAnalysis(const QString &word)
{
    TTop10Item page;
    page.SetURL(QStringLiteral("http://rival.example/"));
    page.ParseHTMLSource(QString::fromLatin1(kPage));
    QStringList words;
    SplitKeywords(word, words);
    const qvAnalysis::TPageCheck *density = qvAnalysis::FindPageCheck(qvAnalysis::KeywordChecks(), 0x715);
    return DensityFigures(density->Rule({page, word, words, page.GetURL(), true}).Data);
}

TWordCount SEOAnalyzer(const QString &word)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rival.html"));
    QFile page(file);
    if (!page.open(QIODevice::WriteOnly) || page.write(kPage) < 0)
        return {-1, -1};
    page.close();
    qvSiteCheckerTypes::TXMLUrlItem record;
    record.Loc = QStringLiteral("file://") + file;
    record.ValidHTMLExtensions = {QStringLiteral(".html")};
    record.PrimaryKeyword = word;
    qvSiteMapTypes::THTTPThread worker(record.PageSettings(), 1, 1, nullptr, nullptr);
    record.CopyResults(worker.Execute());
    TsviValueItem *density = record.GetOptimizationItems()->FindByID(0x715);
    density->XMLItem = &record;
    qvAnalyzer::AnalyzeItem(density);
    return DensityFigures(density->GetData());
}

} // namespace

// Catches the words of two blocks, or of the two sides of a <br>, glued into one ("ToolsOur"),
// a word counted again for each element around it, and a word set across inline elements
// counted as two ("Key words"), or two words joined by a tab read as one, in any of the counts.
TEST(PageWordCounts, EveryCountReadsEachWordOfThePageOnce)
{
    const struct {
        const char *name;
        std::function<TWordCount(const QString &)> count;
    } counts[] = {{"competitor scan", CompetitorScan}, {"website analysis", WebsiteAnalysis}, {"SEO analyzer", SEOAnalyzer}};
    const struct {
        const char *word;
        int occurrences;
    } words[] = {{"Tools", 1}, {"Our", 1}, {"Reports", 1}, {"Keywords", 1}, {"ToolsOur", 0}, {"finderReports", 0},
                   {"Maps", 1}};
    for (const auto &c : counts)
        for (const auto &w : words) {
            const TWordCount found = c.count(QString::fromLatin1(w.word));
            EXPECT_EQ(found.occurrences, w.occurrences) << c.name << ": " << w.word;
            EXPECT_EQ(found.words, kPageWords) << c.name << ": " << w.word;
        }
}
