// How long the update service needs to find the version record in a program file.

#include "platform/qvVersionRecord.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

static void BM_ReadVersionRecord(benchmark::State &state)
{
    const QString self = QStringLiteral("/proc/self/exe");
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::platform::ReadVersionRecord(self));
}
BENCHMARK(BM_ReadVersionRecord)->Unit(benchmark::kMillisecond);
