#pragma once
// "Retrieve Backlinks": the link-metrics service's pages that link to the site become entries
// of the back-link list, each with the service's title and link metrics.

#include "engines/qvLinkCheckManager.h"

#include <QString>

#include <functional>

namespace qvBackLinks {

struct TRetrieval {
    int Rows = 0;   // rows the service returned, new or not
    QString Detail; // why nothing came: the service's error or "no new back links"
};

// The service's most rows per request.
inline constexpr int kMaxRetrievedLinks = 1000;

// Asks the service for the pages linking to the domain of url (external ones only when
// externalOnly) and adds every address the list lacks as an unchecked entry with a node in the
// manager's tree. cancelled is asked between the service's pages; pump runs once the answer is
// in, before entries are added (it may end the command by raising).
TRetrieval RetrieveLinks(qvSiteMapTypes::TLinkCheckManager &manager, const QString &url, bool externalOnly, int limit,
                         const std::function<bool()> &cancelled, const std::function<void()> &pump);

} // namespace qvBackLinks
