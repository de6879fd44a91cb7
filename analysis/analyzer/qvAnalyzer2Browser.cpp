/*
 * Puts a web view inside a plain widget on demand: addresses are only remembered until the first
 * show or request creates the view, which then loads the latest one. Clicked links pass through
 * the owner's callback before the page may leave.
 */
#include "qvAnalyzer2Browser.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qvAnalyzer {

namespace {

class TGuardedPage : public QWebEnginePage
{
public:
    TGuardedPage(TReportBrowser *browser) : QWebEnginePage(browser), FBrowser(browser) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Loads started by Navigate and links inside sub-frames skip the callback; without a
        // callback set, links are followed as usual.
        if (type == NavigationTypeLinkClicked && isMainFrame && FBrowser->OnBeforeNavigate
            && !FBrowser->OnBeforeNavigate(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    TReportBrowser *FBrowser;
};

} // namespace

TReportBrowser::TReportBrowser(QWidget *parent) : QWidget(parent), FAddress(QStringLiteral("about:blank"))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TReportBrowser::Navigate(const QUrl &address)
{
    FAddress = address;
    if (FView)
        FView->load(address);
}

QWebEngineView *TReportBrowser::View()
{
    if (!FView) {
        FView = new QWebEngineView(this);
        FView->setPage(new TGuardedPage(this));
        layout()->addWidget(FView);
        // Catches up with the last address Navigate was given while there was no view.
        FView->load(FAddress);
    }
    return FView;
}

void TReportBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    View();
}

QUrl ReportAnchorTarget(const QUrl &report, const QUrl &link)
{
    if (!link.hasFragment())
        return {};
    QUrl target = report;
    target.setFragment(link.fragment());
    return target;
}

} // namespace qvAnalyzer
