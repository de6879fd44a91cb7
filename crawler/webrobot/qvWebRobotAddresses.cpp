/*
 * Holds one process-wide callback in a function-local static, created on first use, so installing
 * it does not depend on static initialisation order.
 */
#include "qvWebRobotAddresses.h"

namespace qvWebRobot {

namespace {
TPageAddressesProvider &Provider()
{
    static TPageAddressesProvider provider;
    return provider;
}
} // namespace

void SetPageAddressesProvider(TPageAddressesProvider provider)
{
    Provider() = std::move(provider);
}

bool HasPageAddressesProvider()
{
    return bool(Provider());
}

QStringList AnalyzerPageAddresses()
{
    return Provider() ? Provider()() : QStringList();
}

} // namespace qvWebRobot
