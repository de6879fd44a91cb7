/*
 * Shows a page live in wbSource and, in the tabs beside it, what a chosen robot gets of it.
 * Showing the form fills the robot list, sets the agent and navigates to the project's web
 * address. When a load finishes, PageLoaded records the address, fetches the robot's copy and
 * refreshes the current tab; choosing another robot reloads the page and so runs the same path
 * again. The user agent is shared by the whole process, so hiding the form gives the default back.
 * Report browsers are made on demand and freed when the project closes.
 */
#include "qvWebRobotView.h"

#include "qvWebRobotAddresses.h"

#include "browser/WebBrowser2.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatHttp.h"
#include "web/qvVerifyURL.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvEditableBoxes.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineNavigationRequest>

namespace qvWebRobot {

namespace {

const QString kWebRobotViewUnit = QStringLiteral("qvWebRobotView");
const QString kSection = QStringLiteral("Tools\\Web Robot");
constexpr int kDetailsWidth = 562; // the pane's width before the user moves it
const QString kBlank = QStringLiteral("about:blank");

QString WebRobotViewText(const char *key)
{
    return qv::qvText(kWebRobotViewUnit, QString::fromLatin1(key));
}

// A browser has an empty address before its first load and "about:blank" after being cleared;
// neither is worth reloading or counts as a page.
bool HoldsDocument(const TWebBrowser2 *browser)
{
    const QUrl url = browser->url();
    return !url.isEmpty() && url.toString() != kBlank;
}


} // namespace

TfrmWebRobotView::TfrmWebRobotView(QWidget *parent) : TQVCustomForm(parent)
{
    FormCreate();
}

TfrmWebRobotView::~TfrmWebRobotView() = default;

void TfrmWebRobotView::FormCreate()
{
    // The order below matters: the widgets, with CreateDetails among them, must exist before the
    // connections that name them, and UpdateActions comes last because it reads the browser's
    // history.
    setWindowTitle(WebRobotViewText("Caption"));
    acBack = new QAction(WebRobotViewText("acBack"), this);
    acForward = new QAction(WebRobotViewText("acForward"), this);
    acNavigate = new QAction(WebRobotViewText("acNavigate"), this);
    acRefresh = new QAction(WebRobotViewText("acRefresh"), this);
    acStop = new QAction(WebRobotViewText("acStop"), this);
    acDetails = new QAction(WebRobotViewText("acDetails"), this);
    acDetails->setCheckable(true);
    acDetails->setChecked(true);
    acDetails->setToolTip(WebRobotViewText("acDetailsHint"));

    cbURL = new QComboBox;
    qv::MakeEditable(cbURL);
    cbURL->lineEdit()->setMaxLength(kAddressBoxMaxLength);
    cbURL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The combo box hands its keys to the line edit directly, past any event filter of it.
    connect(cbURL->lineEdit(), &QLineEdit::returnPressed, this, &TfrmWebRobotView::acNavigateExecute);
    auto *toolBar = new QToolBar;
    toolBar->addAction(acBack);
    toolBar->addAction(acForward);
    toolBar->addWidget(cbURL);
    toolBar->addAction(acNavigate);
    toolBar->addAction(acRefresh);
    toolBar->addAction(acStop);
    toolBar->addAction(acDetails);

    cbUserAgent = new QComboBox;
    edUserAgent = new QLineEdit;
    auto *agentBand = new QHBoxLayout;
    agentBand->addWidget(new QLabel(WebRobotViewText("lbRobotName").trimmed() + QStringLiteral("   ")));
    agentBand->addWidget(cbUserAgent);
    agentBand->addWidget(new QLabel(WebRobotViewText("lbUserAgent").trimmed() + QStringLiteral("   ")));
    agentBand->addWidget(edUserAgent, 1);

    wbSource = new TWebBrowser2;
    Splitter = new QSplitter(Qt::Horizontal);
    Splitter->addWidget(wbSource);
    Splitter->addWidget(CreateDetails());
    // Only the page browser takes extra width when the window grows; the details pane keeps the
    // width the user gave it.
    Splitter->setStretchFactor(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addLayout(agentBand);
    layout->addWidget(Splitter, 1);

    connect(acBack, &QAction::triggered, wbSource, &QWebEngineView::back);
    connect(acForward, &QAction::triggered, wbSource, &QWebEngineView::forward);
    connect(acNavigate, &QAction::triggered, this, &TfrmWebRobotView::acNavigateExecute);
    connect(acRefresh, &QAction::triggered, wbSource, &QWebEngineView::reload);
    connect(acStop, &QAction::triggered, wbSource, &QWebEngineView::stop);
    connect(acDetails, &QAction::toggled, dpDetails, &QWidget::setVisible);
    connect(cbUserAgent, &QComboBox::currentIndexChanged, this, &TfrmWebRobotView::cbUserAgentChange);
    // Every navigation of the page browser sends what the field holds (the control applies it).
    connect(edUserAgent, &QLineEdit::textChanged, this, &TfrmWebRobotView::UseAgent);
    connect(wbSource, &QWebEngineView::loadStarted, this, [this] {
        FLoading = true;
        UpdateActions();
    });
    // This signal also comes for a failed load, and its success flag is not looked at: FLoading is
    // cleared either way, so the stop button cannot stay enabled.
    connect(wbSource, &QWebEngineView::loadFinished, this, [this] {
        FLoading = false;
        qv::SetStatusText(1, wbSource->url().toString());
        PageLoaded(wbSource->url());
        UpdateActions();
    });
    connect(wbSource->page(), &QWebEnginePage::linkHovered, this, [](const QString &url) { qv::SetStatusText(0, url); });
    UpdateActions();
}

void TfrmWebRobotView::UpdateActions()
{
    // History and address change with each load, so this runs at both its start and its end.
    acStop->setEnabled(FLoading);
    acRefresh->setEnabled(HoldsDocument(wbSource));
    acBack->setEnabled(wbSource->history()->canGoBack());
    acForward->setEnabled(wbSource->history()->canGoForward());
}

QWidget *TfrmWebRobotView::CreateDetails()
{
    PageControl = new QTabWidget;
    // Both names mean the same widget: hiding the details hides all tabs, and the width kept in
    // the settings is that of the tab control.
    dpDetails = PageControl;
    wbWorking = new TWebBrowser2;
    // The robot's view may load images but runs no scripts, Java or ActiveX.
    wbWorking->SetDownloadOptions(TDownloadControlOptions(DownloadImages) | DontExecuteScripts | DontExecuteJava
                                  | DontExecuteActiveX | DontDownloadBehaviors);
    // The robot view only ever shows what was put into it.
    connect(wbWorking->page(), &QWebEnginePage::navigationRequested, this, [](QWebEngineNavigationRequest &request) {
        const QUrl url = request.url();
        // A local file passes only as a typed navigation, which is how the engine reports an
        // address loaded by the program itself; a clicked link to a file is rejected, as is one to
        // a web address.
        const bool own = url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data")
                         || (url.isLocalFile() && request.navigationType() == QWebEngineNavigationRequest::TypedNavigation);
        if (!own)
            request.reject();
    });
    connect(wbWorking, &QWebEngineView::loadFinished, this, &TfrmWebRobotView::StripImages);
    meFile = new QsciScintilla;
    meFile->setLexer(new QsciLexerHTML(meFile));
    meFile->setUtf8(true);
    meFile->setReadOnly(true);
    meFile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meFile, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *popup = qv::EditPopup())
            popup->popup(meFile->mapToGlobal(pos));
    });
    PageControl->addTab(wbWorking, WebRobotViewText("tsRobotView"));
    PageControl->addTab(meFile, WebRobotViewText("tsSource"));
    const char *const reportTabs[] = {"tsContent", "tsKeywords", "tsLinks"};
    // The report tabs start as empty panes. ReportBrowser puts a browser into a pane when it is
    // first asked for.
    for (int i = 0; i < 3; ++i) {
        FReportPanes[i] = new QWidget;
        (new QVBoxLayout(FReportPanes[i]))->setContentsMargins(0, 0, 0, 0);
        PageControl->addTab(FReportPanes[i], WebRobotViewText(reportTabs[i]));
    }
    // Connected after the tabs are added, because adding the first one changes the current index
    // and would already call the handler on a half-built pane.
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmWebRobotView::PageControlChange);
    return PageControl;
}

