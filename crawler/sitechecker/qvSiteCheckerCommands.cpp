// What the site checker's commands do when chosen.

#include "qvSiteChecker.h"

#include "engines/qvLinkCheckManager.h"
#include "qvSiteCheckerReports.h"
#include "qvSiteCheckerTrees.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesProject.h"
#include "reports/qvReports.h"
#include "reports/qvSaveDialog.h"
#include "web/ThisAndThatSystem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QTreeWidget>
#include <QUrl>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

// The desktop opens the file for "Edit..." and "Open..." alike (it has no separate edit verb).
void OpenReportFile(const QString &fileName)
{
    // An empty name means no report is shown, so nothing happens. A name whose file has since gone
    // from the disk gets a warning with the path in it instead.
    if (fileName.isEmpty())
        return;
    if (!QFile::exists(fileName))
        qv::AskUser(qv::TAskKind::Warning, QString(), strSCannotLoadReport + QLatin1Char(' ') + fileName);
    else
        qv::OpenDocument(fileName);
}

} // namespace

// The window is the context object of each connection, so Qt drops them when it is destroyed. The
// handlers look up ActivePage() when they run, not when they are connected, which lets one action
// serve whichever tool is in front at that moment.
void TfrmSiteChecker::ConnectCommands()
{
    connect(acLinkProps, &QAction::triggered, this, [this] { acLinkPropsExecute(); });
    connect(acLinkNavigate, &QAction::triggered, this, [this] {
        // Opens every selected row that still has a record, one OpenURL call per row, whereas the
        // copy command below takes the first selected row only.
        for (TTreeNode *node : SelectedNodes(ActivePage()))
            if (node->Record)
                qv::OpenURL(node->Record->Loc);
    });
    connect(acLinkCopy, &QAction::triggered, this, [this] {
        if (TTreeNode *node = FirstSelected(ActivePage()); node && node->Record)
            QApplication::clipboard()->setText(node->Record->Loc);
    });
    connect(acLinkFind, &QAction::triggered, this, [this] { acLinkFindExecute(); });
    connect(acLinkEdit, &QAction::triggered, this, [this] { EditHTML(); });

    // Reads the shrinker's page, not the active one. UpdateActions enables the commands for a
    // single page only while the shrinker is active. The result is null without a selection or
    // when the node's record is gone, so callers test it first.
    const auto selectedRecord = [this]() -> const TXMLUrlItem * {
        TTreeNode *node = FirstSelected(FPages[stShrinker]);
        return node ? node->Record.data() : nullptr;
    };
    // Save passes an empty folder to get a suggested name for the dialog; View passes the
    // temporary folder to get a path to write to. Without a project the default page is empty.
    const auto fileNameOf = [this](const TXMLUrlItem &r, const QString &folder) {
        return SiteFileName(folder, r.Loc, CurrentProject() ? CurrentProject()->GetDefaultPage() : QString());
    };
    // The two helper lambdas are captured by value because they are locals of ConnectCommands and
    // are gone by the time the action fires.
    connect(acShrinkerSave, &QAction::triggered, this, [this, selectedRecord, fileNameOf] {
        const TXMLUrlItem *r = selectedRecord();
        if (!r)
            return;
        qv::TSaveDialog dialog;
        dialog.Filter = Text("HTMLFilter");
        dialog.DefaultExt = QStringLiteral("htm");
        dialog.FileName = fileNameOf(*r, QString());
        dialog.Parent = this;
        if (dialog.Execute())
            SaveCompressed(r, dialog.FileName);
    });
    connect(acShrinkerSaveAll, &QAction::triggered, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, Text("SaveAllTitle"));
        if (!folder.isEmpty())
            SaveAllCompressed(folder);
    });
    connect(acShrinkerView, &QAction::triggered, this, [this, selectedRecord, fileNameOf] {
        const TXMLUrlItem *r = selectedRecord();
        const QString target = r ? fileNameOf(*r, GetTempDir()) : QString();
        // The file is opened only once SaveCompressed reports success. A null record stops at the
        // first test, so the empty target is never written to.
        if (r && SaveCompressed(r, target))
            QDesktopServices::openUrl(QUrl::fromLocalFile(target));
    });
    connect(acShrinkerUpload, &QAction::triggered, this, [this] { UploadCompressed(false); });
    connect(acShrinkerUploadAll, &QAction::triggered, this, [this] { UploadCompressed(true); });

    connect(acNewReport, &QAction::triggered, this, [this] {
        // An exception must not leave a slot and pass through Qt's signal code, so a failed report
        // ends here as a message.
        try {
            GenerateReport();
        } catch (const std::exception &e) {
            qv::AskUser(qv::TAskKind::Error, QString(), QString::fromUtf8(e.what()));
        }
    });
    connect(acOpenHistory, &QAction::triggered, this, [this] {
        // The history list keeps the id of a report in column 0 under Qt::UserRole + 1. With no
        // current item the command does nothing.
        if (QTreeWidgetItem *item = ActivePage().History->currentItem())
            ShowHistoryReport(item->data(0, Qt::UserRole + 1).toLongLong());
    });
    connect(acDeleteHistory, &QAction::triggered, this, [this] { DeleteHistory(); });
    connect(acPrint, &QAction::triggered, this, [this] { PrintReport(false); });
    connect(acPrintPreview, &QAction::triggered, this, [this] { PrintReport(true); });
    // Both act on the report the browser shows, whenever it was made.
    connect(acReportEdit, &QAction::triggered, this, [this] { OpenReportFile(ActivePage().ShownReport); });
    connect(acReportOpen, &QAction::triggered, this, [this] { OpenReportFile(ActivePage().ShownReport); });
    connect(acExportHTML, &QAction::triggered, this, [this] { ExportHTMLExecute(); });
    connect(acExportPDF, &QAction::triggered, this, [this] {
        // The dialog is a reference: when the reports window exists its own SavePDF dialog is
        // used, and the extension and name set below stay on that shared object. Otherwise the
        // local fallback serves, and it lives only for this call.
        qv::TfrmReports *reports = qv::frmReports();
        qv::TSaveDialog fallback;
        qv::TSaveDialog &dialog = reports ? reports->SavePDF : fallback;
        dialog.DefaultExt = QStringLiteral("pdf");
        dialog.FileName = GetReportTitle(FTab) + QStringLiteral(".pdf");
        if (dialog.Execute())
            GeneratePDF(dialog.FileName);
    });
    connect(acExportCSV, &QAction::triggered, this, [this] {
        qv::TSaveDialog dialog;
        dialog.Filter = Text("CSVFilter");
        dialog.DefaultExt = QStringLiteral("csv");
        dialog.FileName = GetReportTitle(FTab) + QStringLiteral(".csv");
        dialog.Parent = this;
        // Cancel ends the test before ExportCSV runs, so the warning, which shows the file name,
        // appears only for an export that was tried and failed.
        if (dialog.Execute() && !ExportCSV(dialog.FileName))
            qv::AskUser(qv::TAskKind::Warning, QString(), dialog.FileName);
    });
    connect(acExportExcel, &QAction::triggered, this, [this] { ExportOffice(false); });
    connect(acExportWord, &QAction::triggered, this, [this] { ExportOffice(true); });
    connect(acTemplate, &QAction::triggered, this, [this] { SelectTemplate(); });
}

} // namespace qvSiteChecker
