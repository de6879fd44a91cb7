#pragma once
// The HTML tables of the four standard reports and of the SEO analyzer report. Each builder
// is a function of the project and the views' data and returns a UTF-8 fragment for a UTF-8
// template. Builders never raise: when one fails, the error's message is the fragment.
// Every value that comes from outside (pages, the user, the engine table) is HTML-encoded,
// in attributes as well as in text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TQVProject;

namespace qv {

class IAnalysisCatalogue;
class IAnalyzerPages;
class IOptimizationReport;
class IRankingQuery;

// Where the complete analysis and ranking reports read the views' data. A missing source
// means the view is not there yet; DefaultReportSources stands in for it.
struct TReportSources {
    IAnalysisCatalogue *Catalogue = nullptr;
    IOptimizationReport *Optimization = nullptr;
    IRankingQuery *Ranking = nullptr;
    // The registered views' interfaces (through the shell's view lookup).
    static TReportSources FromViews();
};

// Stand-ins until the views register: the catalogue changes nothing and knows the five
// group names, the filter hides nothing and there is no report file, and the ranking query
// is the project's newest rank history entry.
IAnalysisCatalogue &DefaultCatalogue();
// The analysis library's catalogue: the one its provider installed, else the one its website
// analysis view offers; nullptr while there is neither.
IAnalysisCatalogue *InstalledCatalogue();
IOptimizationReport &DefaultOptimization();
TReportSources WithDefaults(TReportSources sources);

// The project details rows (the summary table's inside). rowSpan is that of the screenshot
// cell; withKeywords adds the engine and keyword rows.
QStringList ProjectDetailsBlock(TQVProject *project, int rowSpan, bool withKeywords);
// Loads the project's competitors (top-ten items from position 1) from the analysis
// folder's "top_N.html" files; missing or damaged files leave them unloaded.
void LoadCompetitors(TQVProject *project);

// The SEO analyzer report over the analyzer's pages (nullptr: no analyzer).
QByteArray BuildAnalysisTable(TQVProject *project, IAnalyzerPages *analyzer);
// The complete analysis report.
QByteArray BuildAnalysisTable2(TQVProject *project, const TReportSources &sources);
QByteArray BuildErrorsTable(TQVProject *project);
// ranking nullptr: the project's newest rank history entry; none is added.
QByteArray BuildRankingTable2(TQVProject *project, IRankingQuery *ranking);
// Loads the engines into the submission items first when they are not loaded.
QByteArray BuildSubmissionTable(TQVProject *project);

// Internal helpers shared by the builder files.
namespace reports_p {
QString T(const char *key);
QString Now();
QString SummaryRow(const QString &label, const QString &value);
// One of the project's own texts as a report's header shows it: cut to the display bound
// (web/qvUtilsText.h), then encoded.
QString ShownText(const QString &text);
// The project's address as a link; the shown address is cut like ShownText.
QString LinkRow(const QString &url);
QString Heading(const char *key);
// The lines of a fragment, joined by CR LF as they come: one growing text instead of a list of
// small strings keeps large reports fast.
class TReportText {
public:
    TReportText &operator<<(const QString &line);
    TReportText &operator<<(const QStringList &lines);
    void Reserve(qsizetype characters) { FText.reserve(characters); }
    QByteArray ToUtf8() const { return FText.toUtf8(); }

private:
    QString FText;
    bool FEmpty = true;
};
// The hourglass while a long builder runs; nothing without a GUI application (benchmarks).
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool FShown = false;
};
// The fragment of build, or the message of what it raised.
QByteArray Guarded(const std::function<QByteArray()> &build);
// The project, or an error when none is open.
TQVProject *Required(TQVProject *project);
} // namespace reports_p

} // namespace qv
