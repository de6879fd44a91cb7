#include "qvCrawlProgress.h"

#include "qvLinkCheckManager.h"
#include "projects/qvFetchURL.h"

#include "app/qvUtilsSystem.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace qvCrawler {

using namespace qvSiteMapTypes;

namespace {

constexpr int kScanCompletedSound = 2;

} // namespace

void ShowCrawlProgress(TLinkCheckManager &manager, QWidget *view, const QString &caption, std::function<void()> started,
                       std::function<void()> completed)
{
    auto pages = std::make_shared<int>(0); // pages done in this crawl
    manager.OnScanStarted = [pages, view, caption, started](QObject *) {
        *pages = 0;
        started();
        QCoreApplication::processEvents();
        qv::ShowFetchProgress(view, view->windowTitle(), caption);
    };
    manager.OnURLProcessed = [pages, &manager](QObject *, const QString &url) {
        qv::UpdateFetchProgress(url, ++*pages, manager.GetXMLUrlItems()->Count());
    };
    manager.OnScanCompleted = [view, completed](QObject *) {
        view->setEnabled(true);
        qv::PlayEventSound(kScanCompletedSound);
        qv::HideFetchProgress();
        completed();
    };
}

void DetachCrawlEvents(TLinkCheckManager &manager)
{
    manager.OnScanStarted = nullptr;
    manager.OnScanCompleted = nullptr;
    manager.OnURLProcessed = nullptr;
    manager.OnUpdateTreeNode = nullptr;
}

} // namespace qvCrawler
