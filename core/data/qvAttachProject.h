#pragma once

#include <QString>

class TQVProject;

namespace qv {

// The project a view docks on: its own when it has one, else the open project. Without a
// project the user is told so (noProjectText) and nullptr comes back; a local project whose
// site folder cannot be used gives nullptr without a further word (the check has spoken).
TQVProject *ProjectToAttach(TQVProject *own, const QString &noProjectText);

} // namespace qv
