/*
 * Keeps one process-wide options object, built on first use and shared by reference.
 */
#include "qvSiteMapCustomize.h"

namespace qvSiteMapCustomize {

THtmlSiteMapOptions &HtmlSiteMapOptions()
{
    static THtmlSiteMapOptions options;
    return options;
}

bool ShowSiteMapSettings(QWidget *)
{
    return false;
}

} // namespace qvSiteMapCustomize
