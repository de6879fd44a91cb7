#pragma once
// The dialog "Default Sitemap XML Index Settings": the change frequency, priority and last
// modified date that the page records an engine creates from now on take for the XML sitemap.

class QWidget;

namespace qvSiteMapTypes {
class TLinkCheckManager;
}

namespace qvSiteMapDefSettings {

// Filled from the engine's defaults; OK stores them back into the engine. True on OK.
bool ShowDefSiteMapSettings(qvSiteMapTypes::TLinkCheckManager &manager, QWidget *parent = nullptr);

} // namespace qvSiteMapDefSettings
