// Cost per item of the URL work a crawl does for every link it finds: canonical form,
// combining with the page address, and the checksum that names cached pages.

#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

// Each entry takes a different route through the URL code: dot segments with query and fragment,
// upper-case scheme and host with both an escaped and a raw space, a non-ASCII host, a port with a
// long path, and a file URL. Two benchmarks share the list, so changing an entry shifts both
// figures.
QStringList SampleLinks()
{
    return {QStringLiteral("http://www.example.com/shop/../products/item.php?id=42&ref=home#reviews"),
            QStringLiteral("HTTPS://Example.COM/a%20b/c d/index.html"),
            QStringLiteral("http://b\u00FCcher.example.de/kategorie/./romane/"),
            QStringLiteral("http://example.com:8080/very/long/path/with/many/segments/and/a/file.html"),
            QStringLiteral("file:///srv/www/site/docs/page.html")};
}

} // namespace

static void BM_CanonicalizeURL(benchmark::State &state)
{
    const QStringList links = SampleLinks();
    // DoNotOptimize keeps the compiler from dropping calls whose results go unused.
    for (auto _ : state)
        for (const QString &link : links)
            benchmark::DoNotOptimize(CanonicalizeURL(link, ICU_NO_ENCODE | ICU_DECODE));
    // One iteration handles all five links, so the reported time is for five while the item rate
    // counts single links.
    state.SetItemsProcessed(state.iterations() * links.size());
}
BENCHMARK(BM_CanonicalizeURL);

static void BM_CombineURL(benchmark::State &state)
{
    const QString base = QStringLiteral("http://www.example.com/shop/products/list.html?page=2");
    // In order: a sibling file, a parent folder, a root path, an address without scheme, and a
    // bare fragment.
    const QStringList relatives = {QStringLiteral("item.php?id=42"), QStringLiteral("../about/"),
                                   QStringLiteral("/contact.html"), QStringLiteral("//cdn.example.com/app.js"),
                                   QStringLiteral("#top")};
    for (auto _ : state)
        for (const QString &relative : relatives)
            benchmark::DoNotOptimize(CombineURL(base, relative));
    state.SetItemsProcessed(state.iterations() * relatives.size());
}
BENCHMARK(BM_CombineURL);

static void BM_URLToASCII(benchmark::State &state)
{
    const QStringList links = SampleLinks();
    for (auto _ : state)
        for (const QString &link : links)
            benchmark::DoNotOptimize(URLToASCII(link));
    state.SetItemsProcessed(state.iterations() * links.size());
}
BENCHMARK(BM_URLToASCII);

static void BM_StrCRC32(benchmark::State &state)
{
    // Built before the loop so that only the checksum is timed.
    const QString link = QString(int(state.range(0)), u'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(StrCRC32(link));
    state.SetItemsProcessed(state.iterations());
    // A QChar takes two bytes, so 80 characters count as 160 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
// Two lengths help tell the fixed cost of a call from the cost per character.
BENCHMARK(BM_StrCRC32)->Arg(80)->Arg(2048);

// zlib's own crc32 over as many bytes: the speed StrCRC32 is held to.
static void BM_ZlibCRC32(benchmark::State &state)
{
    const QByteArray bytes(int(state.range(0)), 'a');
    // Passing 0L starts a fresh checksum on each pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZlibCRC32)->Arg(80)->Arg(2048);
