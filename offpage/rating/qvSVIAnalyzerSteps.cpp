// The frame of the factor steps, the browser control's loading, and the steps that read their
// factor from an outside page or the link-metrics service. The page step and the steps that
// score the start page are in qvSVIAnalyzerPage.cpp.

#include "qvSVIAnalyzer.h"
#include "qvSVIAnalyzer_p.h"

#include "qvSVIFactorRules.h"
#include "qvSVIFactorTree.h"

#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"
#include "browser/qvUtilsBrowser.h"
#include "web/SEOmozAPI.h"
#include "web/ThisAndThatRanks.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace qvSVIAnalyzer {

namespace detail {

// Runs a script in the page and blocks until its answer arrives, turning the asynchronous
// runJavaScript into a plain call. Events are pumped while it waits, because the answer is
// delivered through the event loop. ApplicationWorld shares the page's document but not its
// JavaScript variables, so functions the page has redefined do not affect the scripts run here.
QVariant EvaluateScript(QWebEnginePage *page, const QString &code)
{
    // Shared with the callback because the callback can outlive this call: after a timeout has
    // thrown, a late answer still writes into storage that exists instead of into a dead stack
    // frame.
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                        [answer](const QVariant &value) { *answer = {true, value}; });
    QElapsedTimer clock;
    clock.start();
    while (!answer->first) {
        // g_Timeout counts seconds and the clock milliseconds: 30 gives 30000. The cast keeps the
        // product out of int range trouble.
        if (clock.elapsed() > qint64(g_Timeout) * 1000)
            throw std::runtime_error("The browser did not answer the script");
        PumpEventsFor(BrowserTimings().PollMs);
    }
    return answer->second;
}

} // namespace detail

using namespace detail;
using namespace qvSVIFactors;
using namespace qvSVIRules;

namespace {

// Factor scores of the bookmark services and the directory.
constexpr int kBookmarkMaximum = 10;
// Equals the maximum the tree gives kYahooRank, as kBookmarkMaximum equals that of kDelicious and
// kLinkArena. Change them together with FactorTree(), or a full score no longer reaches the
// factor's maximum.
constexpr int kDirectoryScore = 25;

} // namespace

// The frame around each factor step: it advances the progress, looks the factor up, resets its
// state and runs `determine` on it. A step reports failure by throwing a std::exception, which
// ends here as a failed factor and a result of false; an exception of another type passes through
// to the caller.
bool TfrmSVIAnalyzer::FactorStep(const char *statusKey, const char *factorName,
                                 const std::function<void(TsviValueItemX &)> &determine)
{
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    ShowStatus(Text(statusKey));
    TsviValueItemX *factor = nullptr;
    try {
        // Declared outside the try so that the handler can tell a failure of the step from a name
        // the project's tree lacks. In the second case there is no item to mark and only
        // FLastError records it.
        factor = FProject->FindItem(QString::fromLatin1(factorName));
        if (!factor)
            Fail();
        factor->SetFailed(false);
        // Set before `determine` runs, because a step may read it back: GetSiteAge scales its
        // score by GetMaxValue().
        factor->SetMaxValue(FactorMaximum(QString::fromLatin1(factorName)));
        determine(*factor);
        return true;
    } catch (const std::exception &e) {
        if (factor) {
            // The data text is cleared, but the value is left alone, so a failed factor keeps the
            // number it had before the step.
            factor->SetData(QString());
            factor->SetFailed(true);
        }
        FLastError = lblKeyword->text() + QStringLiteral("\r\n") + QString::fromUtf8(e.what());
        return false;
    }
}

