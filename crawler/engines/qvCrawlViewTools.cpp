/*
 * Serves the crawl views around a scan: the actions that start it, the settings it runs with,
 * stopping it, and the icons and search of its result list. Settings travel in two steps.
 * BeginScan puts the project's values into the process-wide scan settings, or leaves what the
 * custom scan dialog stored there, and ApplyScanSettings then copies them into the manager. So
 * BeginScan has to come first; calling the manager's Start is left to the caller.
 */
#include "qvCrawlViewTools.h"

#include "host/qvShellHost.h"
#include "qvCustomScan.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "web/qvVerifyURL.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

namespace qvCrawler {

using namespace qvSiteMapTypes;

std::pair<QAction *, QAction *> MakeScanActions(QWidget *view, const QString &startCaption, const QString &customCaption,
                                                const std::function<void(bool)> &run)
{
    // The view is parent of both actions and context of both connections, so they end with it.
    // Each lambda keeps its own copy of run.
    auto *start = new QAction(startCaption, view);
    QObject::connect(start, &QAction::triggered, view, [run] { run(false); });
    auto *custom = new QAction(customCaption, view);
    QObject::connect(custom, &QAction::triggered, view, [run] {
        // The dialog has stored the user's answers by the time it returns true, so run(true) must
        // not copy the project's settings over them.
        if (qvCustomScan::RunCustomScanDialog())
            run(true);
    });
    return {start, custom};
}

bool BeginScan(TQVProject *project, const TLinkCheckManager &manager, bool fromCustomScan, const QString &noProject)
{
    if (!project) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), noProject);
        return false;
    }
    // Tested before the copy, so a second start during a crawl leaves the shared settings as they
    // are.
    if (manager.Scanning)
        return false;
    if (!fromCustomScan)
        CopyProjectScanSettings(project);
    return ScanAddressFits();
}

bool ScanAddressFits()
{
    return !qv::RefuseTooLongAddress(qvCustomScan::ScanSettings().ScanURL);
}

void CopyProjectScanSettings(TQVProject *project)
{
    qvCustomScan::TScanSettings &scan = qvCustomScan::ScanSettings();
    scan.ScanURL = project->GetURL();
    scan.ExternalLinks = project->GetExternalLinks();
    scan.SessionIDs = project->GetCleanSessionID();
    g_CheckerMaxLevel = project->GetMaxScanLevel();
    g_CheckerMaxPagesCount = project->GetMaxScanPages();
    g_CheckerSkipLinksText = project->GetTextToSkip();
    g_CheckerFolderToSkip = project->GetFolderToSkip();
    g_CheckerDefaultPage = project->GetDefaultPage();
    g_CheckerScanSubdomains = project->GetScanSubdomains();
}

