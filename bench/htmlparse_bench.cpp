// Parse speed of the HTML tree parser against Gumbo (the reference), one core, on two corpora.
// The generated one is the same every run: pages shaped like shop, news and forum pages with
// head data, navigation, scripts and styles, tables with left-out end tags, comments,
// entities, multi-byte text and a little broken markup. The real one is HTML documentation
// nobody here wrote (the Python reference manual that scripts/install-deps installs;
// QV_BENCH_PAGES names another folder), in size classes up to 32 KB, 256 KB, 2 MB and larger.
// Reports MB/s (bytes of UTF-8 input) and pages/s; the parser's figures include decoding the
// bytes, as callers must. Peak/* give the memory one parse of a 5 MB page adds at its peak.

#include "html/HTMLParser.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <malloc.h>

#include <array>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

class PageWriter {
public:
    explicit PageWriter(unsigned seed) : FRandom(seed) {}

    QByteArray Page(int sections)
    {
        FOut.clear();
        Head();
        Add("<body class=\"page\">\n<div id=header><a href=\"/\"><img src=\"/logo.png\" alt=\"Shop &amp; More\" "
            "width=120 height=40></a>\n");
        Navigation();
        for (int i = 0; i < sections; ++i) {
            switch (Pick(4)) {
            case 0: Article(); break;
            case 1: Table(); break;
            case 2: Form(); break;
            default: Listing(); break;
            }
        }
        Add("<div id=footer><p>&copy; 2026 Example &middot; <a href='/imprint'>Imprint</a> | "
            "<a href=\"/privacy?lang=de\" rel=nofollow>Datenschutz</a></div>\n");
        InlineScript();
        Add("</body>\n</html>\n");
        return FOut;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
    void Add(const char *text) { FOut += text; }
    void Add(const QByteArray &text) { FOut += text; }

    QByteArray Words(int count)
    {
        static const char *const words[] = {
            "search", "engine", "optimisation", "page", "ranking", "keyword", "Größe", "Straße",
            "données", "référencement", "検索", "エンジン", "price", "delivery", "quality", "offer",
            "&amp;", "&nbsp;", "&#8212;", "review", "customer", "the", "and", "of", "with", "for"};
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            if (i)
                text += ' ';
            text += words[Pick(int(std::size(words)))];
        }
        return text;
    }

