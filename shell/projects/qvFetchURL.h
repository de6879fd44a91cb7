#pragma once
// The fetch window: the general progress window of most tools (one status line, one bar,
// Cancel) and the window that loads a site's home page and outside service pages through the
// page loader to collect facts about the site into a project.

#include "qvFetchFacts.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <stdexcept>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv {

// Raised by the wait step when the user cancelled or the program is ending; shown to nobody.
class EFetchAbort : public std::runtime_error {
public:
    EFetchAbort() : std::runtime_error("Operation aborted") {}
};

// What the fetch window needs of the page loader. The program installs one that drives the
// embedded browser; tests install a fake.
class IFetchPageLoader {
public:
    virtual ~IFetchPageLoader() = default;
    // Loads `url`, calling `checkCancel` between its waits (which raises EFetchAbort); raises
    // std::exception on failure or time-out.
    virtual void NavigateAndWait(const QString &url, const std::function<void()> &checkCancel) = 0;
    virtual TPageDocument Document() = 0;
    virtual QString DocumentSource() = 0;
    // Renders the page at 1600 x 1200 into a JPEG file; false without a document.
    virtual bool SavePicture(const QString &fileName) = 0;
    // Loads "about:blank" and returns when it is at least interactive.
    virtual void Clear(const std::function<void()> &checkCancel) = 0;
    virtual void Stop() = 0;
    // Receives the load's progress in percent while a page loads; none by default.
    virtual void SetProgressHandler(std::function<void(int percent)>) {}
};
using FetchPageLoaderFactory = std::function<std::unique_ptr<IFetchPageLoader>()>;
void SetFetchPageLoaderFactory(FetchPageLoaderFactory factory);

// Outside services the site facts ask (link metrics, toolbar rank, traffic rank parser, URL
// check); a service without a function is left out. The defaults use the web utilities.
struct TSiteFactServices {
    std::function<double(const QString &siteRoot)> subDomainMozRank;
    std::function<int(const QString &url)> pageRank;
    std::function<double(const QString &siteRoot)> domainAuthority;
    std::function<int(const QString &source)> parseAlexaRank;
    std::function<bool(QString &url)> verifyURLOrFile; // canonicalises url; false rejects it
};
void SetSiteFactServices(TSiteFactServices services);
// The program's own services: every client of the web utilities, the link metrics included,
// and the address check that asks the site.
TSiteFactServices DefaultSiteFactServices();
TSiteFactServices CurrentSiteFactServices();
void SetFactLookups(TFactLookups lookups);

class TfrmFetchURL : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFetchURL(QWidget *parent = nullptr);
    ~TfrmFetchURL() override;

    QLabel *lblMainInstruction = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnCancel = nullptr;

    bool FAborted = false;
    QPointer<QObject> FParent; // receives WM_JOB_CANCEL; set only by ShowFetchProgress
    QString FLastError;

    // Loads the address in the page loader with this window's wait step as cancel check.
    void NavigateAndWait(const QString &url);
    IFetchPageLoader *PageLoader();

    // Pumps events for up to about 10 ms, repaints, and raises EFetchAbort when cancelled.
    void WaitStep();

    void btnCancelClick();
    // The bar after `done` of `total` steps of an operation; it never moves back.
    void ShowStepsDone(int done, int total);
    // Loader progress notification: the bar follows it directly.
    void WebBrowserProgressChange(int progress, int progressMax);

    // Page steps; each records OK (true) or Abort (false, FLastError set when cancelled).
    bool ScreenshotStep(const QString &url, const QString &fileName);
    bool FullPageStep(const QString &url, const QString &screenshotFile, TProjectFacts &facts);
    bool MetaStep(const QString &url, TProjectFacts &facts);
    // Site facts; true only when the first archive date was found, else the reason is the
    // step's error. Never raises, and leaves a pending cancel in place for the caller.
    bool SiteFactsStep(const QString &url, TProjectFacts &facts);
    // The reason the last step failed (the exception text); empty after success.
    QString LastStepError() const { return m_lastStepError; }

protected:
    void reject() override; // Esc presses Cancel; the job closes the window

private:
    bool RunStep(const std::function<void()> &body);
    std::unique_ptr<IFetchPageLoader> m_loader;
    bool m_destroying = false;
    QString m_lastStepError;
};

// The shared fetch window; none while no such window exists.
TfrmFetchURL *SharedFetchWindow();

bool ShowFetchProgress(QWidget *owner, const QString &caption, const QString &status);
void UpdateFetchProgress(const QString &status, int position, int max);
// The same for a job whose total grows as it runs (a crawl finds pages while it fetches them):
// the bar shows position of max as it is now, and so may move back.
void FollowFetchProgress(const QString &status, int position, int max);
bool HideFetchProgress();

// "The address "x" could not be reached.": the one text for an address the address check
// refuses, in the wizards and the bulk log alike.
QString UnreachableAddressText(const QString &url);

// Whether the fetch operations load the address: http, https and file addresses only.
bool IsFetchableAddress(const QString &url);

// Fetch operations: each opens its own fetch window for the time of the call; an address
// that is not fetchable fails at once with the "cannot validate" text.
bool FetchURLScreenshot(QWidget *owner, const QString &url, const QString &fileName,
                        QString &errorText);
bool FetchNewProjectData(QWidget *owner, TProjectFacts &facts, const QString &url,
                         QString &errorText, const QString &screenshotFile);
bool FetchProjectSiteFacts(QWidget *owner, TProjectFacts &facts, const QString &url,
                           QString &errorText);
bool FetchProjectMetaData(QWidget *owner, TProjectFacts &facts, const QString &url,
                          QString &errorText);

struct TBulkProjectFetch {
    QString url;
    QString screenshotFile;
    TProjectFacts facts;
};
// False when cancelled; every project gets one log line.
bool FetchBulkProjectsData(QWidget *owner, QList<TBulkProjectFetch> &projects, QStringList &log);

} // namespace qv