// Loads an address in the WebBrowser control and returns once FBrowserBusy is cleared, the timeout
// has passed or the application closes. With the wait for an earlier load, one call can take up to
// about two timeouts.
void TfrmSVIAnalyzer::NavigateBrowser(const QString &url)
{
    // A navigation while a load runs would report no start of its own (the control is loading
    // already): a load still running, such as the one a form started, is let finish first.
    QElapsedTimer running;
    running.start();
    // This wait is bounded too: a load that never ends delays the new navigation by one timeout
    // and does not block it.
    while (FBrowserLoading && running.elapsed() <= qint64(g_Timeout) * 1000)
        ProcessAndCheckAbort();
    // The three flags are set before Navigate, so that a load event arriving during that call
    // finds them ready and is not overwritten afterwards.
    FBrowserBusy = true;
    FBrowserFailed = false;
    FAwaitingLoadStart = true;
    WebBrowser->Navigate(url);
    QElapsedTimer clock;
    clock.start();
    while (FBrowserBusy && !QCoreApplication::closingDown()) {
        ProcessAndCheckAbort();
        if (clock.elapsed() > qint64(g_Timeout) * 1000) {
            WebBrowser->stop(); // no failure: the step works on what the control holds
            return;
        }
    }
}

// Folds three cases into one empty result: a failed load, a source that could not be fetched, and
// a document without content. Callers need to test only for empty text.
QString TfrmSVIAnalyzer::BrowserSource()
{
    QString source;
    if (FBrowserFailed || !GetBrowserHTML(WebBrowser, source) || IsEmptyDocument(source))
        return {};
    return source;
}

bool TfrmSVIAnalyzer::GetGooglePageRank()
{
    return FactorStep("IDS_69", kGooglePageRank, [this](TsviValueItemX &factor) {
        // This step and GetSiteAge work in frmBrowserChromium, not in the WebBrowser control, so
        // NavigateBrowser and its flags play no part in them.
        frmBrowserChromium->NavigateAndWait(FHosts.PageRankChecker + QStringLiteral("/pagerank.php"),
                                            [this] { ProcessAndCheckAbort(); });
        const QString blank = QStringLiteral("about:blank");
        // The template has no quotes around %1: ScriptString has to deliver a complete JavaScript
        // literal.
        frmBrowserChromium->ExecuteJavaScript(
            QStringLiteral("document.getElementById(\"prc_host\").value = %1;").arg(ScriptString(SiteURL())), blank, 0);
        frmBrowserChromium->ExecuteJavaScript(QStringLiteral("document.getElementById(\"prc_submit\").click();"),
                                              blank, 0);
        // The click reports no completion here, so the result is given a fixed time to appear
        // before the source is read.
        Wait(SVITimings().PageRankResultMs);
        int rank = 0;
        if (!ReadPageRank(frmBrowserChromium->GetDocumentSource().toLower(), rank))
            Fail();
        // Brings a rank of 0 to 10 onto the factor's scale of 100: rank 7 scores 70.
        factor.SetValue(rank * 10);
        factor.SetData(QStringLiteral("PageRank: %1").arg(rank));
    });
}

bool TfrmSVIAnalyzer::GetYahooRank()
{
    return FactorStep("IDS_67", kYahooRank, [this](TsviValueItemX &factor) {
        // Replaces the previous step's page first. NavigateBrowser treats a timeout as no failure,
        // so without this a search that never arrived could leave an old page to be counted.
        NavigateBrowser(QStringLiteral("about:blank"));
        NavigateBrowser(FHosts.DirectorySearch
                        + QStringLiteral("/search?n=10&ei=UTF-8&va_vt=any&vo_vt=any&ve_vt=any&vp_vt=any&vst=0&vf=all"
                                         "&vm=i&fl=0&p=")
                        + Percent(ExtractHost(SiteURL())));
        const QString source = BrowserSource();
        if (source.isEmpty())
            Fail();
        const int count = CountDirectoryEntries(source, SiteURL());
        // Being listed is what scores, not how often: 1 entry and 40 entries both give 25, none
        // gives 0. The count itself appears only in the data text.
        factor.SetValue(count >= 1 ? kDirectoryScore : 0);
        factor.SetData(Formatted(Text("IDS_28"), {QString::number(count)}));
    });
}

