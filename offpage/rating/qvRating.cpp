/*
 * Shows a site's rating, a comparison of sites and a web top list, each in a browser on its own
 * tab. A rating lives in FSiteValueProject; BuildRatingReport turns it into the lines of FReport,
 * which are written to an HTML file that the browser then loads. Changing that project therefore
 * means rebuilding the lines, writing the file and loading it, in this order. Tab changes, docking
 * and showing the form all lead to UpdateView, and the flags FLoading, FSelectingTab and
 * FDestroying hold back handlers that would load too early, twice or too late.
 */
#include "qvRating.h"

#include "qvRatingImages.h"
#include "qvRatingReport.h"
#include "qvSVIFactorTree.h"
#include "qvSVISettings.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "persist/zbStrings.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvEditableBoxes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>

namespace qvRating {

namespace {

const QString kRatingUnit = QStringLiteral("qvRating");
// The address boxes store their lists in this section under their object names, so renaming a box
// loses its saved list.
const QString kSection = QStringLiteral("Reports\\Rating");

// The report files and about:blank have other schemes, so they do not count as web addresses.
bool IsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

TfrmRating::TfrmRating(QWidget *parent) : TQVCustomForm(parent)
{
    setObjectName(QStringLiteral("frmRating"));
    // Must precede BuildUi: the tool bars take the actions and the export menu created here.
    BuildActions();
    BuildUi();
    // FormCreate: the site value folder with its two report files and an empty rating report.
    FSiteValueFolder = SiteValueFolder();
    FReportFileName = FSiteValueFolder + QStringLiteral("site_rating.html");
    FCompareFileName = FSiteValueFolder + QStringLiteral("compare_rating.html");
    rptSVI.SetResName(QStringLiteral("HTML_SVI"));
    rptSVI.SetResTypeName(QStringLiteral("HTML"));
    // Set before the first GenerateReport call, so that the template's tags are answered by
    // rptSVITag.
    rptSVI.OnTag = [this](QObject *sender, const QByteArray &tag, QByteArray &text) { rptSVITag(sender, tag, text); };
    NewSiteValueProject();
    Guard([this] {
        FReport = BuildRatingReport(*FSiteValueProject, TopListLinkURL());
        GenerateReport(FReportFileName, 0);
    });
    setWindowTitle(T("IDS_175") + QStringLiteral(": ") + PageControl->tabText(tabRating));
    // While this flag is set PageControlChange returns at once, so it is cleared after the widgets
    // and the first report exist.
    FLoading = false;
    // No tab change comes at this point, so the tool bars are set by hand.
    ShowActiveBand();
}

TfrmRating::~TfrmRating()
{
    // The browsers still report their last status while they are being destroyed.
    FDestroying = true;
    // The browsers are child widgets, deleted by the base destructor after this class's own
    // members are gone. Their pages must not call into the form by then.
    for (TWebBrowser2 *browser : {wbRating, wbCompare, wbTop100})
        disconnect(browser->page(), nullptr, this, nullptr);
}

QString TfrmRating::T(const char *key) const { return qv::qvText(kRatingUnit, QString::fromLatin1(key)); }

void TfrmRating::BuildActions()
{
    // The name serves both as object name and as key of the caption text. Without a hint key the
    // action keeps the default tool tip.
    const auto make = [this](QAction *&action, const char *name, const char *hintKey, void (TfrmRating::*handler)()) {
        action = new QAction(T(name), this);
        action->setObjectName(QString::fromLatin1(name));
        if (hintKey) {
            action->setToolTip(T(hintKey));
            action->setStatusTip(T(hintKey));
        }
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    make(acEstimate, "acEstimate", "acEstimateHint", &TfrmRating::acEstimateExecute);
    make(acCompare, "acCompare", "acCompareHint", &TfrmRating::acCompareExecute);
    make(acPrint, "acPrint", "acPrintHint", &TfrmRating::acPrintExecute);
    make(acPrintPreview, "acPrintPreview", "acPrintPreviewHint", &TfrmRating::acPrintPreviewExecute);
    make(acExportHTML, "acExportHTML", nullptr, &TfrmRating::acExportHTMLExecute);
    make(acExportPDF, "acExportPDF", nullptr, &TfrmRating::acExportPDFExecute);
    make(acBack, "acBack", nullptr, &TfrmRating::acBackExecute);
    make(acForward, "acForward", nullptr, &TfrmRating::acForwardExecute);
    make(acRefresh, "acRefresh", nullptr, &TfrmRating::acRefreshExecute);
    make(acStop, "acStop", nullptr, &TfrmRating::acStopExecute);
    pmReportExport = new QMenu(this);
    pmReportExport->setObjectName(QStringLiteral("pmReportExport"));
    pmReportExport->addAction(acExportHTML);
    pmReportExport->addAction(acExportPDF);
}

QToolBar *TfrmRating::BuildToolBar(const char *name, const QList<QAction *> &actions, bool withExport)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions(actions);
    if (withExport) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("tbExport"));
        button->setText(T("tbExport"));
        // The export buttons of both report bars share this one menu, so BuildActions has to
        // create it first.
        button->setMenu(pmReportExport);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    }
    return bar;
}

