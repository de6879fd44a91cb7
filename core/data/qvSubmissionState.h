#pragma once
// Which items of a project's engine submission list the engine table added in this run of the
// program: engines the user has not seen in the list yet. Unattended submissions leave them out.

class TEngineSubmissionItem;

namespace qv {

bool IsNewSubmissionEngine(const TEngineSubmissionItem *item);
void MarkNewSubmissionEngine(TEngineSubmissionItem *item);

} // namespace qv
