#pragma once
// The structure and content checks of the start page (group 0x700) that do not measure the
// keyword: session IDs, frames, text against image area, embedded and external scripts and
// style sheets, special characters in the project address, links, nofollow links, images
// without alternative text and the amount of visible text.

#include "qvPageCheck.h"

namespace qvAnalysis {

const QList<TPageCheck> &PageContentChecks();

} // namespace qvAnalysis