bool StopCrawlAndWait(TLinkCheckManager &manager)
{
    if (manager.Scanning) {
        manager.Stop();
        while (manager.Scanning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !manager.Scanning;
}

TLinkTags LinkTagsOfNames(const QStringList &names)
{
    TLinkTags tags;
    // The index in LinkTagAttribs doubles as the TLinkTag value, so the table must keep the
    // enumeration's order. A name the table lacks adds nothing.
    for (size_t i = 0; i < LinkTagAttribs.size(); ++i)
        if (names.contains(LinkTagAttribs[i].Tag, Qt::CaseInsensitive))
            tags.Include(TLinkTag(i));
    return tags;
}

void ApplyScanSettings(TLinkCheckManager &manager)
{
    manager.SetBaseURL(CanonicalizeURL(qvCustomScan::ScanSettings().ScanURL, ICU_NO_ENCODE));
    ApplyScanLimits(manager);
}

void ApplyScanLimits(qvSiteMapTypes::TCrawlManagerBase &manager)
{
    // TLinkCheckManager hands the skip texts, default page and session names on to each record as
    // it makes it, so these must be set before Start creates the root record.
    manager.MaxThreadsCount = g_MaxThreads;
    manager.MaxScanLevel = g_CheckerMaxLevel;
    manager.MaxPagesCount = g_CheckerMaxPagesCount;
    manager.FolderToSkip = g_CheckerFolderToSkip;
    manager.TextToSkip = g_CheckerSkipLinksText;
    manager.DefaultPageName = g_CheckerDefaultPage;
    manager.SetScanSubDomains(g_CheckerScanSubdomains);
    manager.SessionID = qvCustomScan::ScanSettings().SessionIDs;
}

bool FindPageInTree(QTreeView *view, const TCrawlTreeModel &tree, const QString &text, bool forward, bool matchCase,
                    QString notFound)
{
    const int count = tree.TopLevelCount();
    const QModelIndex current = view->selectionModel()->selectedRows().value(0);
    const int start = current.isValid() && !current.parent().isValid() ? current.row() : 0;
    for (int step = 1; step < count + 1 && count > 0; ++step) {
        // Wraps at both ends. The extra + count lifts the negative remainder C++ gives going
        // backwards: with 5 rows and start 0, one step back is -1 % 5 = -1, then 4, the last row.
        // Coming round to the start row ends the loop without testing it.
        const int row = ((forward ? start + step : start - step) % count + count) % count;
        if (row == start)
            break;
        const TTreeNode *node = tree.TopLevel(row);
        if (node->Record && node->Record->Loc.contains(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)) {
            const QModelIndex found = tree.IndexOf(node);
            view->selectionModel()->select(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(found);
            return true;
        }
    }
    qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(),
                notFound.replace(QLatin1String("%s"), text));
    return false;
}

bool StopOnJobCancel(QEvent *e, const std::function<TLinkCheckManager *()> &manager)
{
    if (e->type() != qv::WM_JOB_CANCEL)
        return false;
    QCoreApplication::processEvents();
    // manager is called after the events have run, since they may change what the view holds, and
    // must not return null.
    manager()->Stop();
    return true;
}

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    static QHash<int, QIcon> made; // the main thread's alone, as the views asking
    static const QStyle *madeBy = nullptr;
    QStyle *style = QApplication::style();
    // Icons made by the former style are dropped when the application's style changes; madeBy is
    // only compared, never followed.
    if (style != madeBy) {
        made.clear();
        madeBy = style;
    }
    auto found = made.constFind(pixmap);
    if (found == made.constEnd())
        found = made.insert(pixmap, style->standardIcon(pixmap));
    return *found;
}

namespace {

// The desktop's icon of a file type, asked once per file name ending.
QIcon FileTypeIcon(const QString &path)
{
    // Keyed by the lower-case ending, so a.PDF and b.pdf share the icon made for whichever came
    // first. PageIcon passes the address's path alone: /b.pdf?v=1.2 is looked up as pdf.
    static QHash<QString, QIcon> made;
    const QString suffix = QFileInfo(path).suffix().toLower();
    auto found = made.constFind(suffix);
    if (found == made.constEnd())
        found = made.insert(suffix, QFileIconProvider().icon(QFileInfo(path)));
    return *found;
}

} // namespace

QIcon PageIcon(const TXMLUrlItem &record)
{
    const QIcon page = StandardIcon(QStyle::SP_FileIcon);
    switch (record.Status) {
    case tsCompleted:
    case tsSkipNOINDEX:
        // Comes before the content type, so an error answer sent as HTML gets the warning and not
        // the page image.
        if (!IsHttpStatusOK(record.StatusCode))
            return StandardIcon(QStyle::SP_MessageBoxWarning);
        // A search within the value, as the type may carry parameters: text/html; charset=utf-8
        // matches too.
        if (record.ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive))
            return page;
        // Without an icon theme that knows the file type the desktop gives an empty icon, and
        // the row would be drawn lower than the others and without a picture.
        if (const QIcon type = FileTypeIcon(QUrl(record.Loc).path()); !type.isNull() && !type.availableSizes().isEmpty())
            return type;
        return page;
    case tsAborted: return StandardIcon(QStyle::SP_MessageBoxWarning);
    case tsFailed: return StandardIcon(QStyle::SP_MessageBoxCritical);
    case tsPending:
    case tsActive:
    case tsSkipExternal: return page;
    }
    // Reached only by a Status value outside the cases above.
    return page;
}

} // namespace qvCrawler
