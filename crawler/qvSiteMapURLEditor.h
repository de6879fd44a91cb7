#pragma once
// "Properties" of one or several page records: address, title, description, sitemap values,
// the page's links in and out and, for back-link checks, its link metrics.

#include <QList>

namespace qvSiteMapTypes {
class TXMLUrlItem;
}

namespace qvSiteMapURLEditor {

// Shows the sitemap group only with AShowSitemap and the metrics only with AShowAdditional;
// writes the user's changes into the records and returns true on OK.
bool EditURLProperties(const QList<qvSiteMapTypes::TXMLUrlItem *> &AItems, bool AShowSitemap, bool AShowAdditional);

} // namespace qvSiteMapURLEditor
