/*
 * Answers false at once and leaves the engine's defaults unchanged.
 */
#include "qvSiteMapDefSettings.h"

namespace qvSiteMapDefSettings {

bool ShowDefSiteMapSettings(qvSiteMapTypes::TLinkCheckManager &, QWidget *)
{
    return false;
}

} // namespace qvSiteMapDefSettings
