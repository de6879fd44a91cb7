#pragma once
// The page addresses the web robot view offers for an open project come from the SEO
// analyzer's crawl, which lives in a library above this one: that library installs a provider
// here. Without one the view keeps its address list as it is.

#include <QStringList>

#include <functional>

namespace qvWebRobot {

using TPageAddressesProvider = std::function<QStringList()>;

// Installs (or, with an empty function, removes) the provider.
void SetPageAddressesProvider(TPageAddressesProvider provider);
bool HasPageAddressesProvider();
// The analyzer's page addresses in record order; empty without a provider.
QStringList AnalyzerPageAddresses();

} // namespace qvWebRobot
