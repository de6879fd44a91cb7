// The run's pages: its browser control, the start page with its style sheets, the competitor
// pages with their thumbnails, and the crawl of the site.

#include "qvAnalysisRun.h"

#include "qvAnalysisCatalogue.h"
#include "qvAnalysisTree.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "dialogs/qvAnalysProgress.h"
#include "engines/qvCrawlViewTools.h"
#include "engines/qvLinkCheckManager.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "web/qvSiteCopyPath.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcAnalysisRun)

namespace qvAnalysis {

using qvSiteMapTypes::TLinkCheckManager;
using qvSiteMapTypes::TXMLUrlItem;

namespace {

// WebBrowser() creates the control at this size; LoadCompetitorPage later resizes the same control
// to the shot size for its thumbnails.
constexpr int kBrowserWidth = 1600;
constexpr int kBrowserHeight = 1200;
constexpr int kShotWidth = 1024;
constexpr int kShotHeight = 768;
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
// Upper bounds that ScanWebsite puts on the project's own level and page settings; smaller project
// values stay as they are.
constexpr int kDeepestScanLevel = 5;
constexpr int kMostScanPages = 1000;
constexpr int kScriptTimeoutMs = 10000;
constexpr int kBlankTimeoutMs = 5000;
constexpr int kPollMs = 10; // how long a polling loop waits for events between looks
const QString kBlank = QStringLiteral("about:blank");

// Whether the document is HTML, and the addresses of its style sheets as written.
const QString kDocumentFactsScript = QStringLiteral(
    "(function() { var sheets = [];"
    " document.querySelectorAll('link[rel]').forEach(function(l) {"
    "   if (/(^|\\s)stylesheet(\\s|$)/i.test(l.getAttribute('rel'))) sheets.push(l.getAttribute('href') || ''); });"
    " return {html: document.contentType === 'text/html', sheets: sheets}; })()");

// Addresses the browser never follows on its own: scripts, mail and file transfers.
bool IsRefusedNavigation(const QUrl &url)
{
    // The match is on the whole address, not on its scheme alone, and ignores case, so "MAILTO:"
    // is refused too.
    const QString address = url.toString();
    for (const char *part : {"javascript:", "mailto:", "ftp://"})
        if (address.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

// Written with a byte order mark, which decides the encoding before any META charset of the
// page: the copy is the document as the browser holds it, already decoded.
void WriteTextCopy(const QString &fileName, const QString &text)
{
    // QFile creates no folders, and a copy may lie several levels below the analysis folder.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    // The conditions run from left to right, so the byte order mark is written before the text.
    // The message is stored as UTF-8, which the handlers that fill FLastError read back with
    // fromUtf8.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("\xEF\xBB\xBF") < 0
        || file.write(text.toUtf8()) < 0)
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()).toStdString());
}

} // namespace

TAnalysisRun::TAnalysisRun(TAnalysisCheckTable checks, QObject *parent)
    : QObject(parent), LinkCheckManager(new TLinkCheckManager), FChecks(std::move(checks))
{
}

// Creates the control on first use and returns the same one afterwards. All pages of the run
// therefore share its state: its address, ready state and HTTP status describe the latest
// navigation only, and whatever is needed from a page must be read before the next one is opened.
TWebBrowser2 *TAnalysisRun::WebBrowser()
{
    if (FWebBrowser)
        return FWebBrowser;
    FWebBrowser = new TWebBrowser2;
    // Never visible: placed far left of every screen at its working size.
    FWebBrowser->setAttribute(Qt::WA_DontShowOnScreen);
    FWebBrowser->setAttribute(Qt::WA_QuitOnClose, false); // closing the main window still ends the program
    FWebBrowser->setGeometry(-2 * kBrowserWidth, 0, kBrowserWidth, kBrowserHeight);
    // With WA_DontShowOnScreen the widget still counts as visible after show(), though no window
    // appears.
    FWebBrowser->show();
    FWebBrowser->OnBeforeNavigate = [](const QUrl &url, bool) { return !IsRefusedNavigation(url); };
    connect(FWebBrowser, &QWebEngineView::loadProgress, this, &TAnalysisRun::ShowBrowserProgress);
    connect(FWebBrowser, &QWebEngineView::urlChanged, this, [](const QUrl &url) {
        // The blank page loaded between two real ones is not reported, so the progress display
        // keeps the last real address.
        if (url.toString() != kBlank)
            qv::UpdateAnalysisProgress(QString(), url.toString(), -1, -1, -1, -1, false);
    });
    return FWebBrowser;
}

// The integer division keeps the bar just short of its end: 50 gives 5000 / 101 = 49, and 100
// gives 10000 / 101 = 99.
void TAnalysisRun::ShowBrowserProgress(int progress)
{
    // The control reports percent: progress x 100 / (maximum + 1) with a maximum of 100.
    qv::UpdateAnalysisProgress(QString(), QString(), progress * 100 / 101, 100, -1, -1, true);
}

