#include "qvRankingsRegistration.h"

#include "search/qvRankAnalyzer.h"

#include "app/qvSharedStores.h"

namespace qvRankings {

void RegisterRankings(qv::ViewRegistry &)
{
    qv::RegisterUserEnginesStore([] { return new TPowerRankContainer; });
}

} // namespace qvRankings
