#pragma once
// The unattended flag: set once at start when the program runs a scheduled job (first
// argument "-analysis", "-ranking" or "-submit"). Windows and tools consult it: no message
// boxes, no progress windows, no sounds, no questions to the user.

#include <QString>
#include <QStringList>

namespace qv {

enum class TUnattendedAction { None, Analysis, Ranking, Submit };

// The action a first command-line argument selects; the switches ignore letter case.
TUnattendedAction UnattendedActionOf(const QString &firstArgument);

bool IsUnattended();
void SetUnattended(bool value);

} // namespace qv
