#pragma once
// A crawl view's crawl in the fetch progress window: the window opens as the crawl starts,
// moves on with every page (pages done of pages found) and closes, with the completion sound,
// when the crawl ends; its Cancel reaches the view as qvCrawler::StopOnJobCancel expects.

#include <QString>

#include <functional>

class QWidget;

namespace qvSiteMapTypes {
class TLinkCheckManager;
}

namespace qvCrawler {

// The manager's start, page and end events drive the window owned by view. started runs
// before the window opens, completed once it has closed (the view's own steps).
void ShowCrawlProgress(qvSiteMapTypes::TLinkCheckManager &manager, QWidget *view, const QString &caption,
                       std::function<void()> started, std::function<void()> completed);
// The view's handlers leave the manager: a view going away hears nothing more of its crawl.
void DetachCrawlEvents(qvSiteMapTypes::TLinkCheckManager &manager);

} // namespace qvCrawler
