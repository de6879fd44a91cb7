#pragma once
// The keyword usage checks of the start page (group 0x700): how well the primary keyword is
// represented in the page's address, meta tags, headings, image and link texts, bold text,
// first sentence, comments and body, each compared with the competitor pages.

#include "qvPageCheck.h"

namespace qvAnalysis {

const QList<TPageCheck> &KeywordChecks();

} // namespace qvAnalysis
