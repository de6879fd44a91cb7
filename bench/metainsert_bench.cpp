// The meta-tag Insert on a head written on one line (as minifiers and some site builders write
// it) with thousands of METAs of the page's own, all of which Insert takes out and writes anew:
// the time should grow with the head, not with its square. And the same METAs one to a line.

#include "metatags/MetaProj.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

namespace {

// A page of about `size` characters whose head holds METAs of many names, on one line or one
// to a line.
QStringList Page(qsizetype size, bool oneLine)
{
    QStringList lines{QStringLiteral("<html><head><title>Shop</title>")};
    for (qsizetype i = 0, written = 0; written < size; ++i) {
        const QString meta = QStringLiteral("<meta name=\"x-%1\" content=\"value %1\">").arg(i);
        written += meta.size();
        if (oneLine)
            lines.first() += meta;
        else
            lines.append(meta);
    }
    lines.append(QStringLiteral("</head><body><p>x</p></body></html>"));
    return lines;
}

void BM_InsertIntoAHeadOfManyMetas(benchmark::State &state)
{
    const bool oneLine = state.range(1) != 0;
    const QStringList page = Page(state.range(0), oneLine);
    qvMetaTags::TMetaProj project;
    project.AddTag(QStringLiteral("description"), QStringLiteral("A new description"), {}, {});
    project.AddTag(QStringLiteral("keywords"), QStringLiteral("one, two"), {}, {});
    for (auto _ : state) {
        QStringList lines = page;
        if (project.InsertInHTMLStrings(lines) != 0)
            state.SkipWithError("not inserted");
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_InsertIntoAHeadOfManyMetas)
    ->ArgsProduct({{256 * 1024, 1024 * 1024, 4 * 1024 * 1024}, {1, 0}})
    ->ArgNames({"chars", "oneLine"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