// Leaves the previous page before the next one is requested. A blank page that is not complete
// after five seconds is no error: the method simply returns and the caller goes on.
void TAnalysisRun::NavigateBlank()
{
    WebBrowser()->Navigate(kBlank);
    QElapsedTimer clock;
    clock.start();
    while (WebBrowser()->ReadyState() < READYSTATE_COMPLETE && clock.elapsed() < kBlankTimeoutMs)
        Delay(kPollMs);
}

// Starts the load and polls the ready state until the page is complete or the time is up. It
// returns normally for a complete page and for one that was at least interactive at the time-out;
// it throws when less than that had loaded, or when the navigation failed without any HTTP answer.
void TAnalysisRun::BrowseAndWait(const QString &URL, bool Uncached)
{
    if (Uncached)
        WebBrowser()->NavigateUncached(URL);
    else
        WebBrowser()->Navigate(URL);
    QElapsedTimer clock;
    clock.start();
    while (WebBrowser()->ReadyState() < READYSTATE_COMPLETE) {
        Delay(kPollMs);
        // g_Timeout is in seconds, so 30 allows 30000 ms; it is widened to 64 bits before the
        // multiplication so that a large setting cannot overflow.
        if (clock.elapsed() > qint64(g_Timeout) * 1000) {
            // Read before Stop(), so that the decision rests on what had loaded when the time ran
            // out.
            const bool usable = WebBrowser()->ReadyState() >= READYSTATE_INTERACTIVE;
            WebBrowser()->Stop();
            if (!usable)
                throw std::runtime_error(AnalysisText("IDS_140").toStdString());
            return; // analysed as far as it loaded
        }
    }
    // Any HTTP status counts as an answer: a 404 page passes and is analysed like another page.
    // Only status 0 together with an error text is a failed load.
    if (WebBrowser()->HttpStatus() == 0 && !WebBrowser()->NavigationError().isEmpty())
        throw std::runtime_error(WebBrowser()->NavigationError().toStdString());
}

// Makes the asynchronous runJavaScript look synchronous: the callback stores the value while Delay
// lets events through. Without that event handling the callback could not arrive and every call
// would end in the time-out exception.
QVariant TAnalysisRun::EvaluateInPage(const QString &script)
{
    // Shared with the callback, which may still come after a time-out. The program's own world
    // runs where the page's scripts are switched off.
    auto answer = std::make_shared<std::optional<QVariant>>();
    WebBrowser()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                      [answer](const QVariant &value) { *answer = value; });
    QElapsedTimer clock;
    clock.start();
    // The optional tells "no answer yet" from an answer without a value: a script that yields
    // undefined delivers an invalid QVariant, which still ends the loop.
    while (!answer->has_value()) {
        if (clock.elapsed() > kScriptTimeoutMs)
            throw std::runtime_error("The browser did not answer in time");
        Delay(kPollMs);
    }
    return **answer;
}

// Asks the control for the document first and falls back to a script when that gives nothing. A
// failure of both yields an empty source instead of an exception. The size check stands outside
// the try block, so its exception does reach the caller.
QString TAnalysisRun::GetBrowserSource()
{
    QString html;
    try {
        html = WebBrowser()->DocumentHTML(kScriptTimeoutMs);
        if (html.isEmpty())
            html = EvaluateInPage(QStringLiteral("document.documentElement ? document.documentElement.outerHTML : ''"))
                       .toString();
    } catch (const std::exception &) {
        return {};
    }
    // A script can make a page of any size; past the crawler's largest page nothing reads it
    // (characters compared with bytes: each takes at least one byte).
    if (const qint64 maxPageBytes = MaxPageBytes(); html.size() > maxPageBytes)
        throw std::runtime_error(PageLargerText(maxPageBytes).toStdString());
    return html;
}

// Prepares the project and loads its start page. The top 10 list is initialised and the data
// folder created first, because LoadStartPage fills the start page item and writes its copies
// there. On false the reason is in FLastError and HistoryChanged is not emitted.
bool TAnalysisRun::LoadCurrentProject()
{
    emit TreeViewChanged(false);
    FProject->InitTop10();
    QDir().mkpath(GetDataFolder());
    if (!LoadStartPage())
        return false;
    emit HistoryChanged();
    return true;
}

