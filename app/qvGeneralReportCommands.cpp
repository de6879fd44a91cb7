// The general report builder's report commands: generate, template, display and delete a
// saved report, print, preview, and export as HTML with its files or as PDF.

#include "qvGeneralReport.h"

#include "qvGeneralReport_p.h"
#include "qvGeneralReportContent.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "browser/qvBrowserChromium.h"
#include "browser/qvUtilsBrowser.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "reports/qvReportBuilders.h"
#include "reports/qvReports.h"
#include "templates/qvSelectTemplate.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QUrl>

#include <stdexcept>

namespace qv {

namespace {

void Warn(const QString &text) { AskUser(TAskKind::Warning, QApplication::applicationDisplayName(), text); }

// Printing from Chromium ends in a signal; this long is waited for it.
constexpr int kPrintTimeoutMs = 120000;

} // namespace

// An exception must not travel through Qt's signal and event handling, so the commands that can
// fail run their body in here. EAbort, which LoadAndWait raises when its limit passes, ends the
// command without a message.
void TfrmGeneralReport::Guard(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        // The messages thrown in these sources come from toStdString, which gives UTF-8, so they
        // are read back as UTF-8 to keep umlauts and file names intact.
        Warn(QString::fromUtf8(e.what()));
    }
}

void TfrmGeneralReport::GenerateReport()
{
    const reports_p::TWaitCursor wait;
    // The old report leaves the browser before its file is written again.
    LoadAndWait([this] { wbReport->load(QUrl(QStringLiteral("about:blank"))); }, BlankPageTimeout);
    TQVProject *project = CurrentProject();
    const QString folder = GetReportFolder(project);
    // Without a data module this step is skipped and the report is still written; its tags then
    // get the fallback values of GeneralReportTag.
    if (DM)
        DM->PrepareReportFiles(folder);
    const QString file = WriteGeneralReport(project, folder, FSelection.Entries());
    // This load is only started, not waited for: the method returns while the browser may still be
    // reading the file.
    wbReport->load(QUrl::fromLocalFile(file));
}

void TfrmGeneralReport::GeneratePDF(const QString &AFileName)
{
    TQVProject *project = CurrentProject();
    // The PDF is built afresh from the picked entries, so it does not depend on the page the
    // browser is showing.
    GeneratePDFReport(project, GetReportFolder(project), FSelection.Entries(), AFileName);
}

void TfrmGeneralReport::acNewReportExecute()
{
    Guard([this] { GenerateReport(); });
}

void TfrmGeneralReport::acTemplateExecute()
{
    Guard([this] {
        if (ChooseProjectReportTemplate())
            GenerateReport();
    });
}

void TfrmGeneralReport::acOpenHistoryExecute()
{
    const QTreeWidgetItem *node = SelectedNode();
    // A node without a parent is no saved report, so the command ends quietly for it, as it does
    // when nothing is selected.
    if (!node || !node->parent())
        return;
    const TReportEntry entry = EntryOf(node);
    wbReport->load(QUrl::fromLocalFile(SavedReportFile(GetReportFolder(CurrentProject()), entry)));
}

void TfrmGeneralReport::acDeleteHistoryExecute()
{
    QTreeWidgetItem *node = SelectedNode();
    if (!node || !node->parent() || !AskUser(TAskKind::Confirmation, QApplication::applicationDisplayName(), T("IDS_1")))
        return;
    // The entry is taken as a value before the node is deleted, because its number is still needed
    // for the count below.
    const TReportEntry entry = EntryOf(node);
    QFile file(ReportFileName(GetReportFolder(CurrentProject()), entry.Type, entry.Number));
    // The file goes first: if it cannot be removed, the node and the count stay as they are and
    // still match the disk.
    if (!file.remove()) {
        Warn(file.errorString());
        return;
    }
    // The drag state may point to this very node; clearing it keeps a later drop from using a
    // deleted item.
    if (FDraggingNode == node)
        FDraggingNode = nullptr;
    delete node;
    if (entry.Number > 0)
        --FTotalReports;
    UpdateStatusText();
    UpdateActions();
}

void TfrmGeneralReport::PrintTo(QPrinter *printer)
{
    // Both flags are set by the signal handler while the loop below pumps events. On a timeout
    // printed is still false, so running out of time and a reported failure raise the same error.
    bool done = false;
    bool printed = false;
    const QMetaObject::Connection finished =
        connect(wbReport, &QWebEngineView::printFinished, this, [&](bool success) {
            done = true;
            printed = success;
        });
    QElapsedTimer clock;
    clock.start();
    wbReport->print(printer);
    while (!done && clock.elapsed() < kPrintTimeoutMs)
        PumpEventsFor(20);
    // The handler refers to local variables, so it must be disconnected before they go out of
    // scope; a late signal would otherwise write to dead stack memory.
    disconnect(finished);
    if (!printed)
        throw std::runtime_error(tr("The report could not be printed.").toStdString());
}

void TfrmGeneralReport::acPrintExecute()
{
    Guard([this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            PrintTo(&printer);
    });
}

void TfrmGeneralReport::acPrintPreviewExecute()
{
    // Filled by the paint callback and shown once after the dialog closes, however often the
    // preview asked for its pages.
    QString failure;
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer, this);
    // Nothing may be raised through the dialog's event loop: the failure is shown afterwards.
    PaintPreviewWith(dialog, this, [&](QPrinter *target) {
        try {
            PrintTo(target);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    dialog.exec();
    if (!failure.isEmpty())
        Warn(failure);
}

void TfrmGeneralReport::acExportHTMLExecute()
{
    TfrmReports *reports = frmReports();
    if (!reports)
        return;
    TSaveDialog &dialog = reports->SaveHTML;
    // The suggested name is the report's title; after Execute the same field holds the user's
    // choice. Unlike the PDF export, this one saves the document in the browser.
    dialog.FileName = T("IDS_16") + QLatin1Char('.') + dialog.DefaultExt;
    if (dialog.Execute())
        SaveDocumentWithFiles(wbReport, dialog.FileName);
}

void TfrmGeneralReport::acExportPDFExecute()
{
    TfrmReports *reports = frmReports();
    if (!reports)
        return;
    TSaveDialog &dialog = reports->SavePDF;
    dialog.FileName = T("IDS_16") + QStringLiteral(".pdf");
    if (dialog.Execute())
        Guard([this, &dialog] { GeneratePDF(dialog.FileName); });
}

void TfrmGeneralReport::acViewReportBuilderExecute()
{
    // The action is checkable: triggering it has toggled the check mark already.
    dockBuilder->setVisible(Action(QStringLiteral("acViewReportBuilder"))->isChecked());
    // Sizes are set only for a visible panel. With a splitter 1200 wide and a builder width of 481
    // the browser side gets 719; a splitter narrower than the panel still leaves it 1.
    if (dockBuilder->isVisible())
        Splitter1->setSizes({FBuilderWidth, std::max(1, Splitter1->width() - FBuilderWidth)});
}

} // namespace qv
