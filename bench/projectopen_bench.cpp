// How long opening a project takes whose analysis holds many entries the program does not keep:
// checks of unknown identifiers at the top, findings under a check, child records of the
// analysis, and many analyses under the project, of which only the last is kept. The open reads
// them and then drops what is not kept; both must grow linearly.

#include "model/qvClassesProject.h"
#include "persist/zbComponentStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>


namespace {

enum TShape { UnknownChecks, FindingsOfAnUnknownCheck, ChildRecords, AnalysisRecords };

// The smallest record of each entry, written by hand as the component stream lays it out: an
// item without properties takes five bytes, so 100,000 of them fit in half a megabyte.
class TStreamBytesWriter
{
public:
    TStreamBytesWriter &Text(const char *text)
    {
        const quint32 size = quint32(qstrlen(text));
        Bytes.append(reinterpret_cast<const char *>(&size), sizeof size).append(text);
        return *this;
    }
    TStreamBytesWriter &End() { return Text(""); }
    TStreamBytesWriter &Tag(zb::TValueTag tag)
    {
        Bytes.append(char(tag));
        return *this;
    }
    TStreamBytesWriter &EmptyItems(int count)
    {
        Tag(zb::vaCollection);
        for (int i = 0; i < count; ++i)
            Tag(zb::vaList).End();
        return Tag(zb::vaNull);
    }

    QByteArray Bytes = QByteArrayLiteral("TPF0");
};

// Writes a project of that shape with `count` entries and returns its file name.
QString WriteProject(const QTemporaryDir &folder, TShape shape, int count)
{
    TStreamBytesWriter out;
    out.Text("TQVProject").End().End(); // no name, every property at its default
    for (int i = 1; shape == AnalysisRecords && i < count; ++i)
        out.Text("TSiteAnalysisItem").End().End().End(); // earlier analyses, bare
    out.Text("TSiteAnalysisItem").End();
    switch (shape) {
    case UnknownChecks:
        out.Text("Items").EmptyItems(count);
        break;
    case FindingsOfAnUnknownCheck:
        out.Text("Items").Tag(zb::vaCollection).Tag(zb::vaList).Text("SubItems").EmptyItems(count).End();
        out.Tag(zb::vaNull);
        break;
    case ChildRecords:
    case AnalysisRecords:
        break;
    }
    out.End();
    for (int i = 0; shape == ChildRecords && i < count; ++i)
        out.Text("TSiteAnalysisItem").End().End().End();
    out.End().End(); // the analysis's children, the project's children
    const QString fileName = QDir(folder.path()).filePath(QStringLiteral("many-%1-%2.sit").arg(shape).arg(count));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.Bytes) != out.Bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
    return fileName;
}

void BM_OpenProjectWithManyEntries(benchmark::State &state)
{
    const QTemporaryDir folder;
    const QString fileName = WriteProject(folder, TShape(state.range(0)), int(state.range(1)));
    state.counters["file_kB"] = double(QFileInfo(fileName).size()) / 1024;
    for (auto _ : state) {
        TQVProject project;
        project.LoadFromFile(fileName);
        benchmark::DoNotOptimize(project.AnalysisItem()->GetItems()->Count());
    }
}
BENCHMARK(BM_OpenProjectWithManyEntries)
    ->ArgNames({"shape", "entries"})
    ->ArgsProduct({{UnknownChecks, FindingsOfAnUnknownCheck, ChildRecords}, {100000, 800000}})
    ->Args({AnalysisRecords, 50000})
    ->Args({AnalysisRecords, 400000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