// Loads the project's address, stores its source in the start page item and, for an HTML document,
// parses it and saves it with its style sheets. Exceptions derived from std::exception end as
// false with their text in FLastError. A document of another type, such as plain text, keeps its
// source but is neither parsed nor copied, and still counts as success.
bool TAnalysisRun::LoadStartPage()
{
    const QString address = FProject->GetURL();
    try {
        NavigateBlank();
        qv::UpdateAnalysisProgress(AnalysisText("IDS_138"), address, -1, -1, -1, -1, false);
        try {
            BrowseAndWait(address, true);
        } catch (const qv::EAbort &) {
            throw;
        } catch (const std::exception &) {
            if (WebBrowser()->ReadyState() < READYSTATE_COMPLETE)
                WebBrowser()->Stop();
            // Whether the site answers at all decides between a failure and what the browser holds.
            QByteArray data;
            QString statusText;
            // Only success or failure of this request matters; its data is dropped. If the site
            // answers, the analysis goes on with whatever the browser loaded, otherwise status
            // code and text become the run's last error.
            if (!HttpGet(address, data, FLastErrorCode, statusText, TFileURLs::Read)) {
                FLastError = statusText;
                return false;
            }
        }
        TTop10Item *startPage = StartPage();
        startPage->SetDocSource(GetBrowserSource().trimmed());
        // Must run while the start page is still in the browser, as must SaveStyleSheets below,
        // which takes the base address from the control.
        const QVariantMap facts = EvaluateInPage(kDocumentFactsScript).toMap();
        if (facts.value(QStringLiteral("html")).toBool()) {
            startPage->ParseHTMLSource(startPage->GetDocSource());
            const QString copy = SiteCopyPath(GetDataFolder(), address, FProject->GetDefaultPage());
            if (copy.isEmpty())
                qCWarning(lcAnalysisRun).noquote() << "The start page is not copied: its path" << address
                                                   << "leaves the analysis folder or names a file of the program";
            else
                WriteTextCopy(copy, startPage->GetDocSource());
            SaveStyleSheets(facts.value(QStringLiteral("sheets")).toStringList());
        }
        return true;
    } catch (const std::exception &e) {
        FLastError = QString::fromUtf8(e.what());
        return false;
    }
}

// Downloads each sheet to its place in the local copy. A sheet that cannot be placed, fetched or
// written is left out, and the others and the start page are unaffected.
void TAnalysisRun::SaveStyleSheets(const QStringList &addresses)
{
    // The address the browser ended at, after redirects, is the base for relative sheet addresses;
    // it can differ from the project's address.
    const QString base = WebBrowser()->url().toString();
    for (const QString &written : addresses) {
        if (written.trimmed().isEmpty())
            continue;
        const QString address = IsWebURL(written) ? written : CombineURL(base, written);
        const QString copy = SiteCopyPath(GetDataFolder(), address, QString());
        if (copy.isEmpty()) {
            qCWarning(lcAnalysisRun).noquote() << "Style sheet skipped: its path" << address
                                               << "leaves the analysis folder or names a file of the program";
            continue;
        }
        QByteArray data;
        // Kept in local variables so that a missing style sheet does not overwrite FLastErrorCode
        // and FLastError.
        int status = 0;
        QString statusText;
        if (!HttpGet(address, data, status, statusText))
            continue;
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) < 0)
            qCWarning(lcAnalysisRun).noquote() << "Style sheet not saved:" << copy << file.errorString();
    }
}

// Settles the list of competitors by the project's mode, then loads them one after the other.
// Exceptions from LoadCompetitorPage cost only that page; those thrown elsewhere end the loop and
// leave their text in FLastError.
void TAnalysisRun::LoadTop10Pages()
{
    qv::UpdateAnalysisProgress(AnalysisText("IDS_42"), QString(), -1, -1, -1, -1, false);
    try {
        TTop10Items *pages = FProject->GetTop10Items();
        TSummary *summary = FProject->GetSummary();
        const auto keepStartPageOnly = [pages] {
            // Deletes from the end, so the item at index 0, the start page, keeps its place.
            while (pages->Count() > 1)
                pages->Delete(pages->Count() - 1);
        };
        switch (FProject->GetCompetitorMode()) {
        case cmManual:
            // The old competitors go first; otherwise a repeated run would append the same
            // addresses again.
            keepStartPageOnly();
            summary->Top10 = FProject->GetCompetitorURLs();
            for (const QString &address : FProject->GetCompetitorURLs())
                pages->Add()->SetURL(address);
            break;
        case cmNone:
            keepStartPageOnly();
            summary->Top10.clear();
            break;
        case cmAuto:
            break; // the ranking check fills the list from the search results
        }
        // Starts at 1 because item 0 is the start page. The index also names the files, so the
        // first competitor becomes top_1.html and top_1.jpg.
        for (int index = 1; index < pages->Count(); ++index) {
            WaitIfPaused();
            NavigateBlank();
            qv::UpdateAnalysisProgress(QString(), pages->GetItem(index)->GetURL(), -1, -1, -1, -1, false);
            try {
                LoadCompetitorPage(index);
            } catch (const std::exception &) {
                // One competitor that fails to load leaves the others.
            }
        }
    } catch (const std::exception &e) {
        FLastError = QString::fromUtf8(e.what());
    }
}

