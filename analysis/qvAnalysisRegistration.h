#pragma once
// The analysis library's one entry for the main window: it offers the library's views to the
// view registry.

namespace qv {
class ViewRegistry;
}

namespace qvAnalysis {

void RegisterAnalysis(qv::ViewRegistry &registry);

} // namespace qvAnalysis
