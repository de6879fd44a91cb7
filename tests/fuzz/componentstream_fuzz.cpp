// libFuzzer target: a project file (a component stream with an analysis as its child) loaded,
// rated, saved and loaded again. Loading never raises and keeps what precedes any damage, so
// whatever was loaded must save, and a saved stream must load to the same stream again.

#include "FuzzInput.h"
#include "model/qvClassesProject.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>

using qv::fuzz::Require;

namespace {

QByteArray Saved(TQVProject &project)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    project.SaveToStream(out);
    return bytes;
}

void Load(TQVProject &project, QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    project.LoadFromStream(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_componentstream";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    TQVProject project;
    Load(project, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (TSiteAnalysisItem *analysis = project.AnalysisItem()) {
        analysis->Initialize();
        analysis->UpdateRating();
    }
    (void)project.TotalErrorsCount();
    const QByteArray first = Saved(project);

    // A project read without an identifier is given one as it loads; from then on a save
    // and a load change nothing.
    TQVProject again;
    Load(again, first);
    const QByteArray second = Saved(again);
    TQVProject third;
    Load(third, second);
    Require(Saved(third) == second, "a saved project loads to the same stream");
    return 0;
}
