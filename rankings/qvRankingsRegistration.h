#pragma once
// The rankings library's one entry for the main window: it registers the store of the web
// search interface settings ("user.engines"), which the shared stores load at start, and will
// offer the library's views to the view registry (none yet). Call it before the shared
// stores are created.

namespace qv {
class ViewRegistry;
}

namespace qvRankings {

void RegisterRankings(qv::ViewRegistry &registry);

} // namespace qvRankings
