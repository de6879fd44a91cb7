#include "qvSiteMapURLEditor.h"

namespace qvSiteMapURLEditor {

bool EditURLProperties(const QList<qvSiteMapTypes::TXMLUrlItem *> &AItems, bool AShowSitemap, bool AShowAdditional)
{
    // The dialog follows with the website scanner.
    Q_UNUSED(AItems);
    Q_UNUSED(AShowSitemap);
    Q_UNUSED(AShowAdditional);
    return false;
}

} // namespace qvSiteMapURLEditor
