// The HTML editor's Links tool on a 1 MB page with 5,000 links, against a plain parse of the
// same page: refreshing the tool (parse, the three lists, the line marks) should stay within
// twice the parse time. And one key in a Metatags field of 8 KB, whose text is aligned with the
// value as read after each key: a key behind the value as read, and one in a value typed anew
// throughout, which the alignment's budget bounds.

#include "editor/qvHTMLEditor.h"
#include "html/HTMLParser.h"
#include "html/HTMLValueHistory.h"

#include <benchmark/benchmark.h>

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QString>

#include <cstdlib>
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
void BM_MetatagKey(benchmark::State &state)
{
    QString source;
    while (source.size() < 8000)
        source += QStringLiteral("Words &amp; more <?php echo $item; ?> of the shop &ndash; ");
    const THTMLValueText read = THTMLValueText::FromSource(source, THTMLValuePlace::AttributeValue);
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
} // namespace
