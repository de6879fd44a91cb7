#include "qvOffpageRegistration.h"

#include "social/qvSocialBookmarks.h"

#include "app/qvViewRegistry.h"

namespace qvOffpage {

namespace {
bool g_registered = false;
}

void RegisterOffpage(qv::ViewRegistry &registry)
{
    qvSocial::RegisterSocialBookmarks(registry);
    g_registered = true;
}

bool IsOffpageRegistered()
{
    return g_registered;
}

} // namespace qvOffpage
