#pragma once
// Which algorithm scores which check of the website analysis: a table from check identifier
// to a function of the run and the check's item. The website analysis view fills it with the
// check groups it knows; a check without a function fails when it is run.

#include <QHash>

#include <functional>

class TsviValueItem;

namespace qvAnalysis {

class TAnalysisRun;

// Scores one check: sets the item's value, texts and findings, or raises. It may use the run's
// browser, crawl, start page and ranking table, and calls WaitIfPaused between long steps.
using TAnalysisCheck = std::function<void(TAnalysisRun &run, TsviValueItem &item)>;

class TAnalysisCheckTable {
public:
    // A later function for the same identifier replaces the earlier one.
    void Add(int id, TAnalysisCheck check) { FChecks.insert(id, std::move(check)); }
    // nullptr when no function scores the identifier.
    const TAnalysisCheck *Find(int id) const
    {
        const auto it = FChecks.constFind(id);
        return it == FChecks.cend() ? nullptr : &it.value();
    }
    int Count() const { return int(FChecks.size()); }

private:
    QHash<int, TAnalysisCheck> FChecks;
};

} // namespace qvAnalysis