void TfrmWebRobotView::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    // This runs on each show, not just the first, so showing the form again returns to the first
    // tab and to the robot in row 1.
    FormShow();
}

void TfrmWebRobotView::hideEvent(QHideEvent *event)
{
    // The agent is process-wide: the other browsers of the program get their own back.
    wbSource->SetUserAgent(TWebBrowser2::DefaultUserAgent());
    wbSource->ApplyUserAgent();
    TQVCustomForm::hideEvent(event);
}

void TfrmWebRobotView::FormShow()
{
    PageControl->setCurrentIndex(0);
    {
        // Clearing and refilling would otherwise signal index changes while the list is
        // incomplete, each setting an agent and perhaps reloading the page.
        const QSignalBlocker blocker(cbUserAgent);
        cbUserAgent->clear();
        for (int i = 0; i < Robots().size(); ++i)
            cbUserAgent->addItem(Robots()[i].Name, i);
        cbUserAgent->setCurrentIndex(1);
    }
    // Called by hand since the signal was blocked, and before navigating, so that the first
    // request already carries the robot's agent.
    cbUserAgentChange();
    // A project address no request carries is told, not laid out in the address box and loaded.
    if (FProject && !qv::RefuseTooLongAddress(FProject->GetURL())) {
        const QString projectURL = FProject->GetURL();
        // An address already in the list leaves the list and the box's current text alone.
        // Otherwise the analyzer's addresses replace the list, if a provider is installed, and the
        // project's address goes into the box after that, as refilling changes the text.
        if (cbURL->findText(projectURL) < 0) {
            if (HasPageAddressesProvider()) {
                cbURL->clear();
                cbURL->addItems(AnalyzerPageAddresses());
            }
            cbURL->setEditText(projectURL);
        }
        // Any other address, such as that of a local project, stays in the box and is not loaded
        // until the user navigates.
        if (IsWebURL(cbURL->currentText()))
            wbSource->Navigate(cbURL->currentText());
    } else {
        wbSource->Navigate(kBlank);
    }
    setEnabled(true);
}