    void Head()
    {
        Add("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
        Add(Words(6));
        Add("</title>\n<meta name=\"description\" content=\"");
        Add(Words(20));
        Add("\">\n<meta name=\"keywords\" content=\"shop, seo, ranking\">\n"
            "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n"
            "<link rel=\"stylesheet\" href=\"/css/site.css?v=3\" type=\"text/css\">\n"
            "<style type=\"text/css\">\nbody { margin: 0; font: 14px/1.4 sans-serif }\n"
            "#nav > li { display: inline-block } a[href^='http'] { color: #06c }\n</style>\n"
            "<script src=\"/js/jquery.min.js\"></script>\n"
            "<script>window.dataLayer = window.dataLayer || []; function gtag(){ if (a < b && c > d) "
            "{ document.write('<div class=\"x\">' + b + '</div>'); } }</script>\n"
            "<!--[if lt IE 9]><script src=\"/js/html5shiv.js\"></script><![endif]-->\n</head>\n");
    }

    void Navigation()
    {
        Add("<ul id=\"nav\">\n");
        for (int i = 0; i < 12; ++i) {
            Add(QByteArray("<li><a href=\"/category/") + QByteArray::number(i) + "/\" title=\"" + Words(2)
                + "\">" + Words(2) + "</a>\n");  // LI end tags left out, as many sites do
        }
        Add("</ul>\n</div>\n");
    }

    void Article()
    {
        Add(QByteArray("<div class=\"article\" id=a") + QByteArray::number(Pick(100000)) + ">\n<h2>" + Words(5)
            + "</h2>\n");
        const int paragraphs = 2 + Pick(5);
        for (int i = 0; i < paragraphs; ++i) {
            Add("<p>");
            Add(Words(25 + Pick(40)));
            Add(" <b>");
            Add(Words(2));
            Add("</b> <a href=\"https://www.example.com/p?id=");
            Add(QByteArray::number(Pick(9999)));
            Add("&amp;ref=list\">");
            Add(Words(3));
            Add("</a> ");
            Add(Words(10));
            Add(Pick(3) ? "</p>\n" : "\n");  // some paragraphs are closed by the next one
        }
        Add("<img src=\"/img/photo.jpg\" alt=\"");
        Add(Words(4));
        Add("\" width=\"300\" height=\"200\"><br>\n<!-- article end -->\n</div>\n");
    }

    void Table()
    {
        Add("<table class=prices border=0 cellpadding=2>\n<tr><th>Product<th>Price<th>Stock\n");
        const int rows = 5 + Pick(20);
        for (int i = 0; i < rows; ++i) {
            Add("<tr><td><a href=\"/p/");
            Add(QByteArray::number(i));
            Add("\">");
            Add(Words(3));
            Add("</a><td align=right>");
            Add(QByteArray::number(Pick(1000)));
            Add(",99&nbsp;&euro;<td>");
            Add(Pick(2) ? "yes" : "<span style='color:red'>no</span>");
            Add("\n");
        }
        Add("</table>\n");
    }

    void Form()
    {
        Add("<form action=\"/search\" method=get><fieldset><legend>Search</legend>\n"
            "<input type=text name=q value=\"\" placeholder=\"Suche &hellip;\">\n<select name=cat>");
        for (int i = 0; i < 8; ++i)
            Add(QByteArray("<option value=") + QByteArray::number(i) + ">" + Words(1));
        Add("</select>\n<input type=submit value=\"Go &gt;\"></fieldset></form>\n");
    }

    void Listing()
    {
        Add("<div class=\"list\"><h3>");
        Add(Words(3));
        Add("</h3>\n<ol>\n");
        const int items = 3 + Pick(10);
        for (int i = 0; i < items; ++i) {
            Add("<li><strong>");
            Add(Words(2));
            Add("</strong> ");
            Add(Words(8));
            Add("</li>\n");
        }
        Add("</ol> a > b </div>\n");  // a stray ">" in text
    }

    void InlineScript()
    {
        Add("<script type=\"text/javascript\">\nvar _q = _q || []; for (var i = 0; i < 10; i++) { _q.push(['_track', "
            "'</p>']); }\n</script>\n");
    }

    std::mt19937 FRandom;
    QByteArray FOut;
};

const std::vector<QByteArray> &Corpus()
{
    static const std::vector<QByteArray> corpus = [] {
        std::vector<QByteArray> pages;
        PageWriter writer(20261213);
        for (int i = 0; i < 60; ++i)
            pages.push_back(writer.Page(4 + i % 40));
        return pages;
    }();
    return corpus;
}

void CountCorpus(benchmark::State &state)
{
    qint64 bytes = 0;
    for (const QByteArray &page : Corpus())
        bytes += page.size();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations() * Corpus().size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["corpus_kB"] = double(bytes) / 1024.0;
}

void ParseWithOurs(const QByteArray &page)
{
    THTMLParser parser;
    parser.Parse(QString::fromUtf8(page));
    benchmark::DoNotOptimize(parser.GetTree()->GetChildCount());
}

void ParseWithGumbo(const QByteArray &page)
{
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
    benchmark::DoNotOptimize(output->root);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

void BM_THTMLParser_Utf8(benchmark::State &state)
{
    THTMLParser parser;
    for (auto _ : state) {
        for (const QByteArray &page : Corpus()) {
            parser.Parse(QString::fromUtf8(page));
            benchmark::DoNotOptimize(parser.GetTree()->GetChildCount());
        }
    }
    CountCorpus(state);
}
BENCHMARK(BM_THTMLParser_Utf8)->Unit(benchmark::kMillisecond);

void BM_THTMLParser_Decoded(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const QByteArray &page : Corpus())
        texts.push_back(QString::fromUtf8(page));
    THTMLParser parser;
    for (auto _ : state) {
        for (const QString &text : texts) {
            parser.Parse(text);
            benchmark::DoNotOptimize(parser.GetTree()->GetChildCount());
        }
    }
    CountCorpus(state);
}
BENCHMARK(BM_THTMLParser_Decoded)->Unit(benchmark::kMillisecond);

void BM_Gumbo(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QByteArray &page : Corpus())
            ParseWithGumbo(page);
    }
    CountCorpus(state);
}
BENCHMARK(BM_Gumbo)->Unit(benchmark::kMillisecond);

