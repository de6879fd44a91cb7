#pragma once
// The off-page library's one entry for the main window: it offers the library's docked views
// to the view registry. The site value analyzer has no view of its own; the site rating view
// opens it.

namespace qv {
class ViewRegistry;
}

namespace qvOffpage {

void RegisterOffpage(qv::ViewRegistry &registry);
bool IsOffpageRegistered();

} // namespace qvOffpage