void TAnalysisRun::LoadCompetitorPage(int index)
{
    TTop10Item *page = FProject->GetTop10Items()->GetItem(index);
    BrowseAndWait(page->GetURL());
    const QString stem = GetDataFolder() + QStringLiteral("top_%1").arg(index);
    // Written before LoadFromFile, which fills the page item from this very file.
    WriteTextCopy(stem + QStringLiteral(".html"), GetBrowserSource());
    page->LoadFromFile(stem + QStringLiteral(".html"));
    if (WebBrowser()->size() != QSize(kShotWidth, kShotHeight)) {
        WebBrowser()->resize(kShotWidth, kShotHeight);
        Delay(kPollMs); // the page lays itself out at the new size
    }
    const QImage shot = WebBrowser()->grab().toImage();
    // Without a picture the page keeps its source and only the thumbnail is missing.
    if (shot.isNull())
        return;
    // Ignoring the aspect ratio distorts nothing here, since 1024 x 768 and 160 x 120 are both
    // 4:3. RGB888 drops the alpha channel, which JPEG cannot hold.
    shot.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888)
        .save(stem + QStringLiteral(".jpg"), "JPG");
}

// Sets up the crawler from the project and the options, runs it and stores its result in the data
// folder. The settings must be complete before Start(), and the statistics are prepared only after
// scanning has ended and before the file is saved.
void TAnalysisRun::ScanWebsite()
{
    qv::UpdateAnalysisProgress(AnalysisText("IDS_136"), QString(), -1, -1, -1, -1, false);
    TLinkCheckManager *crawl = LinkCheckManager;
    crawl->ClearList();
    crawl->SetBaseURL(FProject->GetURL());
    // A project value of 8 becomes 5, while 3 stays 3.
    crawl->MaxScanLevel = std::min(FProject->GetMaxScanLevel(), kDeepestScanLevel);
    crawl->MaxThreadsCount = g_MaxThreads;
    // This assignment replaces the whole set, so ltLINK has to be included after it.
    crawl->ReportLinks = qvCrawler::LinkTagsOfNames(g_LinksToScan);
    // A page's weight counts its style sheets, as the Load Time Checker's does; the links
    // option names no LINK tag.
    crawl->ReportLinks.Include(ltLINK);
    crawl->MaxPagesCount = std::min(FProject->GetMaxScanPages(), kMostScanPages);
    crawl->FolderToSkip = FProject->GetFolderToSkip();
    crawl->TextToSkip = FProject->GetTextToSkip();
    crawl->DefaultPageName.clear();
    crawl->CheckExternalLinks = false;
    crawl->ShowExternalLinks = false;
    crawl->LoadTimeChecker = true;
    crawl->SetScanSubDomains(FProject->GetScanSubdomains());
    crawl->SessionID = FProject->GetCleanSessionID();
    // The validator runs only if the check exists in the project's analysis and is checked; a
    // missing item switches it off.
    const TsviValueItem *validation = FProject->AnalysisItem()->FindItem(kCheckHTMLValidation);
    crawl->HTMLValidator = validation && validation->GetChecked();
    crawl->OnURLProcessed = [crawl](QObject *, const QString &url) {
        // Pages found so far against the limit, not against the site's real size: with a limit of
        // 1000, 250 pages give 25000 / 1001 = 24 percent.
        const int found = crawl->GetXMLUrlItems()->Count();
        qv::UpdateAnalysisProgress(QString(), url, found * 100 / (crawl->MaxPagesCount + 1), 100, -1, -1, false);
    };
    crawl->Start();
    // Blocks the caller until the crawl is over, while Delay keeps handling events.
    while (crawl->Scanning)
        Delay(kPollMs);
    qv::UpdateAnalysisProgress(AnalysisText("IDS_136"), QString(), -1, -1, -1, -1, false);
    crawl->PrepareStatistics();
    crawl->SaveToFile(GetDataFolder() + QStringLiteral("technical.dat"));
}

bool TAnalysisRun::IsXMLItemToSkip(const TXMLUrlItem *Page) const
{
    // Compares with the limit ScanWebsite has already capped. The content type is searched as a
    // part, so "text/html; charset=utf-8" passes. The test for a missing project must stay before
    // SameHost, which reads the project's address.
    return Page->Level > LinkCheckManager->MaxScanLevel
           || !Page->ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive)
           || !IsHttpStatusOK(Page->StatusCode) || !FProject || !SameHost(Page->Loc, FProject->GetURL());
}

} // namespace qvAnalysis
