/*
 * Sets a flag in RegisterOffpage and reports it through IsOffpageRegistered, without using the
 * registry.
 */
#include "qvOffpageRegistration.h"

#include "app/qvViewRegistry.h"

namespace qvOffpage {

namespace {
bool g_registered = false;
}

void RegisterOffpage(qv::ViewRegistry &)
{
    g_registered = true;
}

bool IsOffpageRegistered()
{
    return g_registered;
}

} // namespace qvOffpage
