// The general report's merge of saved reports against the HTML parser on the same files: 20
// saved reports of about 500 KB each (a summary, then a large table inside the report_content
// division). The merge reads, parses and copies each division; it should keep at least 70 % of
// the parser's MB/s ("Merge" against "Parse"), so the parser stays the only real cost. Each
// runs for two seconds at least: the first pass over 10 MB pays for fresh memory pages.

#include "html/HTMLParser.h"
#include "model/qvClassesProject.h"
#include "qvGeneralReportContent.h"
#include "qvGeneralReportModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kReports = 20;
constexpr qsizetype kReportBytes = 500 * 1024;

QByteArray SavedReport(int seed)
{
    QByteArray page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>"
                      "<link rel=\"stylesheet\" href=\"template_blue.css\"></head><body><div class=\"container\">"
                      "<h1>Errors Report</h1><table class=\"summary\"><tr><td class=\"spalteName\">Project URL:</td>"
                      "<td><a href=\"http://www.example.test/\">http://www.example.test/</a></td></tr></table>\n"
                      "<div id=\"report_content\"><table class=\"datatbl\" id=\"STATUS_TABLE\"><thead><tr>"
                      "<td class=\"title-cell\">Page</td><td class=\"title-cell\">Problem</td></tr></thead><tbody>\n";
    for (int row = 0; page.size() < kReportBytes; ++row) {
        page += row % 2 ? "<tr class=\"odd\">" : "<tr>";
        page += "<td><a href=\"http://www.example.test/section/page-" + QByteArray::number(seed * 100000 + row)
                + ".html?a=1&amp;b=2\" target=\"_blank\">page " + QByteArray::number(row) + "</a></td>"
                + "<td>The title of the page is missing &amp; should be added \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f" "e</td></tr>\n";
    }
    page += "</tbody></table></div>\n<div id=\"id_footer\">generated</div></div></body></html>\n";
    return page;
}

struct Corpus {
    Corpus()
    {
        for (int i = 0; i < kReports; ++i) {
            const int number = 65220480 + i;
            QFile file(qv::ReportFileName(dir.path(), 1 + i % qv::kReportTypeCount, number));
            const QByteArray bytes = SavedReport(i);
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
                entries.append({1 + i % qv::kReportTypeCount, number});
                files << file.fileName();
                total += bytes.size();
            }
        }
    }
    QTemporaryDir dir;
    QList<qv::TReportEntry> entries;
    QStringList files;
    qint64 total = 0;
};

Corpus &Files()
{
    static Corpus corpus;
    return corpus;
}

void BM_GeneralReport_Merge(benchmark::State &state)
{
    TQVProject project;
    const Corpus &corpus = Files(); // written once, outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::BuildReportContent(&project, corpus.dir.path(), corpus.entries).size());
    state.SetBytesProcessed(state.iterations() * Files().total);
}
BENCHMARK(BM_GeneralReport_Merge)->Unit(benchmark::kMillisecond)->MinTime(2);

// The reference: reading, decoding and parsing the same files with one parser.
void BM_GeneralReport_Parse(benchmark::State &state)
{
    const Corpus &corpus = Files();
    for (auto _ : state) {
        THTMLParser parser;
        for (const QString &name : corpus.files) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                parser.Parse(QString::fromUtf8(file.readAll()));
            benchmark::DoNotOptimize(parser.GetTree());
        }
    }
    state.SetBytesProcessed(state.iterations() * Files().total);
}
BENCHMARK(BM_GeneralReport_Parse)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
