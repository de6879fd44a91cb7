// The site checker's report pages: generating a tool's report, its history, printing, the
// exports and the report template.

#include "qvSiteChecker.h"
#include "engines/qvCrawlViewTools.h"
#include "engines/qvLinkCheckManager.h"
#include "qvSiteCheckerReports.h"
#include "qvSiteCheckerTrees.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "browser/qvUtilsBrowser.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "reports/qvReports.h"
#include "reports/qvSaveDialog.h"
#include "templates/qvSelectTemplate.h"
#include "web/ThisAndThatSystem.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <stdexcept>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

// Data role on column 0 of a history row. It holds the report's minute number, from which the file
// name is rebuilt; the visible caption is not parsed.
constexpr int kMinutesRole = Qt::UserRole + 1;

} // namespace

// Builds the toolbar, the splitter and the history list of one tool's report tab. The web view is
// left out here: ShowReport creates it when the first report is shown, so page.Browser can be null
// until then.
QWidget *TfrmSiteChecker::CreateReportPage(TSiteToolPage &page)
{
    page.ReportHost = new QWidget;
    auto *layout = new QVBoxLayout(page.ReportHost);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(page.ReportHost);
    bar->addActions({acNewReport, acViewHistory, acPrint, acPrintPreview, acReportEdit, acReportOpen});
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(Text("tbReportExport"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(exportButton);
    exportMenu->addActions({acExportHTML, acExportPDF, acExportCSV, acExportExcel, acExportWord});
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addAction(acTemplate);
    layout->addWidget(bar);
    auto *splitter = new QSplitter(Qt::Horizontal, page.ReportHost);
    // ShowReport looks the splitter up by this name when it adds the browser, so both places must
    // use the same string.
    splitter->setObjectName(QStringLiteral("BrowserSplitter"));
    page.HistoryPanel = new QWidget(splitter);
    auto *historyLayout = new QVBoxLayout(page.HistoryPanel);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    page.History = new QTreeWidget(page.HistoryPanel);
    page.History->setHeaderLabels({Text("colDate")});
    page.History->setRootIsDecorated(false);
    page.History->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With this policy the context menu consists of the actions added to the widget itself, here
    // open and delete.
    page.History->setContextMenuPolicy(Qt::ActionsContextMenu);
    page.History->addActions({acOpenHistory, acDeleteHistory});
    historyLayout->addWidget(page.History);
    connect(page.History, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ShowHistoryReport(item->data(0, kMinutesRole).toLongLong()); });
    layout->addWidget(splitter);
    return page.ReportHost;
}

// Opening the report tab (index 1) of the active tool makes a new report at once. The first
// UpdateActions must come before the test, since the test reads whether acNewReport is enabled;
// the last one brings the buttons in line with the outcome.
void TfrmSiteChecker::InnerPageChange(TSiteToolPage &page)
{
    UpdateActions();
    // GenerateReport switches to tab 1 itself. FGenerating is set by then, so a page change
    // reported during that switch does not start a second report.
    if (!FGenerating && page.Pages->currentIndex() == 1 && &page == &ActivePage() && acNewReport->isEnabled()) {
        try {
            GenerateReport();
        } catch (const std::exception &e) {
            qv::AskUser(qv::TAskKind::Error, QString(), QString::fromUtf8(e.what()));
        }
    }
    UpdateActions();
}

// Null unless the report tab is in front and has already shown a report. Callers use that as the
// test for whether there is something to print or save.
QWebEngineView *TfrmSiteChecker::GetActiveWB()
{
    TSiteToolPage &page = ActivePage();
    return page.Pages && page.Pages->currentIndex() == 1 ? page.Browser : nullptr;
}

QString TfrmSiteChecker::GetReportFileName()
{
    // The name has a resolution of one minute, so two reports of the same tool made within the
    // same minute share one file name.
    return ReportFileName(ReportFolder(CurrentProject()), TSiteTool(FTab), ReportMinutes(QDateTime::currentDateTime()));
}

// Writes a new report for the active tool, shows it, refreshes the history and returns the file's
// path. An exception from the writing leaves before the page state is touched, so the earlier
// report stays on screen; callers have to expect it.
QString TfrmSiteChecker::GenerateReport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGenerating = true;
    // The destructor also runs when generating throws, so the wait cursor is popped and the flag
    // is cleared on each way out.
    struct Restore {
        bool &generating;
        ~Restore()
        {
            generating = false;
            QApplication::restoreOverrideCursor();
        }
    } restore{FGenerating};
    TSiteToolPage &page = ActivePage();
    const QString folder = ReportFolder(CurrentProject());
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = GetReportFileName();
    // The link report reads its counts and lists from the manager, which must have gathered them
    // before Generate asks for the first value. The other tools read the crawl tree instead.
    if (page.Tool == stLinkValidator)
        page.Manager->PrepareStatistics();
    TSiteCheckerReport(page.Tool, *page.Manager).Generate(file);
    page.Unsaved = false;
    page.Pages->setCurrentIndex(1);
    ShowReport(page, file);
    // Comes after the file is written, because the list is built from the files in the folder.
    LoadHistory();
    return file;
}

