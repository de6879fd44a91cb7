#pragma once
// How the site checker's trees grow beyond the crawl's own rows (the pages that link to a
// broken link, a page's validation findings, a page's embedded objects), and the local file
// names made from crawled addresses.

#include "qvSiteCheckerColumns.h"

namespace qvSiteChecker {

using qvSiteMapTypes::TCrawlTreeModel;

// Link Validator: a failed record's children are the pages that link to it, last first.
void RebuildInLinkChildren(TCrawlTreeModel &tree, TTreeNode *node);
// HTML Validator: a checked page's children are its findings, in order.
void RebuildValidationChildren(TCrawlTreeModel &tree, TTreeNode *node);
// Code Shrinker: a local page ("file://") is its own compressed copy's name when none is set.
void SetLocalCompressedFileName(TXMLUrlItem &record);
// Load Time Checker: each page gets its embedded objects as children, and its FullSize
// becomes its own size plus theirs.
void AddEmbeddedObjects(const TLinkCheckManager &manager);

// The file name of a crawled address (its last path step, without query and fragment, escapes
// such as "%23" and "%3A" decoded into the name, "temp.htm" when it has none), inside the
// folder: "..", absolute paths and encoded separators (kept as "%2F") cannot lead out.
QString SiteFileName(const QString &folder, const QString &loc, const QString &defaultPage);
// Where "Save all" puts a crawled address: its path below the crawl's start folder, so
// "tutorial/index.html" and "library/index.html" stay two files; an address outside that
// folder falls back to SiteFileName. Neither can lead out of the folder.
QString SiteMirrorFileName(const QString &folder, const QString &baseURL, const QString &loc,
                           const QString &defaultPage);

} // namespace qvSiteChecker
