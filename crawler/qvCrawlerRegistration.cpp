/*
 * Hands the view registry one factory per crawler view; a form is built only when its factory
 * runs, so registering creates no window. It then brings the shared page engine into being, which
 * needs a live QCoreApplication, because the engine takes it as parent and connects to its
 * aboutToQuit signal. A flag private to this unit records that registration ran to its end, and
 * nothing resets it.
 */
#include "qvCrawlerRegistration.h"

#include "duplicates/qvDuplicateFinder.h"
#include "engines/qvPageEngine.h"
#include "linkrank/qvPageRankCalculator.h"
#include "robots/qvRobotsEditor.h"
#include "scanner/qvWebsiteScanner.h"
#include "sitechecker/qvSiteChecker.h"
#include "sitemaps/qvSiteMapWnd.h"
#include "webrobot/qvWebRobotView.h"

#include "app/qvViewRegistry.h"

namespace qvCrawler {

namespace {
bool g_registered = false;
}

void RegisterCrawler(qv::ViewRegistry &registry)
{
    registry.Register(QString::fromLatin1(qv::kViewRobotsEditor),
                      [] { return TQVCustomForm::Create<qvRobots::TfrmRobotsEditor>(); });
    registry.Register(qv::kViewWebsiteScanner, [] { return TQVCustomForm::Create<qvWebsiteScanner::TfrmWebsiteScanner>(); });
    registry.Register(QString::fromLatin1(qv::kViewSiteChecker),
                      [] { return TQVCustomForm::Create<qvSiteChecker::TfrmSiteChecker>(); });
    registry.Register(QString::fromLatin1(qv::kViewWebRobot),
                      [] { return TQVCustomForm::Create<qvWebRobot::TfrmWebRobotView>(); });
    registry.Register(QString::fromLatin1(qv::kViewPageRankCalc),
                      [] { return TQVCustomForm::Create<qvPageRankCalculator::TfrmPageRankCalc>(); });
    registry.Register(QString::fromLatin1(qv::kViewSiteMap),
                      [] { return TQVCustomForm::Create<qvSiteMapWnd::TfrmSiteMap>(); });
    registry.Register(QString::fromLatin1(qv::kViewDuplicateFinder),
                      [] { return TQVCustomForm::Create<qvDuplicateFinder::TfrmDuplicateFinder>(); });
    // Made now, so that its workers end with the application (it stops them on quit).
    qvSiteMapTypes::TPageEngine::Default();
    // Set last, so an exception from a registration above leaves it false.
    g_registered = true;
}

bool IsCrawlerRegistered()
{
    return g_registered;
}

} // namespace qvCrawler
