// The site checker's report pages: generating a tool's report, its history, printing, the
// exports, the report template, and the Code Shrinker's copies and uploads.

#include "qvSiteChecker.h"
#include "engines/qvCrawlViewTools.h"
#include "engines/qvLinkCheckManager.h"
#include "qvSiteCheckerReports.h"
#include "qvSiteCheckerTrees.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "browser/qvInternetProgress.h"
#include "browser/qvUtilsBrowser.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"
#include "model/qvClassesTemplates.h"
#include "platform/qvFileSystem.h"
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

constexpr int kMinutesRole = Qt::UserRole + 1;

} // namespace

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
    splitter->setObjectName(QStringLiteral("BrowserSplitter"));
    page.HistoryPanel = new QWidget(splitter);
    auto *historyLayout = new QVBoxLayout(page.HistoryPanel);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    page.History = new QTreeWidget(page.HistoryPanel);
    page.History->setHeaderLabels({Text("colDate")});
    page.History->setRootIsDecorated(false);
    page.History->setSelectionMode(QAbstractItemView::ExtendedSelection);
    page.History->setContextMenuPolicy(Qt::ActionsContextMenu);
    page.History->addActions({acOpenHistory, acDeleteHistory});
    historyLayout->addWidget(page.History);
    connect(page.History, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { ShowHistoryReport(item->data(0, kMinutesRole).toLongLong()); });
    layout->addWidget(splitter);
    return page.ReportHost;
}

void TfrmSiteChecker::InnerPageChange(TSiteToolPage &page)
{
    UpdateActions();
    if (!FGenerating && page.Pages->currentIndex() == 1 && &page == &ActivePage() && acNewReport->isEnabled()) {
        try {
            GenerateReport();
        } catch (const std::exception &e) {
            qv::AskUser(qv::TAskKind::Error, QString(), QString::fromUtf8(e.what()));
        }
    }
    UpdateActions();
}

QWebEngineView *TfrmSiteChecker::GetActiveWB()
{
    TSiteToolPage &page = ActivePage();
    return page.Pages && page.Pages->currentIndex() == 1 ? page.Browser : nullptr;
}

QString TfrmSiteChecker::GetReportFileName()
{
    return ReportFileName(ReportFolder(CurrentProject()), TSiteTool(FTab), ReportMinutes(QDateTime::currentDateTime()));
}

QString TfrmSiteChecker::GenerateReport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FGenerating = true;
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
    if (page.Tool == stLinkValidator)
        page.Manager->PrepareStatistics();
    TSiteCheckerReport(page.Tool, *page.Manager).Generate(file);
    page.Unsaved = false;
    page.Pages->setCurrentIndex(1);
    ShowReport(page, file);
    LoadHistory();
    return file;
}

void TfrmSiteChecker::ShowReport(TSiteToolPage &page, const QString &fileName)
{
    if (!page.Browser) {
        auto *splitter = page.ReportHost->findChild<QSplitter *>(QStringLiteral("BrowserSplitter"));
        page.Browser = new QWebEngineView(splitter);
        splitter->insertWidget(0, page.Browser);
        splitter->setStretchFactor(0, 4);
    }
    page.ShownReport = fileName;
    page.Browser->load(QUrl::fromLocalFile(fileName));
    UpdateActions();
}

void TfrmSiteChecker::LoadHistory()
{
    if (!CurrentProject())
        return;
    const QString folder = ReportFolder(CurrentProject());
    for (TSiteToolPage &page : FPages) {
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
    const QString report = !shown.isEmpty() && QFile::exists(shown) ? shown : GenerateReport();
    if (qv::DM)
        qv::DM->HTML2PDF(report, fileName, true, -1);
}

bool TfrmSiteChecker::ExportCSV(const QString &fileName)
{
    try {
        qv::WriteCsvFile(fileName, qv::CollectTree(*ActivePage().Sorter, 0));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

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

void TfrmSiteChecker::SelectTemplate()
{
    if (qv::ChooseProjectReportTemplate())
        GenerateReport();
}

namespace {

bool HasCompressedCopy(const TXMLUrlItem &record)
{
    return !record.GetCompressedFileName().isEmpty() && QFile::exists(record.GetCompressedFileName());
}

bool CopyCompressed(const TXMLUrlItem &record, const QString &target, QString &error)
{
    // A page below the folder needs its folders on a fresh target.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Through a temporary file and a rename: a failed copy keeps the file that was there.
    return ReplaceFileWithCopy(record.GetCompressedFileName(), target, error);
}

// A page of a "Save all" or "Upload all" that got no file: its address, and why when the
// summary's first line does not say it.
QString NotWrittenLine(const QString &loc, const QString &error)
{
    return error.isEmpty() ? loc : loc + QStringLiteral(": ") + error;
}

// One summary at the end, with the first pages that got no file: a site's list holds many rows
// (pictures, style sheets, failed pages) that have no compressed copy.
void ShowNotWritten(const QString &summary, const QStringList &notWritten)
{
    constexpr int kNamed = 10;
    QStringList named = notWritten.mid(0, kNamed);
    if (notWritten.size() > kNamed)
        named << QStringLiteral("\u2026");
    qv::AskUser(qv::TAskKind::Warning, QString(), summary + u'\n' + named.join(u'\n'));
}

} // namespace

bool TfrmSiteChecker::SaveCompressed(const TXMLUrlItem *record, const QString &target)
{
    if (!record)
        return false;
    if (!HasCompressedCopy(*record)) {
        qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("IDS_94"), {record->Loc}));
        return false;
    }
    QString error;
    if (CopyCompressed(*record, target, error))
        return true;
    qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("SaveFailed"), {target, error}));
    return false;
}

