#pragma once
// The off-page library's one entry for the main window: it offers the library's docked views
// to the view registry: the site rating view (rating/, with the site value analyzer it runs),
// the back-link analyzer (backlinks/) and the social websites browser (social/).

namespace qv {
class ViewRegistry;
}

namespace qvOffpage {

void RegisterOffpage(qv::ViewRegistry &registry);
// Whether RegisterOffpage has run in this program.
bool IsOffpageRegistered();

} // namespace qvOffpage
