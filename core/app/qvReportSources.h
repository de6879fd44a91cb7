#pragma once
// What the report builders read from the feature views that own the data: the analysis
// catalogue, the optimisation list's filter and report file, the ranking view's current
// query and saved reports, and the SEO analyzer's crawled pages. Each view implements its
// interface by also deriving from it; the shell finds the view through its view lookup. None
// of them raises.

#include <QString>

#include <cstdint>

class TEngineQueryItems;
class TQVProject;
class TsviValueItem;
class TTop10Item;

namespace qv {

// The website analysis view: the texts and catalogue values of the checks.
class IAnalysisCatalogue {
public:
    virtual ~IAnalysisCatalogue() = default;
    // Title, description, importance, Disabled and the other catalogue values of the item's ID.
    virtual void InitializeItem(TsviValueItem *AItem) = 0;
    // HTML describing one check for the complete analysis report.
    virtual QString GetItemAnalysis(TsviValueItem *AItem) = 0;
    // The category name of an analysis group index; empty for an unknown one.
    virtual QString GroupIndexToCategory(int AIndex) = 0;
};

// The optimisation view: its list filter and the file of its analysis report.
class IOptimizationReport {
public:
    virtual ~IOptimizationReport() = default;
    // True when the view's filter is on and hides the item.
    virtual bool IsFiltered(const TsviValueItem *AItem) = 0;
    virtual bool IsFiltered(const TTop10Item *AItem) = 0;
    // The view's analysis report; the rating history chart lies beside it as ".png".
    virtual QString ReportFileName() const = 0;
};

// The ranking view: the query items of its current ranking check.
class IRankingQuery {
public:
    virtual ~IRankingQuery() = default;
    // nullptr when there is no query.
    virtual TEngineQueryItems *QueryItems() = 0;
};

// The ranking view's saved reports, as another window (the general report) reads them.
class IRankingReports {
public:
    virtual ~IRankingReports() = default;
    // Makes the report file of a run of the open project's history that run's own before it is
    // read: written again from the run's results when it is cut or holds another run's report
    // (project files saved with "Save As" share the reports). A file of no run stays as it is.
    virtual void MakeRunReportOwn(const QString &file) = 0;
};

// One crawled page as the SEO analyzer report shows it.
struct TAnalyzerPageFacts {
    QString Address;
    QString StatusName;
    QString Title;
    QString Keywords;
    QString ContentType;
    int64_t Size = 0;
    double Modified = 0; // day number; 1 and below mean unknown
    int Rating = 0;
};

// The SEO analyzer view over the page records of its crawl engine.
class IAnalyzerPages {
public:
    virtual ~IAnalyzerPages() = default;
    virtual int PageCount() const = 0;
    virtual TAnalyzerPageFacts Page(int AIndex) const = 0;
    // Loads the project's last analyzer state.
    virtual void InitProject(TQVProject *AProject) = 0;
};

} // namespace qv
