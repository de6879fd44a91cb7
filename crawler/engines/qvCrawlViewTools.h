#pragma once
// Pieces the crawl views share: the scan settings a crawl starts from, stopping a crawl, the
// node icon of a page and finding a page in a crawl list. What any report view needs (dated
// reports, history, printing, the template button) is in the shell kit's reports/qvReportViewTools.h.

#include "qvCrawlTreeModel.h"
#include "qvLinkCheckManager.h"

#include <QIcon>
#include <QString>
#include <QStyle>

#include <functional>
#include <utility>

class QAction;
class QEvent;
class QIcon;
class TQVProject;
class QTreeView;
class QWidget;

namespace qvCrawler {

// "Start Scan" and "Custom Scan" of a crawl view (children of view): run(false), or run(true)
// once the custom scan dialog has been confirmed.
std::pair<QAction *, QAction *> MakeScanActions(QWidget *view, const QString &startCaption, const QString &customCaption,
                                                const std::function<void(bool fromCustomScan)> &run);
// "Start Scan": the project's address and crawl limits become the process-wide scan settings.
void CopyProjectScanSettings(TQVProject *project);
// The start of a crawl view's scan: false, after telling the user noProject, without a
// project; false while the crawl runs; else the project's settings become the scan settings
// unless a custom scan has set them; false again, after telling the user, when their start
// address is too long for any request (ScanAddressFits).
bool BeginScan(TQVProject *project, const qvSiteMapTypes::TLinkCheckManager &manager, bool fromCustomScan,
               const QString &noProject);
// False, after telling the user that it is too long, for a scan start address beyond what a
// request carries: a crawl of it only fails, after minutes spent on the address.
bool ScanAddressFits();
// The crawl engine takes the scan settings: start address, thread, depth and page limits,
// skipped folders and texts, default page, sub-domains and session names.
void ApplyScanSettings(qvSiteMapTypes::TLinkCheckManager &manager);
// The same but for the start address; for the managers of either crawl engine.
void ApplyScanLimits(qvSiteMapTypes::TCrawlManagerBase &manager);
// Leaving a view stops its crawl and waits, events running, until the workers have let go;
// true when the crawl has stopped.
bool StopCrawlAndWait(qvSiteMapTypes::TLinkCheckManager &manager);
// The link tags the options name (by tag name, any case; g_LinksToScan) as the engine's set.
TLinkTags LinkTagsOfNames(const QStringList &names);

// The fetch progress window's Cancel: lets the events queued so far run, then stops the crawl of
// manager. True when e was that message. The manager is asked for only then: views receive
// events while they are still being built.
bool StopOnJobCancel(QEvent *e, const std::function<qvSiteMapTypes::TLinkCheckManager *()> &manager);
// The style's picture, made once per style: the style builds a standard icon anew from its image
// files each time, and crawl lists ask for one per row whenever a row changes.
QIcon StandardIcon(QStyle::StandardPixmap pixmap);

// The node icon of a page in the crawl lists: the page image for pending, active, skipped and
// fetched HTML pages, the desktop's icon of other fetched files, the warning image for a page
// not OK or aborted, the failure image for a failed one.
QIcon PageIcon(const qvSiteMapTypes::TXMLUrlItem &record);

// Selects the next top-level page (or the previous one) after the selected one whose address
// holds text; false, after telling the user notFound (its "%s" replaced), when there is none.
bool FindPageInTree(QTreeView *view, const qvSiteMapTypes::TCrawlTreeModel &tree, const QString &text, bool forward,
                    bool matchCase, QString notFound);

} // namespace qvCrawler
