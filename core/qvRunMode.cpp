/*
 * Holds the process-wide unattended flag, off at start, and maps a command-line switch to its
 * action; recognising a switch does not set the flag.
 */
#include "qvRunMode.h"

namespace qv {

namespace {
bool g_unattended = false;
} // namespace

bool IsUnattended() { return g_unattended; }
void SetUnattended(bool value) { g_unattended = value; }

// The whole argument must match: "-Ranking" selects Ranking, while "-ranking2" or an empty text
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

} // namespace qv
