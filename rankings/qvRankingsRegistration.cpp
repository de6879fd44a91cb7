/*
 * Connects the ranking tools to the application by handing it functions to call later. The views
 * are registered as factories, so registering them creates no form, and the two hooks wrap the
 * keyword dialogs.
 */
#include "qvRankingsRegistration.h"

#include "keywords/qvKeywordManager.h"
#include "ranking/qvRanking.h"
#include "search/qvKeywordAnalyzer.h"
#include "search/qvRankAnalyzer.h"
#include "search/qvSelectBox.h"
#include "submission/qvSubmission.h"

#include "app/qvSharedStores.h"
#include "app/qvViewRegistry.h"
#include "projects/qvProjectFormEditor.h"
#include "templates/qvTemplateProperties.h"

namespace qvRankings {

void RegisterRankings(qv::ViewRegistry &registry)
{
    registry.Register(QString::fromLatin1(qv::kViewRanking),
                      [] { return TQVCustomForm::Create<qvRanking::TfrmRanking>(); });
    registry.Register(QString::fromLatin1(qv::kViewSubmission),
                      [] { return TQVCustomForm::Create<qvSubmission::TfrmSubmission>(); });
    registry.Register(QString::fromLatin1(qv::kViewKeywordManager),
                      [] { return TQVCustomForm::Create<qvKeywords::TfrmKeywordManager>(); });
    // The lambda returns a new container and keeps no pointer to it, so the caller has to take
    // charge of it.
    qv::RegisterUserEnginesStore([] { return new TPowerRankContainer; });
    // The shell kit's project form and template editor take keywords from the keyword tools.
    qv::SetKeywordCollectionHook([](QStringList &keywords) { return qvKeywords::SelectKeywordsFromBox(keywords); });
    // The hook's caller gets the list as the analyzer leaves it; it is empty when nothing was
    // added.
    qv::SetKeywordAnalyzerHook([](const QString &url) {
        QStringList keywords;
        qvKeywords::RunKeywordAnalyzerOnURL(url, keywords);
        return keywords;
    });
}

} // namespace qvRankings
