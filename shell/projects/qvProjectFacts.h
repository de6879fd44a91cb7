#pragma once
// Puts the facts a fetch collected into a project: only what was found, so a failed step keeps
// the project's values.

#include "qvFetchFacts.h"

class TQVProject;

namespace qv {

void ApplyProjectFacts(const TProjectFacts &facts, TQVProject &project);

// The project's screenshot from a picture file; false (and no change) when it cannot be read.
bool LoadProjectScreenshot(TQVProject &project, const QString &fileName);

// The file the summary and the reports show the project's screenshot from: "screenshot.jpg" in
// the project's data folder, written here (atomically) from the picture the project holds, so
// that it never shows a picture another project or program left. Empty when there is none.
QString ShownProjectScreenshot(const TQVProject &project);

// The file a dialog fetches a new screenshot into before the user confirms it: in the private
// runtime folder, named after the project, filled with the project's own picture (or removed
// when it has none).
QString ScratchScreenshotFile(const TQVProject &project);
QString PrepareScratchScreenshot(const TQVProject &project);

} // namespace qv
