#pragma once
// A report browser of the SEO analyzer that builds its web view only when it is first shown or
// asked for: the window has six of them, and a headless run that never shows a page should not
// start the browser engine for each. The address it shows is kept either way.

#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineView;

namespace qvAnalyzer {

class TReportBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TReportBrowser(QWidget *parent = nullptr);
    // Shows the address (the view follows once it exists); "about:blank" blanks it.
    void Navigate(const QUrl &address);
    void Blank() { Navigate(QUrl(QStringLiteral("about:blank"))); }
    QUrl Address() const { return FAddress; }
    // The web view, built on first use.
    QWebEngineView *View();
    // Asked before a link of the shown page is followed; false keeps the page.
    std::function<bool(const QUrl &target)> OnBeforeNavigate;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWebEngineView *FView = nullptr; // child, built on first use
    QUrl FAddress;
};

// Where a link of the page report's contents takes the report: its current address without
// its own "#" part, followed by the link's part from its "#" on; empty when the link has none.
QUrl ReportAnchorTarget(const QUrl &report, const QUrl &link);

} // namespace qvAnalyzer