QString TfrmWebRobotView::EffectiveUserAgent() const
{
    // An empty field means the browser's own agent, which is what row 0 leaves there.
    const QString text = edUserAgent->text();
    return text.isEmpty() ? TWebBrowser2::DefaultUserAgent() : text;
}

void TfrmWebRobotView::cbUserAgentChange()
{
    // The item data is the row in Robots(), as stored by FormShow. With no current item it is
    // invalid and counts as row 0.
    const int index = cbUserAgent->currentData().isValid() ? cbUserAgent->currentData().toInt() : 0;
    edUserAgent->setText(index > 0 && index < Robots().size() ? Robots()[index].UserAgent : QString());
    // Setting the text calls UseAgent by signal only if the text changes, so the direct call
    // covers the case where it stays the same.
    UseAgent();
    // The page on show was requested with the previous agent. Reloading it also leads to
    // PageLoaded, which fetches the robot's copy anew.
    if (HoldsDocument(wbSource))
        wbSource->reload();
}

void TfrmWebRobotView::UseAgent()
{
    // The agent is one for all browser controls, and changing it reloads what a control shows:
    // the robot view loading a page with another agent than the page browser would reload the
    // page it showed before over the new one.
    wbSource->SetUserAgent(EffectiveUserAgent());
    wbWorking->SetUserAgent(EffectiveUserAgent());
}