bool TfrmSVIAnalyzer::GetSiteAge()
{
    return FactorStep("IDS_47", kSiteAge, [this](TsviValueItemX &factor) {
        frmBrowserChromium->NavigateAndWait(FHosts.DomainAge + QStringLiteral("/domain-age"),
                                            [this] { ProcessAndCheckAbort(); });
        // Gives the form time to appear, since the next script addresses its "domain" field
        // directly.
        Wait(SVITimings().DomainAgeFormMs);
        const QString blank = QStringLiteral("about:blank");
        frmBrowserChromium->ExecuteJavaScript(
            QStringLiteral("document.getElementsByName(\"domain\")[0].setAttribute(\"value\", %1);")
                .arg(ScriptString(ExtractHost(SiteURL()))),
            blank, 0);
        frmBrowserChromium->ExecuteJavaScript(QStringLiteral("document.getElementsByName(\"submit\")[0].click();"),
                                              blank, 0);
        Wait(SVITimings().DomainAgeResultMs);
        QDate registered;
        if (!ReadRegistrationDate(frmBrowserChromium->GetDocumentSource().toLower(), registered))
            Fail();
        const qint64 days = registered.daysTo(QDate::currentDate());
        // The maximum passed in is the one FactorStep has just stored, 40 for this factor.
        factor.SetValue(SiteAgeScore(days, factor.GetMaxValue()));
        // A date up to 1899-12-31 is shown as "N/A" instead of as a registration date; the score
        // above is computed either way.
        factor.SetData(registered > QDate(1899, 12, 31)
                           ? Formatted(Text("IDS_48"), {QLocale().toString(registered, QLocale::ShortFormat)})
                           : QStringLiteral("N/A"));
    });
}

bool TfrmSVIAnalyzer::GetSEOmozLinks()
{
    return FactorStep("IDS_87", kMozLinks, [this](TsviValueItemX &factor) {
        // Asks the link-metrics service about the site's root, so the result does not depend on
        // which page of the site is rated. No browser is involved.
        const qint64 links = GetLinksCount(SiteRoot(SiteURL()));
        factor.SetValue(LogScore(links, 30, 2));
        factor.SetData(QStringLiteral("Sites Linking In: %1").arg(links));
    });
}

// Loads the traffic-rank page for both Alexa steps; each call navigates anew. Call it only inside
// a FactorStep, which turns its failure into a failed factor.
QString TfrmSVIAnalyzer::LoadTrafficRankPage()
{
    NavigateBrowser(g_TrafficRankServer + QStringLiteral("/siteinfo/") + Percent(ExtractHost(SiteURL())));
    FDocSource = ToAnsiString(BrowserSource());
    if (FDocSource.isEmpty())
        Fail();
    // Converted back from FDocSource, so that the parsers work on the same text that is kept
    // there.
    return AnsiToString(FDocSource);
}

bool TfrmSVIAnalyzer::GetAlexaRank()
{
    return FactorStep("IDS_23", kAlexaTrafficRank, [this](TsviValueItemX &factor) {
        const int rank = ParseAlexaRank(LoadTrafficRankPage());
        factor.SetValue(TrafficRankScore(rank));
        factor.SetData(QStringLiteral("Alexa Traffic Rank: %1").arg(rank));
    });
}

bool TfrmSVIAnalyzer::GetAlexaReputation()
{
    return FactorStep("IDS_54", kAlexaReputation, [this](TsviValueItemX &factor) {
        const int links = ParseAlexaReputation(LoadTrafficRankPage());
        factor.SetValue(LogScore(links, 20, 2));
        factor.SetData(Formatted(Text("IDS_58"), {QString::number(links)}));
    });
}

// The leading "::" in the body picks the service function; without it the name would mean this
// method.
bool TfrmSVIAnalyzer::GetDomainAuthority()
{
    return FactorStep("IDS_68", kDomainAuthority, [this](TsviValueItemX &factor) {
        // A score out of 100: a larger answer is cut before it becomes an integer.
        const double authority = std::min(::GetDomainAuthority(SiteRoot(SiteURL())), 100.0);
        // Rounds to the nearest integer, halves to even in the default rounding mode: 44.5 scores
        // 44 and 45.5 scores 46. The data text keeps two decimals.
        factor.SetValue(qint64(std::nearbyint(authority)));
        factor.SetData(QStringLiteral("Domain Authority: %1").arg(authority, 0, 'f', 2));
    });
}

