#pragma once
// The unattended flag and the actions of unattended runs: a scheduled task starts the program
// with the first argument "-analysis", "-ranking" or "-submit". Windows and tools consult the
// flag: no message boxes (failures raise instead), no progress windows, no sounds.

#include <QString>
#include <QStringList>

namespace qv {

enum class TUnattendedAction { None, Analysis, Ranking, Submit };

// The action a first command-line argument selects; the switches ignore letter case.
TUnattendedAction UnattendedActionOf(const QString &firstArgument);

// The one process-wide flag; every library reads it here.
bool IsUnattended();
void SetUnattended(bool value);

} // namespace qv
