#pragma once
// Puts the facts a fetch collected into a project: only what was found, so a failed step keeps
// the project's values.

#include "qvFetchFacts.h"

class TQVProject;

namespace qv {

void ApplyProjectFacts(const TProjectFacts &facts, TQVProject &project);

// The project's screenshot from a picture file; false (and no change) when it cannot be read.
bool LoadProjectScreenshot(TQVProject &project, const QString &fileName);

} // namespace qv
