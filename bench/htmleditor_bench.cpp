// The HTML editor's Links tool on a 1 MB page with 5,000 links, against a plain parse of the
// same page: refreshing the tool (parse, the three lists, the line marks) should stay within
// twice the parse time. And one key in a Metatags field of 8 KB, whose text is aligned with the
// value as read after each key: a key behind the value as read, and one in a value typed anew
// throughout, which the alignment's budget bounds. And thousands of keys typed into a long
// description: the memory the field's history holds for them (it should grow with the keys, not
// with the keys times the value), the time per key, and the one undo that takes them all back.
// And a page whose description is one run without a break opportunity (1 and 2 MB of "@a(\"" or
// "\"="), opened and shown on the Metatags tab until painted: the time should grow with the size,
// not with its square. On the 8-core development machine under load from other builds, before
// the fields broke such a run anywhere and after:
//   1 MB of "@a(\""   41.6 s  ->  2.0 s        "\"=" after: 3.0 s
//   2 MB of "@a(\""    129 s  ->  4.6 s        "\"=" after: 6.8 s

#include "editor/qvHTMLEditor.h"
#include "html/HTMLParser.h"
#include "html/HTMLValueHistory.h"

#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QString>

#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

QString LinkPage()
{
    QString page = QStringLiteral("<html><head><title>Links</title></head><body>\n");
    for (int i = 0; page.size() < 1000000; ++i) {
        if (i < 5000)
            page += QStringLiteral("<p>Paragraph %1 with <a href=\"/section/page-%1.html\" id=l%1>link text %1</a>"
                                   " and more words around it.</p>\n").arg(i);
        else
            page += QStringLiteral("<p>Filler paragraph %1 of plain words, no markup worth listing here.</p>\n").arg(i);
    }
    return page + QStringLiteral("</body></html>\n");
}

QApplication &App()
{
    static int argc = 1;
    static char name[] = "htmleditor_bench";
    static char *argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

void BM_ParsePage(benchmark::State &state)
{
    const QString page = LinkPage();
    THTMLParser parser;
    for (auto _ : state) {
        parser.Parse(page);
        benchmark::DoNotOptimize(parser.GetTree());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_ParsePage)->Unit(benchmark::kMillisecond);

void BM_LinksTool(benchmark::State &state)
{
    App();
    const QString page = LinkPage();
    auto form = std::make_unique<qv::TfrmHTMLEditor>();
    form->meFile->setText(page);
    form->FTool = qv::toolLinks;
    for (auto _ : state)
        form->RunTool();
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size() * 2);
}
BENCHMARK(BM_LinksTool)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
void BM_ToolRows(benchmark::State &state)
{
    const QString page = LinkPage();
    THTMLParser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::BuildToolLists(parser, page).Links.size());
}
BENCHMARK(BM_ToolRows)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
// A META's value as read of `size` characters or a few more: `unit` over and over.
THTMLValueText ValueRead(qsizetype size, const QString &unit)
{
    QString source;
    while (source.size() < size)
        source += unit;
    return THTMLValueText::FromSource(source, THTMLValuePlace::AttributeValue);
}

void BM_MetatagKey(benchmark::State &state)
{
    const THTMLValueText read = ValueRead(8000, QStringLiteral("Words &amp; more <?php echo $item; ?> of the shop &ndash; "));
    const bool retyped = state.range(0) != 0;
    QString shown = retyped ? QString(read.Shown().size(), u'x') : read.Shown();
    for (auto _ : state) {
        state.PauseTiming();
        THTMLValueHistory history(read);
        history.Follow(shown, shown.size(), false);
        state.ResumeTiming();
        history.Follow(shown + u'!', shown.size() + 1, false);
        benchmark::DoNotOptimize(history.Value().Shown().size());
    }
}
BENCHMARK(BM_MetatagKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keys typed into a description of 20,000 characters as read (text, references, code), half
// behind it and half in its middle, each followed as the field tells it; then the field's undo of
// them all. history_MB: what the history holds once the keys are in.
void BM_MetatagTyping(benchmark::State &state)
{
    const THTMLValueText read = ValueRead(20000, QStringLiteral("Garden tools &amp; seeds <?php echo $item; ?> for every bed &ndash; "));
    const qsizetype keys = state.range(0);
    double heldMB = 0;
    double keyUs = 0;
    double undoMs = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        QElapsedTimer typing;
        typing.start();
        THTMLValueHistory history(read);
        QString shown = read.Shown();
        for (qsizetype key = 0; key < keys; ++key) {
            const qsizetype at = key < keys / 2 ? shown.size() : read.Shown().size() / 2 + (key - keys / 2);
            shown.insert(at, QChar(char16_t(u'a' + key % 26)));
            history.Follow(shown, at + 1, false);
        }
        keyUs = double(typing.nsecsElapsed()) / 1e3 / double(keys);
        heldMB = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        QElapsedTimer undo;
        undo.start();
        history.Follow(read.Shown(), 0, true);
        undoMs = double(undo.nsecsElapsed()) / 1e6;
        if (!(history.Value() == read))
            state.SkipWithError("the undo did not give the value as read");
    }
    state.counters["history_MB"] = heldMB;
    state.counters["undo_ms"] = undoMs;
    state.counters["us_per_key"] = keyUs;
}
BENCHMARK(BM_MetatagTyping)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
// A page whose description is `unit` over and over, `size` characters or a few more.
QByteArray LongRunPage(qsizetype size, const QByteArray &unit)
{
    QByteArray run;
    run.reserve(size + unit.size());
    while (run.size() < size)
        run += unit;
    return "<html><head><title>Run</title><meta name=\"description\" content='" + run + "'></head><body>x</body></html>\n";
}

void MetatagsTabOfALongRun(benchmark::State &state, const QByteArray &unit)
{
    App();
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(LongRunPage(state.range(0), unit)) < 0) {
        state.SkipWithError("the page could not be written");
        return;
    }
    file.close();
    for (auto _ : state) {
        qv::TfrmHTMLEditor form;
        form.resize(1000, 700);
        form.InitializeFile(page);
        form.show();
        form.SetMode(5);
        benchmark::DoNotOptimize(form.grab().width());
    }
}

void BM_MetatagsTabLongRunOfCalls(benchmark::State &state) { MetatagsTabOfALongRun(state, "@a(\""); }
BENCHMARK(BM_MetatagsTabLongRunOfCalls)->Arg(1 << 20)->Arg(2 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MetatagsTabLongRunOfQuotes(benchmark::State &state) { MetatagsTabOfALongRun(state, "\"="); }
BENCHMARK(BM_MetatagsTabLongRunOfQuotes)->Arg(1 << 20)->Arg(2 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
