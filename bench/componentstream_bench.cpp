// How long saving and loading a crawl-sized document takes (link collections of many items).

#include "persist/zbClasses.h"
#include "model/qvTypes.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

// The property has no WRITE, so code going through it can only change the collection that GetLinks
// points to, which the document holds by value.
class TBenchDocument : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TLinkItems *Links READ GetLinks)
public:
    TLinkItems Links{this};
    TLinkItems *GetLinks() { return &Links; }
};

// Each link carries three references, so a count of 10000 builds 10000 items and 30000 references.
static void Fill(TBenchDocument &doc, int count)
{
    for (int i = 0; i < count; ++i) {
        TLinkItem *item = doc.Links.Add();
        item->SetURL(QStringLiteral("http://site.test/page/%1.html").arg(i));
        for (int r = 0; r < 3; ++r) {
            TLinkRef *ref = item->GetLinkRefs()->Add();
            ref->SetTag(QStringLiteral("A"));
            ref->SetAncor(QStringLiteral("Anchor text %1").arg(r));
        }
    }
}

static QByteArray Save(TBenchDocument &doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.SaveToStream(buffer);
    // The returned array shares the buffer's bytes by reference count, so it stays valid after the
    // buffer is gone.
    return buffer.data();
}

static void BM_SaveLinks(benchmark::State &state)
{
    TBenchDocument doc;
    Fill(doc, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Save(doc));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveLinks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_LoadLinks(benchmark::State &state)
{
    TBenchDocument source;
    Fill(source, int(state.range(0)));
    // Saved once outside the loop, so the timing covers loading but not building or saving.
    const QByteArray bytes = Save(source);
    for (auto _ : state) {
        // A new document each pass keeps links from piling up across loads; its construction and
        // destruction are timed too.
        TBenchDocument doc;
        QBuffer buffer;
        // The data goes in before open, since QBuffer ignores setData while it is open.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        doc.LoadFromStream(buffer);
        benchmark::DoNotOptimize(doc.Links.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadLinks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

#include "componentstream_bench.moc"
