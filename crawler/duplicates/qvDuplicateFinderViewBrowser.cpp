/*
 * Keeps a browser pane on one address: ShowPage stores it in FPage and then navigates, and the
 * handler connected in the constructor rejects main-frame navigations that Allows does not match
 * with FPage, so FPage must be set before Navigate.
 */
#include "qvDuplicateFinderViewBrowser.h"

#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>

namespace qvDuplicateFinder {

namespace {

const QUrl kBlank(QStringLiteral("about:blank"));

QUrl Comparable(const QUrl &url)
{
    // Without fragments and dot segments, "/a/../b#top" and "/b" compare equal, so jumps to an
    // anchor within the page pass.
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
}

} // namespace

TPinnedBrowser::TPinnedBrowser(QWidget *parent) : TWebBrowser2(parent)
{
    connect(page(), &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest &request) {
        if (request.isMainFrame() && !Allows(request.url()))
            request.reject();
    });
}

void TPinnedBrowser::ShowPage(const QString &address)
{
    // The crawl keeps local pages as "file://" plus their path.
    QString shown = address;
    if (shown.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        shown = QUrl::fromLocalFile(shown.mid(7)).toString();
    FPage = shown.isEmpty() ? kBlank : QUrl(shown);
    Navigate(FPage.toString());
}

bool TPinnedBrowser::Allows(const QUrl &url) const
{
    return url == kBlank || Comparable(url) == Comparable(FPage);
}

QWebEngineView *TPinnedBrowser::createWindow(QWebEnginePage::WebWindowType)
{
    return nullptr;
}

} // namespace qvDuplicateFinder
