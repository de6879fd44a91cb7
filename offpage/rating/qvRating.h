#pragma once
// TfrmRating: the docked view "Analysis & Errors Recognition" that rates a web site with the
// site value index, compares up to three sites, and shows the maker's public list of top-rated
// sites, one tab each. It keeps one ".dat" file per rated site in the site value folder, runs
// the site value analyzer, writes its reports there ("site_rating.html", "compare_rating.html")
// from the page "HTML_SVI", and prints and exports them. The commands are in
// qvRatingCommands.cpp; the reports' text in qvRatingReport.
//
// The navigation's "Website Rating" docks the view with view number 2, which opens the rating
// tab (0 and 1 select the rating and the compare tab); the top list is reached by its tab or by
// the rating report's link to it.

#include "app/qvBaseForm.h"
#include "data/rprtr.h"
#include "qvSVIProject.h"

#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWebEngineView;
class TWebBrowser2;

namespace qvRating {

class TfrmRating : public TQVCustomForm {
    Q_OBJECT
public:
    enum TTab { tabRating = 0, tabCompare = 1, tabTop100 = 2 };
    static constexpr int kRecentCount = 10;

    explicit TfrmRating(QWidget *parent = nullptr);
    ~TfrmRating() override;

    // TQVCustomForm
    bool Attach(int AView) override;
    bool Deattach() override { return true; }
    void CloseProject() override;
    void LoadSettings() override;
    void SaveSettings() override;

    void UpdateView(int AView);
    void UpdateActions();
    void ShowLastAnalyzed();

    // Commands; failures are shown, a cancel ends them silently.
    void acEstimateExecute();
    void acCompareExecute();
    void acPrintExecute();
    void acPrintPreviewExecute();
    void acExportHTMLExecute();
    void acExportPDFExecute();
    void acBackExecute();
    void acForwardExecute();
    void acRefreshExecute();
    void acStopExecute();

    // The browser of the active tab.
    TWebBrowser2 *CurrentTabBrowser() const;
    // The rating report's file and the compare report's file in the site value folder.
    QString ReportFileName() const { return FReportFileName; }
    QString CompareFileName() const { return FCompareFileName; }
    // The current site value project (the last rating's).
    TsviProject &SiteValueProject() const { return *FSiteValueProject; }
    // The body lines of the last rating report and compare report.
    const QStringList &Report() const { return FReport; }
    const QStringList &Compare() const { return FCompare; }
    // The tag handler of the report page: the title and the body of the report of Tag.
    void rptSVITag(QObject *sender, const QByteArray &tagString, QByteArray &replaceText);

    QTabWidget *PageControl = nullptr;
    QWidget *tsRating = nullptr, *tsCompare = nullptr, *tsTop100 = nullptr;
    TWebBrowser2 *wbRating = nullptr, *wbCompare = nullptr, *wbTop100 = nullptr;
    QComboBox *edtSiteURL = nullptr, *cbURL1 = nullptr, *cbURL2 = nullptr, *cbURL3 = nullptr;
    QToolBar *ToolBar1 = nullptr, *ToolBar2 = nullptr, *ToolBar3 = nullptr;
    QAction *acEstimate = nullptr, *acCompare = nullptr, *acPrint = nullptr, *acPrintPreview = nullptr;
    QAction *acExportHTML = nullptr, *acExportPDF = nullptr;
    QAction *acBack = nullptr, *acForward = nullptr, *acRefresh = nullptr, *acStop = nullptr;
    QMenu *pmReportExport = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildActions();
    void BuildUi();
    QWidget *BuildTab(QWidget *inputs, TWebBrowser2 *&browser, const char *name);
    QToolBar *BuildToolBar(const char *name, const QList<QAction *> &actions, bool withExport);
    QComboBox *BuildAddressBox(const char *name, const char *hintKey, QWidget *parent);
    void FormShow();
    // Shows the tool bar of the active tab only.
    void ShowActiveBand();
    void PageControlChange();
    // The view's caption names the active tab; the main window's header follows.
    void ShowCaption();
    // Replaces the current site value project by a new one with a fresh tree.
    void NewSiteValueProject();
    // Until a site is rated in this run, the rating tab shows the stored rating of the site in
    // the rating box, when there is one.
    void ShowStoredRating();
    // Writes the report of Tag (0 rating, 1 compare) into file, with the pictures beside it.
    void GenerateReport(const QString &file, int tag);
    // The rating report of the current project; shows the note on when it can be analysed again.
    void WriteRatingReport();
    // One compare box: a new project for it, the address checked; false when it is left out.
    bool PrepareCompareSite(QComboBox *box, std::unique_ptr<TsviProject> &slot, QString &errors);
    // The site's ".dat" file into project (its URL set before and after); errors are ignored.
    void LoadSiteFile(TsviProject &project, const QString &url) const;
    void SaveSiteFile(TsviProject &project) const;
    // Pumps events while browser loads, until the program ends.
    static void WaitWhileLoading(QWebEngineView *browser);
    void LoadReportOrBlank(QWebEngineView *browser, const QString &file);
    // Runs a command: the silent abort ends it quietly, other failures are shown.
    void Guard(const std::function<void()> &command);
    void Warn(const QString &text);
    QString T(const char *key) const;

    QStringList FReport;
    QStringList FCompare;
    QString FErrorDesc;
    std::unique_ptr<TsviProject> FSiteValueProject;
    std::unique_ptr<TsviProject> FSiteValueProject1, FSiteValueProject2, FSiteValueProject3;
    QString FSiteValueFolder;
    QString FReportFileName;
    QString FCompareFileName;
    qv::TReporter rptSVI;
    int FReportTag = 0;        // the reporter's Tag: 0 the rating report, 1 the compare report
    bool FLoading = true;      // the form is being built: tab changes are not the user's
    bool FSelectingTab = false; // the view itself changes the tab
    bool FDestroying = false;
};

} // namespace qvRating