QComboBox *TfrmRating::BuildAddressBox(const char *name, const char *hintKey, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A combo box has a line edit only once it is editable; before this call lineEdit() would be
    // null.
    qv::MakeEditable(box);
    box->setInsertPolicy(QComboBox::NoInsert); // the recent list is kept by the commands
    box->lineEdit()->setPlaceholderText(T(hintKey));
    box->setMinimumWidth(200);
    return box;
}

// Returns the tab and hands the new browser back through the reference. Null inputs leave out the
// row above the browser, as for the top list.
QWidget *TfrmRating::BuildTab(QWidget *inputs, TWebBrowser2 *&browser, const char *name)
{
    auto *tab = new QWidget(PageControl);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (inputs)
        layout->addWidget(inputs);
    browser = new TWebBrowser2(tab);
    browser->setObjectName(QString::fromLatin1(name));
    layout->addWidget(browser, 1);
    return tab;
}

void TfrmRating::BuildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // One tool bar per tab; only the active tab's shows.
    auto *coolBar = new QWidget(this);
    coolBar->setObjectName(QStringLiteral("CoolBar"));
    auto *bands = new QHBoxLayout(coolBar);
    bands->setContentsMargins(0, 0, 0, 0);
    // The print actions sit on two bars, so their handlers have to tell from the current tab what
    // is meant.
    ToolBar1 = BuildToolBar("ToolBar1", {acEstimate, acPrintPreview, acPrint}, true);
    ToolBar2 = BuildToolBar("ToolBar2", {acCompare, acPrintPreview, acPrint}, true);
    ToolBar3 = BuildToolBar("ToolBar3", {acBack, acForward, acRefresh, acStop}, false);
    for (QToolBar *bar : {ToolBar1, ToolBar2, ToolBar3})
        bands->addWidget(bar);
    bands->addStretch(1);
    layout->addWidget(coolBar);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    auto *ratingInputs = new QWidget(PageControl);
    auto *ratingRow = new QHBoxLayout(ratingInputs);
    ratingRow->setContentsMargins(4, 4, 4, 4);
    edtSiteURL = BuildAddressBox("edtSiteURL", "hintSiteURL", ratingInputs);
    ratingRow->addWidget(edtSiteURL, 1);
    tsRating = BuildTab(ratingInputs, wbRating, "wbRating");

    // CoolBar2: the three boxes share the width, none narrower than a quarter of it.
    auto *coolBar2 = new QWidget(PageControl);
    coolBar2->setObjectName(QStringLiteral("CoolBar2"));
    auto *compareRow = new QHBoxLayout(coolBar2);
    compareRow->setContentsMargins(4, 4, 4, 4);
    cbURL1 = BuildAddressBox("cbURL1", "hintURL1", coolBar2);
    cbURL2 = BuildAddressBox("cbURL2", "hintURL2", coolBar2);
    cbURL3 = BuildAddressBox("cbURL3", "hintURL3", coolBar2);
    for (QComboBox *box : {cbURL1, cbURL2, cbURL3})
        compareRow->addWidget(box, 1);
    tsCompare = BuildTab(coolBar2, wbCompare, "wbCompare");
    tsTop100 = BuildTab(nullptr, wbTop100, "wbTop100");

    // The order of the tabs must match tabRating, tabCompare and tabTop100, which are compared
    // with the current index throughout.
    PageControl->addTab(tsRating, T("tsRating"));
    PageControl->addTab(tsCompare, T("tsCompare"));
    PageControl->addTab(tsTop100, T("tsTop100"));
    layout->addWidget(PageControl, 1);

    // Enter in the rating box, and in the first compare box, rates the rating box's address.
    // Pressing, not releasing, counts: the release of the key that closed a message box
    // must not start the command again.
    for (QComboBox *box : {edtSiteURL, cbURL1})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { acEstimate->trigger(); });
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

    // A link of the rating report to the web opens the top list tab instead.
    wbRating->OnBeforeNavigate = [this](const QUrl &url, bool isMainFrame) {
        // Frames inside the page and local files go on as usual, so the report itself can load.
        if (!isMainFrame || !IsWebAddress(url))
            return true;
        // Only the tab changes: the top list keeps what it shows.
        QMetaObject::invokeMethod(this, [this] {
            // With the flag set PageControlChange only updates the caption; otherwise UpdateView
            // would navigate the top list to its start page. The call is queued, so the tab
            // changes after this navigation callback has returned.
            FSelectingTab = true;
            PageControl->setCurrentIndex(tabTop100);
            FSelectingTab = false;
        }, Qt::QueuedConnection);
        // Refuses the navigation, so the report stays in its browser.
        return false;
    };
    for (TWebBrowser2 *browser : {wbTop100, wbCompare})
        connect(browser->page(), &QWebEnginePage::linkHovered, this, [this](const QString &url) {
            if (!FDestroying)
                qv::SetStatusText(0, url);
        });
    // Stop depends on whether the page is loading, back and forward on its history, so both
    // signals refresh the actions.
    connect(wbTop100->page(), &QWebEnginePage::loadingChanged, this, [this] { UpdateActions(); });
    connect(wbTop100, &QWebEngineView::urlChanged, this, [this] { UpdateActions(); });
}

