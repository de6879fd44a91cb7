#pragma once
// What the website checks share: their texts from the catalogue, the findings (sub-items) they
// build below a check, and the guard of the checks that keep what they had when their own work
// fails.

#include "shared/qvAnalysisRun.h"

#include "app/qvInteraction.h"

#include <QString>
#include <QStringList>

#include <exception>

class TsviValueItem;

namespace qvAnalysis {

// The catalogue text of the key with its "%" arguments filled in.
QString CheckText(const char *key, const QStringList &arguments = {});

// Removes the findings an earlier run left below the check.
void ClearFindings(TsviValueItem &check);

// A finding below the check titled `title`, done, with the importance the rating defaults give
// the check.
TsviValueItem *AddFinding(TsviValueItem &check, const QString &title);

// Optimized from 75 up, else not optimized.
void SetBandStatus(TsviValueItem &finding);

// A check that is judged by its findings (load time, the engine checks, page speed) takes their
// rounded mean as its own value, which it is shown, classified and rated by; without findings
// it keeps its value.
void TakeFindingsMean(TsviValueItem &check);

// Runs the check's work; a failure is noted for the run's log and leaves the item as it is.
// Stop (qv::EAbort) goes on to the run.
template <class TWork>
void CatchingFailures(TAnalysisRun &run, TWork &&work)
{
    try {
        work();
    } catch (const qv::EAbort &) {
        throw;
    } catch (const std::exception &e) {
        run.FLastError = QString::fromUtf8(e.what());
    }
}

} // namespace qvAnalysis
