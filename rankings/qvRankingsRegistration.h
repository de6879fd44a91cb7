#pragma once
// The rankings library's one entry for the main window: it registers the store of the web
// search interface settings ("user.engines"), which the shared stores load at start, installs
// the keyword selection dialog and the keyword analyzer where the shell kit's project form
// and template editor ask for them, and offers the ranking and submission views to the view registry. Call it
// before the shared stores are created.

namespace qv {
class ViewRegistry;
}

namespace qvRankings {

void RegisterRankings(qv::ViewRegistry &registry);

} // namespace qvRankings
