#pragma once
// A crawl view's crawl in the fetch progress window: the window opens as the crawl starts,
// moves on with every page (pages done of pages found) and closes, with the completion sound,
// when the crawl ends; its Cancel reaches the view as qvCrawler::StopOnJobCancel expects.
// A crawl finds pages as it goes, so the bar shows the share done of the pages known now
// (it may move back) rather than waiting for a total that only the end knows.

#include <QString>

#include <functional>

class QWidget;

namespace qvSiteMapTypes {
class TLinkCheckManager;
}

namespace qvCrawler {

// The manager's start, page and end events drive the window owned by view. started runs
// before the window opens, completed once it has closed (the view's own steps), progressed
// after every page (the view's status line, say).
void ShowCrawlProgress(qvSiteMapTypes::TLinkCheckManager &manager, QWidget *view, const QString &caption,
                       std::function<void()> started, std::function<void()> completed,
                       std::function<void()> progressed = {});
// The window's bar and status line for one more page done of the pages known.
void ShowPageDone(const qvSiteMapTypes::TLinkCheckManager &manager, const QString &url, int pagesDone);
// After a crawl that was not cancelled: when its start address failed, the user learns that the
// site could not be reached and why (otherwise the one failed row is all there is to see).
void TellUnreachableStart(const qvSiteMapTypes::TLinkCheckManager &manager);
// The view's handlers leave the manager: a view going away hears nothing more of its crawl.
void DetachCrawlEvents(qvSiteMapTypes::TLinkCheckManager &manager);

} // namespace qvCrawler
