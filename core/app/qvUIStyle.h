#pragma once
// Interface styles. "Default" (any letter case) is the system's own style; every other
// name is looked up with its blanks removed among the styles this program offers: the Qt
// styles installed here and a dark variant of Fusion. An unknown name changes nothing.

#include <QString>
#include <QStringList>

namespace qv {

// The names the options dialog offers, "Default" first.
QStringList UIStyleNames();

// Applies the style; false when the name is unknown (the current style stays).
bool ApplyUIStyle(const QString &theme);

// Remembers the system style; call once after the application object exists.
void RememberSystemStyle();

} // namespace qv
