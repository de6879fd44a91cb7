/*
 * Maps the first command-line argument to an unattended action and holds the process-wide flag;
 * the two are independent, so recognising a switch does not set the flag.
 */
#include "app/qvRunMode.h"

#include <atomic>

namespace qv {
namespace {
std::atomic<bool> g_unattended{false}; // written once at start, read by every thread
}

// The whole argument must match: "-RANKING" gives Ranking, while "-ranking2" or an empty text
// gives None.
TUnattendedAction UnattendedActionOf(const QString &firstArgument)
{
    if (firstArgument.compare(QLatin1String("-analysis"), Qt::CaseInsensitive) == 0)
        return TUnattendedAction::Analysis;
    if (firstArgument.compare(QLatin1String("-ranking"), Qt::CaseInsensitive) == 0)
        return TUnattendedAction::Ranking;
    if (firstArgument.compare(QLatin1String("-submit"), Qt::CaseInsensitive) == 0)
        return TUnattendedAction::Submit;
    return TUnattendedAction::None;
}

bool IsUnattended() { return g_unattended.load(); }
void SetUnattended(bool value) { g_unattended.store(value); }

} // namespace qv
