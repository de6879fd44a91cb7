#include "qvAnalysisRegistration.h"

#include "metatags/qvMetaTagGenerator.h"

#include "app/qvBaseForm.h"
#include "app/qvViewRegistry.h"

namespace qvAnalysis {

void RegisterAnalysis(qv::ViewRegistry &registry)
{
    registry.Register(QString::fromLatin1(qv::kViewMetaTagGenerator),
                      [] { return TQVCustomForm::Create<qvMetaTags::TfrmMetaTagGenerator>(); });
}

} // namespace qvAnalysis
