#pragma once
// The actions of unattended runs: a scheduled task starts the program with the first
// argument "-analysis", "-ranking" or "-submit" (the flag itself is qv::IsUnattendedRun).

#include <QString>
#include <QStringList>

namespace qv {

enum class TUnattendedAction { None, Analysis, Ranking, Submit };

// The action a first command-line argument selects; the switches ignore letter case.
TUnattendedAction UnattendedActionOf(const QString &firstArgument);

} // namespace qv