bool TfrmSVIAnalyzer::GetSocialDELICIOUS()
{
    return FactorStep("IDS_51", kDelicious, [this](TsviValueItemX &factor) {
        NavigateBrowser(QStringLiteral("about:blank"));
        NavigateBrowser(FHosts.Delicious + QStringLiteral("/url/view?url=") + Percent(SiteRoot(SiteURL())));
        FDocSource = ToAnsiString(BrowserSource());
        if (FDocSource.isEmpty())
            return; // the service had nothing to say: the factor stays as it was
        const int count = NumberBetween(AnsiToString(FDocSource), QStringLiteral("<span class=\"title\">Saved"),
                                        QStringLiteral("time"));
        // Cut at 10, the factor's maximum in the tree, since SetValue itself cuts only at 100.
        factor.SetValue(std::min(kBookmarkMaximum, LogScore(count, 2, 1)));
        factor.SetData(Formatted(Text("IDS_53"), {QString::number(count)}));
    });
}

// Fills in the service's form, submits it, watches for the address of the result and then loads
// that address to read the count. A missing form or field fails the step; a result address that
// does not show up in time does not.
bool TfrmSVIAnalyzer::GetSocialLinkARENA()
{
    return FactorStep("IDS_89", kLinkArena, [this](TsviValueItemX &factor) {
        const QString formPage = FHosts.LinkArena + QStringLiteral("/domain/0/");
        NavigateBrowser(formPage);
        if (FBrowserFailed)
            Fail();
        // The result's address names the host; the form's own address may too (a service
        // asked about itself), so only an address the form led to counts.
        const QString formAddress = WebBrowser->url().toString();
        const QString host = ExtractHost(SiteURL());
        // Shared by both scripts so that the form submitted is found by the same rule as the form
        // filled: the first one whose method attribute is "post" in any letter case.
        static const QString findForm = QStringLiteral(
            "var form = Array.prototype.find.call(document.forms, function(f) {"
            " return (f.getAttribute('method') || '').toLowerCase() == 'post'; });");
        const QVariant filled = EvaluateScript(
            WebBrowser->page(),
            QStringLiteral("(function(value) { %1 if (!form) return false;"
                           " var field = Array.prototype.find.call(form.getElementsByTagName('input'), function(i) {"
                           " return (i.getAttribute('name') || '').toLowerCase() == 'name'; });"
                           " if (!field) return false; field.value = value; return true; })(%2)")
                .arg(findForm, ScriptString(host)));
        // False when the page has no such form or the form has no input called "name".
        if (!filled.toBool())
            Fail();
        QElapsedTimer fillTime;
        fillTime.start();
        // A do loop, so events are processed at least once even when the fill time is 0.
        do
            ProcessAndCheckAbort();
        while (fillTime.elapsed() < SVITimings().BookmarkFillMs);
        // The form's own submit, even where a field named "submit" hides it.
        EvaluateScript(WebBrowser->page(),
                       QStringLiteral("(function() { %1 HTMLFormElement.prototype.submit.call(form); return true; })()")
                           .arg(findForm));
        QString location;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < SVITimings().BookmarkLocationMs) {
            ProcessAndCheckAbort();
            const QString current = WebBrowser->url().toString();
            if (current != formAddress && current.contains(host, Qt::CaseInsensitive)) {
                location = current;
                break;
            }
        }
        // Goes through NavigateBrowser even when the control is already at that address, because
        // it first lets the form's own load finish and then waits for a complete page. Without a
        // result address the form page is read instead.
        NavigateBrowser(location.isEmpty() ? formPage : location);
        FDocSource = ToAnsiString(BrowserSource());
        const int count = NumberBetween(AnsiToString(FDocSource), QStringLiteral("<p id=\"domain_count\">"),
                                        QStringLiteral("</p>"));
        factor.SetValue(std::min(kBookmarkMaximum, LogScore(count, 2, 1)));
        factor.SetData(Formatted(Text("IDS_53"), {QString::number(count)}));
    });
}

} // namespace qvSVIAnalyzer
