#pragma once
// The off-page library's one entry for the main window: it offers the library's views to the
// view registry.

namespace qv {
class ViewRegistry;
}

namespace qvOffpage {

void RegisterOffpage(qv::ViewRegistry &registry);
// Whether RegisterOffpage has run in this program.
bool IsOffpageRegistered();

} // namespace qvOffpage