// Each page gets a file of its own, and the summary counts the files written.
void TfrmSiteChecker::SaveAllCompressed(const QString &folder)
{
    TSiteToolPage &page = FPages[stShrinker];
    const QString defaultPage = CurrentProject() ? CurrentProject()->GetDefaultPage() : QString();
    const QString baseURL = page.Manager ? page.Manager->GetBaseURL() : QString();
    TDistinctFileNames targets(folder);
    int rows = 0, written = 0;
    QStringList skipped;
    for (int i = 0; i < page.Model->TopLevelCount(); ++i) {
        const TXMLUrlItem *r = page.Model->TopLevel(i)->Record.data();
        if (!r)
            continue;
        ++rows;
        if (!HasCompressedCopy(*r)) {
            skipped << r->Loc;
            continue;
        }
        const QString target = targets.Claim(SiteMirrorFileName(folder, baseURL, r->Loc, defaultPage));
        QString error;
        if (!CopyCompressed(*r, target, error)) {
            skipped << NotWrittenLine(r->Loc, error);
            continue;
        }
        targets.Written(target);
        ++written;
    }
    if (!skipped.isEmpty())
        ShowNotWritten(qv::FormatText(Text("SaveAllSkipped"), {QString::number(written), QString::number(rows)}),
                       skipped);
}

QList<const TXMLUrlItem *> TfrmSiteChecker::UploadablePages(const TQVProject &project, bool all,
                                                            QStringList &withoutCopy)
{
    TSiteToolPage &page = FPages[stShrinker];
    QList<const TXMLUrlItem *> records;
    if (all) {
        for (int i = 0; i < page.Model->TopLevelCount(); ++i)
            records << page.Model->TopLevel(i)->Record.data();
    } else if (TTreeNode *node = FirstSelected(page)) {
        records << node->Record.data();
    }
    QList<const TXMLUrlItem *> pages;
    for (const TXMLUrlItem *r : records) {
        // Pages of a custom scan of another site are no files of this project's site.
        if (!r || !IsProjectPage(project.GetURL(), r->Loc))
            continue;
        if (HasCompressedCopy(*r))
            pages << r;
        else
            withoutCopy << r->Loc;
    }
    return pages;
}

// The compressed copies go where "Save" would put them, on the project's publishing location:
// only pages of the project's own site, never on a project marked "No access" or a local site
// without its folder, and only after the user agreed to replace the site's files. Within one
// run no two pages go to one file: in a local folder as with "Save all", on a server at least
// the names differ. "Upload all" ends with one summary, as "Save all" does.
void TfrmSiteChecker::UploadCompressed(bool all)
{
    TQVProject *project = CurrentProject();
    if (!project)
        return;
    if (project->GetNoAccess()) {
        qv::AskUser(qv::TAskKind::Warning, QString(), Text("ID_UploadNoAccess"));
        return;
    }
    const bool local = project->GetLocationType() == tlLocal;
    if (local && project->GetLocalFolder().trimmed().isEmpty()) {
        qv::AskUser(qv::TAskKind::Warning, QString(), Text("ID_UploadNoFolder"));
        return;
    }
    QStringList notUploaded;
    const QList<const TXMLUrlItem *> pages = UploadablePages(*project, all, notUploaded);
    if (!all)
        for (const QString &loc : notUploaded)
            qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("IDS_94"), {loc}));
    if (pages.isEmpty() ||
        !qv::AskUser(qv::TAskKind::Confirmation, QString(),
                     qv::FormatText(Text("ID_UploadReplace"), {QString::number(pages.size())})))
        return;
    TDistinctFileNames targets(project->GetFolderOnServer(), local ? TNameCheck::OnDisk : TNameCheck::ClaimsOnly);
    const qsizetype total = pages.size() + notUploaded.size();
    int uploaded = 0;
    for (const TXMLUrlItem *r : pages) {
        const QString remote = targets.Claim(project->GetFileNameOnServer(r->Loc));
        QString error;
        bool done = false;
        if (local) {
            // A local page shrunk in place is already there.
            done = QFileInfo(remote).absoluteFilePath() == QFileInfo(r->GetCompressedFileName()).absoluteFilePath() ||
                   CopyCompressed(*r, remote, error);
        } else {
            done = FTPUploadFile(this, *project, remote, r->GetCompressedFileName(), error, false);
        }
        if (done) {
            targets.Written(remote);
            ++uploaded;
        } else if (all) {
            notUploaded << NotWrittenLine(r->Loc, error);
        } else {
            qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("ID_UploadFailed"), {remote, error}));
        }
    }
    if (all && !notUploaded.isEmpty())
        ShowNotWritten(qv::FormatText(Text("UploadAllSkipped"), {QString::number(uploaded), QString::number(total)}),
                       notUploaded);
}

bool IsProjectPage(const QString &projectURL, const QString &pageURL)
{
    TURLParts site, page;
    if (!CrackURL(projectURL, site) || !CrackURL(pageURL, page) || site.SchemeNo != page.SchemeNo)
        return false;
    if (site.SchemeNo == TURLScheme::File)
        return page.Path.startsWith(site.Path.left(site.Path.lastIndexOf(u'/') + 1));
    return SameHost(projectURL, pageURL) && page.Path.startsWith(site.Path.left(site.Path.lastIndexOf(u'/') + 1));
}

} // namespace qvSiteChecker