void TfrmWebRobotView::acNavigateExecute()
{
    QString url = cbURL->currentText().trimmed();
    if (!qv::VerifyURL(url, false))
        return;
    // The box then shows the address that is really navigated to, without the spaces typed around
    // it.
    cbURL->setEditText(url);
    wbSource->Navigate(url);
}

QString TfrmWebRobotView::PageAddress() const
{
    const QUrl url = wbSource->url();
    return url.isLocalFile() ? QStringLiteral("file://") + url.toLocalFile() : url.toString();
}

void TfrmWebRobotView::PageLoaded(const QUrl &url)
{
    // Blank pages are left out so that clearing the browser adds nothing to the address list, and
    // a load that finishes while FFetching is set does not start a second fetch.
    if (url.isEmpty() || url.toString() == kBlank || FFetching)
        return;
    const QString address = PageAddress();
    qv::PutOnTopOfRecent(cbURL, address);
    cbURL->setCurrentIndex(0);
    FetchAsRobot();
    PageControlChange();
}

void TfrmWebRobotView::CloseProject()
{
    FProject = nullptr;
    // These loads finish later, through the event loop; PageLoaded ignores them because the
    // address is blank.
    for (QWebEngineView *browser : {static_cast<QWebEngineView *>(wbSource), static_cast<QWebEngineView *>(wbWorking)})
        browser->setUrl(QUrl(kBlank));
    FreeReportBrowsers();
    meFile->clear();
    FPageText.clear();
    FPageCharset.clear();
    cbURL->clear();
    // Comes last, so that a tab change it signals finds the old page's text and browsers already
    // gone.
    PageControl->setCurrentIndex(0);
}

QWebEngineView *TfrmWebRobotView::ReportBrowser(int tag)
{
    QWebEngineView **const browsers[] = {&wbContent, &wbKeywords, &wbLinks};
    // The tag runs from 1 to 3 and is not checked: 2 gives wbKeywords in FReportPanes[1]. The
    // reference lets the new browser be stored in the member itself.
    QWebEngineView *&browser = *browsers[tag - 1];
    if (!browser) {
        browser = new QWebEngineView;
        FReportPanes[tag - 1]->layout()->addWidget(browser);
        browser->show(); // the layout would show it only after the event loop ran
    }
    return browser;
}

void TfrmWebRobotView::FreeReportBrowsers()
{
    // Each browser keeps its page's engine state in this process as long as it lives.
    for (QWebEngineView **browser : {&wbContent, &wbKeywords, &wbLinks}) {
        // Deleting a browser also takes it out of its pane's layout, and deleting a null one does
        // nothing. The pointer must be null afterwards, as ReportBrowser creates a browser only
        // then.
        delete *browser;
        *browser = nullptr;
    }
}

void TfrmWebRobotView::InitProject(TQVProject *AProject)
{
    // The project is borrowed, not owned: CloseProject drops the pointer without deleting it.
    // Nothing loads here; FormShow reads the address at the next show.
    FProject = AProject;
}

void TfrmWebRobotView::LoadSettings()
{
    const TRegistryIniFile registry;
    const int width = registry.ReadInteger(kSection, QStringLiteral("dpDetails"), kDetailsWidth);
    acDetails->setChecked(registry.ReadBool(kSection, QStringLiteral("acDetails"), true));
    // Set directly as well, because the action signals only when its checked state changes.
    dpDetails->setVisible(acDetails->isChecked());
    // At a splitter width of 1000 and a stored 562 the page gets 438. At 600 it asks for 100
    // rather than 38, and the splitter scales both sizes to fit.
    Splitter->setSizes({qMax(100, Splitter->width() - width), width});
}

void TfrmWebRobotView::SaveSettings()
{
    TRegistryIniFile registry;
    // Section and key names must match those in LoadSettings, or the stored values are not found
    // again.
    registry.WriteInteger(kSection, QStringLiteral("dpDetails"), dpDetails->width());
    registry.WriteBool(kSection, QStringLiteral("acDetails"), acDetails->isChecked());
    registry.UpdateFile();
}

} // namespace qvWebRobot