void TfrmRating::ShowActiveBand()
{
    const int tab = PageControl->currentIndex();
    // Holds back painting while the bars are swapped, so no state with two bars or none is drawn.
    setUpdatesEnabled(false);
    ToolBar1->setVisible(tab == tabRating);
    ToolBar2->setVisible(tab == tabCompare);
    ToolBar3->setVisible(tab == tabTop100);
    setUpdatesEnabled(true);
    UpdateActions();
}

void TfrmRating::PageControlChange()
{
    if (FLoading)
        return;
    ShowActiveBand();
    // A hidden form loads nothing; FormShow brings the current tab up to date when it appears.
    if (!isVisible())
        return;
    if (FSelectingTab)
        ShowCaption(); // the header names the tab shown, though nothing is loaded into it
    else
        UpdateView(PageControl->currentIndex());
}

// --- life cycle

bool TfrmRating::Attach(int AView)
{
    try {
        // The navigation's "Website Rating" comes with view 2: it opens the rating tab.
        const int tab = AView == tabCompare ? tabCompare : tabRating;
        // Keeps the tab change from loading the view, which is done below once the address is set;
        // otherwise it would load twice.
        FSelectingTab = true;
        PageControl->setCurrentIndex(tab);
        FSelectingTab = false;
        ShowActiveBand();
        // The address of a project on local files is not offered for rating. Unlike FormShow, this
        // replaces what is in the box.
        if (TQVProject *project = CurrentProject(); project && !project->GetURL().contains(QLatin1String("file://"), Qt::CaseInsensitive))
            edtSiteURL->setEditText(SiteRoot(project->GetURL()));
        if (isVisible()) {
            // Comes before UpdateView because it may rewrite the report file that UpdateView
            // loads. A hidden form skips these steps, and FormShow takes them later.
            ShowStoredRating();
            UpdateView(tab);
            ShowLastAnalyzed();
        }
        return true;
    } catch (const std::exception &e) {
        // Left set after an exception, the flag would stop later tab changes from loading their
        // view.
        FSelectingTab = false;
        qWarning() << "The rating view could not be docked:" << e.what();
        return false;
    }
}

void TfrmRating::CloseProject()
{
    // An empty project replaces the old rating first, so the report written next shows none of its
    // values. A failed write is only logged and the browsers are still reset.
    NewSiteValueProject();
    try {
        FReport = BuildRatingReport(*FSiteValueProject, TopListLinkURL());
        GenerateReport(FReportFileName, 0);
    } catch (const std::exception &e) {
        qWarning() << "The empty rating report could not be written:" << e.what();
    }
    // A browser that has not loaded anything yet is left alone.
    if (!wbRating->url().isEmpty())
        wbRating->load(QUrl::fromLocalFile(FReportFileName));
    if (!wbCompare->url().isEmpty())
        wbCompare->load(QUrl(QStringLiteral("about:blank")));
    // With the file gone, LoadReportOrBlank shows an empty page when the compare tab is next
    // opened.
    if (QFile::exists(FCompareFileName))
        QFile::remove(FCompareFileName);
}

void TfrmRating::LoadSettings()
{
    const TRegistryIniFile settings;
    for (QComboBox *box : {edtSiteURL, cbURL1, cbURL2, cbURL3}) {
        const QStringList list = zb::SplitCommaText(settings.ReadString(kSection, box->objectName(), QString()));
        box->clear();
        box->addItems(list);
        // The first saved address becomes the current one; without a saved list the box stays
        // empty.
        if (!list.isEmpty())
            box->setCurrentIndex(0);
    }
}

void TfrmRating::SaveSettings()
{
    TRegistryIniFile settings;
    for (QComboBox *box : {edtSiteURL, cbURL1, cbURL2, cbURL3}) {
        QStringList list;
        // Saves the entries of the drop-down list. An address that was typed but not added to the
        // list is not among them.
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        settings.WriteString(kSection, box->objectName(), zb::CommaText(list));
    }
    settings.UpdateFile();
}

