#include "qvProgressBarRule.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace qv {

int BarPercent(int position, int max)
{
    const double value = double(position) * 100.0 / (double(max) + 1.0);
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<int>::max()))
        return -1;
    // nearbyint follows the current rounding mode, which the program keeps at nearest-even.
    return int(std::nearbyint(value));
}

int AdvanceBar(int current, int position, int max)
{
    const int next = BarPercent(position, max);
    return next > current ? next : current;
}

} // namespace qv
