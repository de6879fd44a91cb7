#pragma once
// The title, meta tag and heading checks of the start page (group 0x700): title presence,
// keyword use, density, position, length and special characters; description, meta keywords,
// robots, refresh and duplicated tags; the heading order and the h1 against the title.

#include "qvPageCheck.h"

namespace qvAnalysis {

const QList<TPageCheck> &StartPageChecks();

} // namespace qvAnalysis
