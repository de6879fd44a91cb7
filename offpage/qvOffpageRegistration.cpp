#include "qvOffpageRegistration.h"

#include "backlinks/qvBackLinks.h"
#include "rating/qvRating.h"
#include "social/qvSocialBookmarks.h"

#include "app/qvBaseForm.h"
#include "app/qvViewRegistry.h"

namespace qvOffpage {

namespace {
bool g_registered = false;
}

void RegisterOffpage(qv::ViewRegistry &registry)
{
    registry.Register(QString::fromLatin1(qv::kViewBackLinks),
                      [] { return TQVCustomForm::Create<qvBackLinks::TfrmBackLinks>(); });
    qvSocial::RegisterSocialBookmarks(registry);
    registry.Register(QString::fromLatin1(qv::kViewRating),
                      [] { return TQVCustomForm::Create<qvRating::TfrmRating>(); });
    g_registered = true;
}

bool IsOffpageRegistered()
{
    return g_registered;
}

} // namespace qvOffpage
