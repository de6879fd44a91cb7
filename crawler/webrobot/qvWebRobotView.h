#pragma once
// TfrmWebRobotView, "Web Robot View": the user browses a site with the user agent of a chosen
// search engine robot; after every page load the page is fetched once more as that robot and
// shown without pictures and scripts, as source, as its readable content, as a keyword cloud
// and as a list of its links.

#include "qvWebRobotPage.h"

#include "app/qvBaseForm.h"

#include <QPointer>

class QAction;
class QComboBox;
class QLineEdit;
class QSplitter;
class QTabWidget;
class QWebEngineView;
class QsciScintilla;
class TQVProject;
class TWebBrowser2;

namespace qvWebRobot {

class TfrmWebRobotView : public TQVCustomForm
{
    Q_OBJECT
public:
    explicit TfrmWebRobotView(QWidget *parent = nullptr);
    ~TfrmWebRobotView() override;

    void LoadSettings() override;
    void SaveSettings() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    void UpdateActions();
    // Navigate: the address box's text, checked, in the page browser.
    void acNavigateExecute();
    // The user agent the browser and the robot fetch send: the edit field, or the browser's own.
    QString EffectiveUserAgent() const;
    // The robot's copy of the page as the reports read it (empty before a fetch).
    TRobotPage ReadRobotPage();
    // The address the reports make links absolute against.
    QString PageAddress() const;
    // Builds the report of details tab 2, 3 or 4 and shows it.
    void ShowReportTab(int tab);

    TWebBrowser2 *wbSource = nullptr;
    TWebBrowser2 *wbWorking = nullptr;
    // The report tabs' browsers: made when their tab first shows a report, freed on close.
    QWebEngineView *wbContent = nullptr, *wbKeywords = nullptr, *wbLinks = nullptr;
    QsciScintilla *meFile = nullptr;
    QComboBox *cbURL = nullptr;
    QComboBox *cbUserAgent = nullptr;
    QLineEdit *edUserAgent = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *dpDetails = nullptr;
    QSplitter *Splitter = nullptr;
    QAction *acBack, *acForward, *acNavigate, *acRefresh, *acStop, *acDetails;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    QWidget *CreateDetails();
    void FormShow();
    void cbUserAgentChange();
    void PageLoaded(const QUrl &url);
    // Both browsers send the field's agent (the browser's own when it is empty).
    void UseAgent();
    void FetchAsRobot();
    void StripImages();
    void PageControlChange();
    // The ANALYZECONTENT text of report tag 1 (content), 2 (keywords) or 3 (links).
    QString ReportBody(int tag, const TRobotPage &page) const;
    // The browser of report tag 1, 2 or 3, made in its tab's pane on first use.
    QWebEngineView *ReportBrowser(int tag);
    void FreeReportBrowsers();

    QPointer<TQVProject> FProject;
    QWidget *FReportPanes[3] = {}; // the report tabs, holding their browser once made
    QString FPageText;        // the robot's copy of the last page, decoded
    QByteArray FPageCharset;  // the character set it was decoded with
    int FStatus = 0;
    QString FStatusText;
    bool FLoading = false;    // wbSource is loading
    bool FFetching = false;   // a robot fetch runs: a page load meanwhile is not fetched again
};

} // namespace qvWebRobot
