#pragma once
// The fetch window's page loader on the embedded browser: an off-screen browser frame of
// 1600 x 1200 pixels whose page facts, source and picture the fetch operations read.

#include "qvFetchURL.h"

class TTagNode;

namespace qv {

// The head's own META elements of a parsed page in document order (name, http-equiv, content):
// not one of the body, a template or a noscript (see FindPageMetas).
QList<TMetaElement> MetaElementsOf(const TTagNode *page);
// The lang attribute of a parsed page's <html> element; empty without one.
QString HtmlLangOf(const TTagNode *page);

// A loader on a new off-screen browser frame.
std::unique_ptr<IFetchPageLoader> NewBrowserPageLoader();

} // namespace qv
