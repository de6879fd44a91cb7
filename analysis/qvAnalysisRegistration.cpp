/*
 * Connects the analysis library to the application in a single call: first it installs a provider
 * that yields the address of the shared catalogue service, then it hands the registry one factory
 * for each view name. No form is built here directly; creation is left to the factories.
 */
#include "qvAnalysisRegistration.h"

#include "analyzer/qvAnalyzer2.h"
#include "checklist/qvSEOCheckList.h"
#include "metatags/qvMetaTagGenerator.h"
#include "optimization/qvOptimization.h"
#include "shared/qvAnalysisCatalogue.h"
#include "website/qvAnalysis.h"

#include "app/qvAnalysisProvider.h"
#include "app/qvBaseForm.h"
#include "app/qvViewRegistry.h"

namespace qvAnalysis {

void RegisterAnalysis(qv::ViewRegistry &registry)
{
    // The options dialog, the reports and the new project wizard learn here that the catalogue
    // and the analysis run exist.
    qv::InstallAnalysisProvider({[] { return &CatalogueService(); }, true});
    // The factories capture nothing, so they stay valid after this function returns. The key must
    // be the same constant that callers use to look the view up.
    registry.Register(QString::fromLatin1(qv::kViewAnalysis), [] { return TQVCustomForm::Create<TfrmAnalysis>(); });
    registry.Register(QString::fromLatin1(qv::kViewOptimization),
                      [] { return TQVCustomForm::Create<qvOptimization::TfrmOptimization>(); });
    registry.Register(QString::fromLatin1(qv::kViewAnalyzer),
                      [] { return TQVCustomForm::Create<qvAnalyzer::TfrmAnalyzer2>(); });
    registry.Register(QString::fromLatin1(qv::kViewMetaTagGenerator),
                      [] { return TQVCustomForm::Create<qvMetaTags::TfrmMetaTagGenerator>(); });
    registry.Register(QString::fromLatin1(qv::kViewSEOCheckList),
                      [] { return TQVCustomForm::Create<qvCheckList::TfrmSEOCheckList>(); });
}

} // namespace qvAnalysis