void TfrmRating::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not reload the view.
    if (!event->spontaneous())
        FormShow();
}

void TfrmRating::FormShow()
{
    // Fills the box only when it is empty, so an address already entered stays.
    if (TQVProject *project = CurrentProject(); project && edtSiteURL->currentText().isEmpty())
        edtSiteURL->setEditText(SiteRoot(project->GetURL()));
    ShowStoredRating();
    UpdateView(PageControl->currentIndex());
    ShowLastAnalyzed();
}

void TfrmRating::ShowStoredRating()
{
    // A fresh project has no update time, so a value above 0 marks a rating. A stored one taken
    // over below passes this test too and stays until NewSiteValueProject replaces it.
    if (FSiteValueProject->GetLastUpdated() > 0)
        return; // rated in this run: that rating stays
    const QString text = edtSiteURL->currentText().trimmed();
    if (!IsWebURL(text))
        return;
    // Loaded into a separate object, so that a site without a stored rating leaves the current
    // project as it is.
    auto stored = std::make_unique<TsviProject>();
    InitProject2(*stored);
    LoadSiteFile(*stored, SiteRoot(text));
    if (stored->GetLastUpdated() <= 0)
        return; // never rated
    FSiteValueProject = std::move(stored);
    Guard([this] {
        FReport = BuildRatingReport(*FSiteValueProject, TopListLinkURL());
        GenerateReport(FReportFileName, 0);
    });
}

void TfrmRating::ShowCaption()
{
    setWindowTitle(T("IDS_175") + QStringLiteral(": ") + PageControl->tabText(PageControl->currentIndex()));
    qv::RefreshCaption();
}

void TfrmRating::UpdateView(int AView)
{
    ShowCaption();
    switch (AView) {
    case tabRating:
        LoadReportOrBlank(wbRating, FReportFileName);
        break;
    case tabCompare:
        LoadReportOrBlank(wbCompare, FCompareFileName);
        break;
    case tabTop100:
        // Navigates anew with each call, so choosing this tab by hand returns to the start page of
        // the top list.
        wbTop100->Navigate(TopListPageURL(g_Language));
        break;
    }
}

void TfrmRating::LoadReportOrBlank(QWebEngineView *browser, const QString &file)
{
    // The compare report does not exist before a comparison or after CloseProject; an empty page
    // is shown then.
    browser->load(QFile::exists(file) ? QUrl::fromLocalFile(file) : QUrl(QStringLiteral("about:blank")));
}

void TfrmRating::UpdateActions()
{
    const int tab = PageControl->currentIndex();
    // Stop, back and forward follow the top list browser whichever tab is active, while the PDF
    // export depends on the tab.
    acStop->setEnabled(wbTop100->page()->isLoading());
    acExportPDF->setEnabled(tab == tabRating || tab == tabCompare);
    acBack->setEnabled(wbTop100->history()->canGoBack());
    acForward->setEnabled(wbTop100->history()->canGoForward());
}

void TfrmRating::ShowLastAnalyzed()
{
    // Without a project, or with one never rated, LastUpdatedText gets 0.
    const double last = FSiteValueProject ? FSiteValueProject->GetLastUpdated() : 0;
    qv::SetStatusText(1, qv::FormatText(T("IDS_209"), {LastUpdatedText(last)}));
}

TWebBrowser2 *TfrmRating::CurrentTabBrowser() const
{
    switch (PageControl->currentIndex()) {
    case tabCompare: return wbCompare;
    case tabTop100: return wbTop100;
    default: return wbRating;
    }
}

void TfrmRating::NewSiteValueProject()
{
    // The new project is complete before it replaces the old one, so an exception while setting it
    // up leaves the old one in place.
    auto project = std::make_unique<TsviProject>();
    InitProject2(*project);
    FSiteValueProject = std::move(project);
}

void TfrmRating::rptSVITag(QObject *, const QByteArray &tagString, QByteArray &replaceText)
{
    // Tags are compared in upper case, so their spelling in the template does not matter.
    const QString tag = QString::fromUtf8(tagString).toUpper();
    // FReportTag chooses the report: 1 takes the title and lines of the comparison, other values
    // those of the rating. The lines must therefore be set before the report is generated.
    if (tag == QLatin1String("TITLE"))
        replaceText = T(FReportTag == 1 ? "IDS_6b" : "IDS_6a").toUtf8();
    else if (tag == QLatin1String("SVICONTENT"))
        replaceText = (FReportTag == 1 ? FCompare : FReport).join(QStringLiteral("\r\n")).toUtf8();
    else
        replaceText.clear();
}

} // namespace qvRating
