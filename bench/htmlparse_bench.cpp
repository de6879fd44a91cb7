// Parse speed of the HTML tree parser against Gumbo (the reference), one core, on two corpora.
// The generated one is the same every run: pages shaped like shop, news and forum pages with
// head data, navigation, scripts and styles, tables with left-out end tags, comments,
// entities, multi-byte text and a little broken markup. The real one is HTML documentation
// nobody here wrote (the Python reference manual that scripts/install-deps installs;
// QV_BENCH_PAGES names another folder), in size classes up to 32 KB, 256 KB, 2 MB and larger.
// Reports MB/s (bytes of UTF-8 input) and pages/s; the parser's figures include decoding the
// bytes, as callers must. Peak/* give the memory one parse of a 5 MB page adds at its peak.

#include "BenchPages.h"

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
#include <string>
#include <vector>

namespace {

using qv::bench::PageWriter;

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
