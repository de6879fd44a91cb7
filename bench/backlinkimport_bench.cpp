// The back-link list's imports at sizes nobody types by hand.
//
// ImportText/<rows>: a plain-text file of that many distinct addresses staged against an empty
// list (ImportTextLines); HandOver/<rows>: the staged entries moved into the list
// (HandOverStaged), as Finish does. ReadFilterSections/<sections>: a ".filter" file of that
// many condition sections read key by key through the INI file class; LoadFilter/<sections>:
// the same file read as a filter (LoadFilterFile), which refuses it past kMaxFilterConditions
// ("refused") after reading it whole. All should cost the same per row at every size
// ("per_item"). LoadFilterIntoView/<sections>: the back-link window building its filter rows
// from such a file, the cost that the limit bounds.
//
// Figures on a shared 8-core machine under load:
//   before the hand-over moved the entries and the INI file class had its index:
//     ImportText 100k / 400k / 1M        2.5 s / 9.9 s / 25 s (25 us a row)
//     HandOver   100k / 400k / 1M        11.2 s / 66 s / 389 s (111 / 164 / 389 us a row)
//     LoadFilter 8k / 50k                4.0 s / 188 s (the whole time reading the INI file)
//   after:
//     ImportText 100k / 400k / 1M        1.5-3.2 s / 7.6-8.1 s / 20-21 s (15-30 us a row,
//                                        most of it making the records)
//     HandOver   100k / 400k / 1M        43-130 ms / 0.47 s / 1.4-1.6 s (about 1.3 us a row)
//     ReadFilterSections 8k / 50k / 200k 14 ms / 122 ms / 0.5 s (2.5 us a section)
//     LoadFilter 1k / 200k               12 ms / 1.2 s (refused after reading it whole)
//     LoadFilterIntoView 1k / 200k       0.6 s / 2.8 s (refused); 4k rows took 1.5 s before
//                                        the limit, 200k would take minutes

#include "BenchTools.h"

#include "backlinks/qvBackLinkFilter.h"
#include "backlinks/qvBackLinkImport.h"
#include "backlinks/qvBackLinks.h"

#include "model/qvClassesProject.h"

#include "persist/zbIniFile.h"

#include <benchmark/benchmark.h>

using namespace qv::bench;
using namespace qvBackLinks;
using namespace qvSiteMapTypes;

namespace {

QStringList AddressLines(int rows)
{
    QStringList lines;
    lines.reserve(rows);
    for (int i = 0; i < rows; ++i)
        lines << QStringLiteral("http://www.site%1.example/articles/page-%2.html").arg(i % 5000).arg(i);
    return lines;
}

void BM_ImportText(benchmark::State &state)
{
    BenchApplication("backlinkimport_bench");
    const QStringList lines = AddressLines(int(state.range(0)));
    TXMLUrlItems list;
    for (auto _ : state) {
        TXMLUrlItems staging;
        benchmark::DoNotOptimize(ImportTextLines(lines, list, staging));
        state.PauseTiming(); // the staging list's end is no part of the import
        staging.Clear();
        state.ResumeTiming();
    }
    CountPerItem(state);
}
BENCHMARK(BM_ImportText)->Name("ImportText")->Arg(100000)->Arg(400000)->Arg(1000000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HandOver(benchmark::State &state)
{
    BenchApplication("backlinkimport_bench");
    const QStringList lines = AddressLines(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TXMLUrlItems list;
        TXMLUrlItems staging;
        ImportTextLines(lines, list, staging);
        state.ResumeTiming();
        benchmark::DoNotOptimize(HandOverStaged(staging, list));
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    CountPerItem(state);
}
BENCHMARK(BM_HandOver)->Name("HandOver")->Arg(100000)->Arg(400000)->Arg(1000000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// A ".filter" file of `sections` conditions; empty when it cannot be written.
QString WriteFilterFile(const QTemporaryDir &dir, qsizetype sections)
{
    const QString fileName = dir.filePath(QStringLiteral("big.filter"));
    QByteArray text = "[common]\r\nlogic=1\r\n";
    for (qsizetype i = 0; i < sections; ++i)
        text += QStringLiteral("[filter_%1]\r\ncolumn=%2\r\ncondition=2\r\nvalue=v%1\r\n").arg(i).arg(i % 18).toUtf8();
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? fileName : QString();
}

void BM_LoadFilter(benchmark::State &state)
{
    BenchApplication("backlinkimport_bench");
    QTemporaryDir dir;
    const QString fileName = WriteFilterFile(dir, state.range(0));
    if (fileName.isEmpty()) {
        state.SkipWithError("cannot write the filter file");
        return;
    }
    qsizetype rows = 0;
    bool refused = false;
    for (auto _ : state) {
        try {
            rows = LoadFilterFile(fileName, false).Rows.size();
        } catch (const zb::EIniFileError &) {
            refused = true; // past kMaxFilterConditions, once the whole file was read
        }
    }
    CountPerItem(state);
    state.counters["rows"] = double(rows);
    state.counters["refused"] = refused;
}
BENCHMARK(BM_LoadFilter)->Name("LoadFilter")->Arg(1000)->Arg(8000)->Arg(50000)->Arg(200000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

void BM_ReadFilterSections(benchmark::State &state)
{
    BenchApplication("backlinkimport_bench");
    QTemporaryDir dir;
    const QString fileName = WriteFilterFile(dir, state.range(0));
    qsizetype values = 0;
    for (auto _ : state) {
        const zb::TIniFile ini(fileName);
        values = 0;
        for (int i = 0; ini.SectionExists(QStringLiteral("filter_%1").arg(i)); ++i) {
            const QString section = QStringLiteral("filter_%1").arg(i);
            values += ini.ReadInteger(section, QStringLiteral("column")) >= 0;
            values += !ini.ReadString(section, QStringLiteral("value")).isEmpty();
        }
    }
    CountPerItem(state);
    state.counters["values"] = double(values);
}
BENCHMARK(BM_ReadFilterSections)->Name("ReadFilterSections")->Arg(8000)->Arg(50000)->Arg(200000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFilterIntoView(benchmark::State &state)
{
    BenchApplication("backlinkimport_bench");
    QTemporaryDir dir;
    const QString fileName = WriteFilterFile(dir, state.range(0));
    TQVProject project;
    project.SetURL(QStringLiteral("http://target.example/"));
    SetCurrentProject(&project);
    auto *window = TQVCustomForm::Create<TfrmBackLinks>();
    window->resize(1400, 900);
    window->show();
    bool refused = false;
    for (auto _ : state) {
        try {
            window->LoadFilter(fileName);
            QCoreApplication::processEvents();
        } catch (const zb::EIniFileError &) {
            refused = true;
        }
    }
    TQVCustomForm::Free(window);
    SetCurrentProject(nullptr);
    CountPerItem(state);
    state.counters["refused"] = refused;
}
BENCHMARK(BM_LoadFilterIntoView)->Name("LoadFilterIntoView")->Arg(100)->Arg(1000)->Arg(200000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