// Loads a report file into the page's browser, creating the browser on first use.
void TfrmSiteChecker::ShowReport(TSiteToolPage &page, const QString &fileName)
{
    if (!page.Browser) {
        auto *splitter = page.ReportHost->findChild<QSplitter *>(QStringLiteral("BrowserSplitter"));
        page.Browser = new QWebEngineView(splitter);
        // The view's parent is the splitter, which has already appended it after the history
        // panel; inserting it at 0 moves it to the left. The stretch factor then gives the browser
        // the extra width when the window grows.
        splitter->insertWidget(0, page.Browser);
        splitter->setStretchFactor(0, 4);
    }
    // Remembered so that GeneratePDF can convert this very file instead of making another report.
    page.ShownReport = fileName;
    page.Browser->load(QUrl::fromLocalFile(fileName));
    UpdateActions();
}

// Rebuilds the history of each tool page, not just the active one. The old items are destroyed, so
// item pointers and the selection do not outlive the call. Without a project the lists stay as
// they were.
void TfrmSiteChecker::LoadHistory()
{
    if (!CurrentProject())
        return;
    const QString folder = ReportFolder(CurrentProject());
    for (TSiteToolPage &page : FPages) {
        // Updates are held back while the list is refilled, which avoids a repaint for each added
        // row.
        page.History->setUpdatesEnabled(false);
        page.History->clear();
        for (qint64 minutes : ReportHistory(folder, page.Tool)) {
            auto *item = new QTreeWidgetItem(page.History, {qv::ReportCaption(minutes)});
            item->setData(0, kMinutesRole, minutes);
        }
        page.History->setUpdatesEnabled(true);
    }
}

void TfrmSiteChecker::ShowHistoryReport(qint64 minutes)
{
    TSiteToolPage &page = ActivePage();
    page.Pages->setCurrentIndex(1);
    ShowReport(page, ReportFileName(ReportFolder(CurrentProject()), page.Tool, minutes));
}

void TfrmSiteChecker::DeleteHistory()
{
    TSiteToolPage &page = ActivePage();
    QTreeWidgetItem *item = page.History->currentItem();
    if (!item || !qv::AskUser(qv::TAskKind::Confirmation, QString(), qv::qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_1"))))
        return;
    const QString file = ReportFileName(ReportFolder(CurrentProject()), page.Tool, item->data(0, kMinutesRole).toLongLong());
    if (QFile::remove(file))
        qDeleteAll(page.History->selectedItems());
}

void TfrmSiteChecker::PrintReport(bool preview)
{
    if (QWebEngineView *browser = GetActiveWB())
        qv::PrintReportBrowser(browser, preview, this);
}

// Saves the document held by the browser, so it needs a visible report. The save dialog belongs to
// the shared reports form; its file name is therefore set anew each time to the tool's title plus
// the default extension.
void TfrmSiteChecker::ExportHTMLExecute()
{
    QWebEngineView *browser = GetActiveWB();
    qv::TfrmReports *reports = qv::frmReports();
    if (!browser || !reports)
        return;
    reports->SaveHTML.FileName = GetReportTitle(FTab) + QLatin1Char('.') + reports->SaveHTML.DefaultExt;
    if (reports->SaveHTML.Execute())
        SaveDocumentWithFiles(browser, reports->SaveHTML.FileName);
}

void TfrmSiteChecker::GeneratePDF(const QString &fileName)
{
    // The report on screen becomes the PDF; only without one is a new report made (and listed).
    const QString shown = ActivePage().ShownReport;
    // The remembered file may have been deleted since, for example from the history, so its
    // existence is checked again. The fallback also switches to the report tab, adds a history
    // entry and can throw.
    const QString report = !shown.isEmpty() && QFile::exists(shown) ? shown : GenerateReport();
    if (qv::DM)
        qv::DM->HTML2PDF(report, fileName, true, -1);
}

// Collects the rows through the sorter, so the file follows the order seen in the tree. A standard
// exception becomes false, leaving it to the caller to tell the user.
bool TfrmSiteChecker::ExportCSV(const QString &fileName)
{
    try {
        qv::WriteCsvFile(fileName, qv::CollectTree(*ActivePage().Sorter, 0));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Both formats export the sorted tree, not the HTML report. FileName first holds the suggestion
// and, after Execute, the name to write to.
void TfrmSiteChecker::ExportOffice(bool word)
{
    qv::TSaveDialog dialog;
    dialog.Filter = Text(word ? "DOCFilter" : "XLSFilter");
    dialog.DefaultExt = word ? QStringLiteral("doc") : QStringLiteral("xls");
    dialog.FileName = GetReportTitle(FTab) + QLatin1Char('.') + dialog.DefaultExt;
    dialog.Parent = this;
    if (!dialog.Execute())
        return;
    if (word)
        qv::ExportTreeToWorkbookFormat(*ActivePage().Sorter, dialog.FileName, GetReportTitle(FTab), 0);
    else
        qv::ExportTreeToWorkbook(*ActivePage().Sorter, dialog.FileName, GetReportTitle(FTab), 0);
}

// A finished report is a plain file with its styles and header already written in, so a new
// template shows only in a newly generated one.
void TfrmSiteChecker::SelectTemplate()
{
    if (qv::ChooseProjectReportTemplate())
        GenerateReport();
}

} // namespace qvSiteChecker
