#pragma once
// The crawler library's one entry for the main window: it ties the crawl engines to the
// program's lifetime and offers the library's views (none yet) to the view registry.

namespace qv {
class ViewRegistry;
}

namespace qvCrawler {

void RegisterCrawler(qv::ViewRegistry &registry);
bool IsCrawlerRegistered();

} // namespace qvCrawler
