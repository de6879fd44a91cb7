#pragma once
// The duplicate finder's page browser: shows one page and nothing else. Links, scripts and
// redirects to other addresses are refused, and so are new windows, so the panes always show
// the two pages of the chosen cell.

#include "browser/WebBrowser2.h"

#include <QUrl>

namespace qvDuplicateFinder {

class TPinnedBrowser : public TWebBrowser2
{
    Q_OBJECT
public:
    explicit TPinnedBrowser(QWidget *parent = nullptr);

    // Loads the page; "about:blank" for an empty address.
    void ShowPage(const QString &address);
    QUrl Page() const { return FPage; }
    // Whether a main-frame navigation to url is let through.
    bool Allows(const QUrl &url) const;

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    QUrl FPage;
};

} // namespace qvDuplicateFinder