// Real pages by size class: the upper bounds of the classes, the last one open.
constexpr std::array<qint64, 3> kClassBounds = {32 * 1024, 256 * 1024, 2 * 1024 * 1024};
constexpr const char *kClassNames[] = {"to32KB", "to256KB", "to2MB", "larger"};

QString RealPagesFolder()
{
    const QByteArray folder = qgetenv("QV_BENCH_PAGES");
    return folder.isEmpty() ? QStringLiteral("/usr/share/doc/python3.11/html") : QString::fromLocal8Bit(folder);
}

const std::array<std::vector<QByteArray>, 4> &RealPages()
{
    static const std::array<std::vector<QByteArray>, 4> classes = [] {
        std::array<std::vector<QByteArray>, 4> pages;
        QStringList files;
        QDirIterator it(RealPagesFolder(), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();  // the same order every run
        for (const QString &name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray page = file.readAll();
            size_t cls = 0;
            while (cls < kClassBounds.size() && page.size() > kClassBounds[cls])
                ++cls;
            pages[cls].push_back(page);
        }
        return pages;
    }();
    return classes;
}

template <void (*Parse)(const QByteArray &)>
void BM_RealPages(benchmark::State &state)
{
    const std::vector<QByteArray> &pages = RealPages()[size_t(state.range(0))];
    if (pages.empty()) {
        state.SkipWithError("no pages of this size: install python3.11-doc or set QV_BENCH_PAGES");
        return;
    }
    qint64 bytes = 0;
    for (const QByteArray &page : pages)
        bytes += page.size();
    for (auto _ : state) {
        for (const QByteArray &page : pages)
            Parse(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel(std::string(kClassNames[state.range(0)]) + ", " + std::to_string(pages.size()) + " pages");
}
// A warm-up first: the first pass pays for growing the heap, whichever parser runs first.
BENCHMARK_TEMPLATE(BM_RealPages, ParseWithOurs)->DenseRange(0, 3)->MinWarmUpTime(0.1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RealPages, ParseWithGumbo)->DenseRange(0, 3)->MinWarmUpTime(0.1)->Unit(benchmark::kMillisecond);

// A 5 MB page of real text: the largest pages, one after another, cut at 5 MB.
QByteArray FiveMegabytePage()
{
    constexpr qsizetype kSize = 5 * 1024 * 1024;
    QByteArray page;
    while (page.size() < kSize) {
        for (auto cls = RealPages().rbegin(); cls != RealPages().rend() && page.size() < kSize; ++cls) {
            for (const QByteArray &part : *cls)
                page += part;
        }
        if (page.isEmpty())
            page = Corpus().front();
    }
    page.truncate(kSize);
    return page;
}

qint64 StatusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::strlen(field)));
    }
    return 0;
}

// The memory one parse adds to the process at its peak, in MB and as a multiple of the page.
template <void (*Parse)(const QByteArray &)>
void BM_PeakRSS(benchmark::State &state)
{
    const QByteArray page = FiveMegabytePage();
    double peakMB = 0;
    for (auto _ : state) {
        // Freed memory that the heap still holds would take this parse's first allocations
        // unseen: whichever parser ran second would look smaller.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the present size
        const qint64 before = StatusKilobytes("VmRSS:");
        Parse(page);
        peakMB = double(StatusKilobytes("VmHWM:") - before) / 1024.0;
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["times_page"] = peakMB * 1024.0 * 1024.0 / double(page.size());
}
BENCHMARK_TEMPLATE(BM_PeakRSS, ParseWithOurs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PeakRSS, ParseWithGumbo)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
