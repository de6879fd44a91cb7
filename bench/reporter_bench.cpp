// Filling a large report template: many placeholders, long replacements.

#include "data/rprtr.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds and closes the template file before the timed loop, so each iteration measures Fill
// alone; the 20000 argument gives 60,000 placeholders, three per row.
void BM_FillReport(benchmark::State &state)
{
    QTemporaryDir dir;
    QByteArray templ = "<html><body><table>";
    for (int i = 0; i < state.range(0); ++i)
        templ += "<tr><td><#ADDRESS></td><td><#TITLE></td><td><#STATUS></td></tr>\n";
    templ += "</table></body></html>";
    QFile file(dir.filePath("t.html"));
    file.open(QIODevice::WriteOnly);
    file.write(templ);
    // Closing flushes QFile's buffer, putting the whole template on disk before the reporter gets
    // its name.
    file.close();
    qv::TReporter reporter;
    reporter.SetUseTemplateFile(true);
    reporter.SetResName(file.fileName());
    reporter.OnTag = [](QObject *, const QByteArray &tag, QByteArray &text) {
        text = tag == "ADDRESS" ? QByteArray("http://www.example.test/some/longer/path/page.html") : QByteArray("value");
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(reporter.Fill().size());
    // Counts template bytes, not the longer filled output, so the rate is input consumed per
    // second.
    state.SetBytesProcessed(state.iterations() * templ.size());
}
BENCHMARK(BM_FillReport)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
