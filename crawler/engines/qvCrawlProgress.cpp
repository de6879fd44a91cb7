/*
 * Ties a crawl manager's events to the shared fetch progress window. The start and page handlers
 * share one page counter through a shared pointer, so it outlives the call that installs them and
 * goes back to zero at each start. The handlers keep a reference to the manager and a plain
 * pointer to the view, so they must be detached before the view goes.
 */
#include "qvCrawlProgress.h"

#include "qvLinkCheckManager.h"
#include "projects/qvFetchURL.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "web/qvUtilsText.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace qvCrawler {

using namespace qvSiteMapTypes;

namespace {

constexpr int kScanCompletedSound = 2;

} // namespace

void ShowCrawlProgress(TLinkCheckManager &manager, QWidget *view, const QString &caption, std::function<void()> started,
                       std::function<void()> completed, std::function<void()> progressed)
{
    auto pages = std::make_shared<int>(0); // pages done in this crawl
    manager.OnScanStarted = [pages, view, caption, started](QObject *) {
        *pages = 0;
        started();
        // Lets pending events, repaints included, run after started() and before the window opens.
        QCoreApplication::processEvents();
        qv::ShowFetchProgress(view, view->windowTitle(), caption);
    };
    manager.OnURLProcessed = [pages, &manager, progressed](QObject *, const QString &url) {
        ShowPageDone(manager, url, ++*pages);
        // Only progressed may be empty; started and completed are called unchecked, and an empty
        // std::function throws when called.
        if (progressed)
            progressed();
    };
    manager.OnScanCompleted = [view, completed, &manager](QObject *) {
        view->setEnabled(true);
        qv::PlayEventSound(kScanCompletedSound);
        qv::HideFetchProgress();
        completed();
        TellUnreachableStart(manager);
    };
}

void ShowPageDone(const TLinkCheckManager &manager, const QString &url, int pagesDone)
{
    qv::FollowFetchProgress(url, pagesDone, manager.GetXMLUrlItems()->Count());
}

void TellUnreachableStart(const TLinkCheckManager &manager)
{
    const TXMLUrlItem *start = manager.RootItem();
    // A stopped crawl, a missing root or any status but tsFailed gives no message.
    if (manager.Stopped || !start || start->Status != tsFailed)
        return;
    QString text = qv::UnreachableAddressText(CutForDisplay(start->Loc));
    if (!start->StatusDesc.isEmpty())
        text += QStringLiteral("\n\n") + start->StatusDesc;
    qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), text);
}

void DetachCrawlEvents(TLinkCheckManager &manager)
{
    manager.OnScanStarted = nullptr;
    manager.OnScanCompleted = nullptr;
    manager.OnURLProcessed = nullptr;
    // ShowCrawlProgress does not set this one, so a handler given elsewhere is dropped here too.
    manager.OnUpdateTreeNode = nullptr;
}

} // namespace qvCrawler
