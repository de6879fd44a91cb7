// The submission view's Report page and its exports: the dated submission report with its
// history, and the project's submission results as PDF, CSV, workbook and RTF.

#include "qvSubmission.h"

#include "qvSubmissionExport.h"

#include "reports/qvReportPage.h"

#include "app/qvInteraction.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>

#include <stdexcept>

namespace qvSubmission {

namespace {

QString ReportTitle() { return qv::qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_77")); }

// Without a project the table is built from an empty item list, so the exports need no null check
// of their own.
qv::TExportTable ResultTable(TQVProject *project)
{
    const TEngineSubmissionItems none;
    return SubmissionResultTable(project ? *project->GetEngineSubmissionItems() : none, TSubmissionTexts::FromReports());
}

// Runs an export; its failure is shown, never passed on.
template <typename Write>
void RunExport(Write write)
{
    // The text is read back as UTF-8 because messages built here with toStdString are UTF-8;
    // another decoding would garble file names with accents.
    try {
        write();
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
}

// The spreadsheet and word-processor exports replace the file and open the result.
template <typename Write>
void RunOpenedExport(const QString &fileName, Write write)
{
    RunExport([&] {
        // The old file goes first. If it cannot be removed, the throw skips both the writing and
        // the opening, and RunExport shows the message.
        if (QFile::exists(fileName) && !QFile::remove(fileName))
            throw std::runtime_error(QStringLiteral("Cannot delete file \"%1\".").arg(fileName).toStdString());
        write();
        // Reached only when write() came back without throwing, so a failed export does not open a
        // document.
        qv::OpenDocument(fileName);
    });
}

} // namespace

void TfrmSubmission::MakeReportPage()
{
    // FReport must exist before anything else here, and the methods below use it without a null
    // check, so this runs before any of them.
    FReport = new qv::TReportPage(this, {.Unit = QStringLiteral("qvSubmission"),
                                         .Prefix = QString::fromLatin1(kReportPrefix),
                                         .ExportName = ReportTitle()});
    FReport->setObjectName(QStringLiteral("tsReport"));
    FReport->SetGenerator([this] { GenerateSubmissionReport(); });
    acExportPDF = FReport->AddExport("acExportPDF", "SavePDF", QStringLiteral("pdf"),
                                     [this](const QString &file) { GeneratePDF(file); });
    // The guard sits in this action because the CSV method has none. The PDF, workbook and RTF
    // methods call RunExport or RunOpenedExport themselves, so their actions call them directly.
    acExportCSV = FReport->AddExport("acExportCSV", "SaveCSV", QStringLiteral("csv"),
                       [this](const QString &file) { RunExport([&] { ExportSubmissionCSV(file); }); });
    acExportExcel = FReport->AddExport("acExportExcel", "SaveXLS", QStringLiteral("xlsx"),
                       [this](const QString &file) { ExportSubmissionWorkbook(file, ReportTitle()); });
    acExportWord = FReport->AddExport("acExportWord", "SaveDOC", QStringLiteral("rtf"),
                       [this](const QString &file) { ExportSubmissionRTF(file, ReportTitle()); });
}

void TfrmSubmission::GenerateSubmissionReport()
{
    // FProject is read when the lambda runs, not when the page is made, so the report follows the
    // project that is current then.
    FReport->GenerateWith([this] { return WriteSubmissionReport(FReport->Folder(), FProject != nullptr, FProject); });
}

void TfrmSubmission::LoadHistory() { FReport->LoadHistory(); }

void TfrmSubmission::GeneratePDF(const QString &AFileName)
{
    RunExport([&] {
        // The PDF is made from a report written afresh, not from one already on show. As the data
        // module is checked only afterwards, a missing module still leaves the new HTML report
        // behind, shown if tab 1 is current.
        const QString report = WriteSubmissionReport(FReport->Folder(), FProject != nullptr, FProject);
        if (pcMain->currentIndex() == 1)
            FReport->ShowReport(report);
        if (!qv::DM)
            throw std::runtime_error("No report conversion without the data module.");
        qv::DM->HTML2PDF(report, AFileName, false, -1);
    });
}

void TfrmSubmission::ExportSubmissionCSV(const QString &AFileName)
{
    // The qualified name reaches the free function; unqualified, the one-argument member of the
    // same name would hide it. Exceptions pass to the caller.
    qvSubmission::ExportSubmissionCSV(AFileName, ResultTable(FProject));
}

void TfrmSubmission::ExportSubmissionWorkbook(const QString &AFileName, const QString &ATitle)
{
    RunOpenedExport(AFileName, [&] {
        // The workbook's result goes to TellCutCells before RunOpenedExport opens the file, so
        // that call comes ahead of the document.
        qv::TellCutCells(BuildSubmissionWorkbook(AFileName, ATitle, ResultTable(FProject), qv::ReportDecoration()));
    });
}

void TfrmSubmission::ExportSubmissionRTF(const QString &AFileName, const QString &ATitle)
{
    RunOpenedExport(AFileName, [&] { qvSubmission::ExportSubmissionRTF(AFileName, ATitle, ResultTable(FProject), qv::ReportDecoration()); });
}

} // namespace qvSubmission
