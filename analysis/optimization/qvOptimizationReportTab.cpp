// The report tab of the optimisation list: writing the analysis report with its chart
// picture, the history of reports, the report settings, the exports, and the rating chart of
// the details dock.

#include "qvOptimization.h"

#include "qvOptimizationReport.h"

#include "app/qvInteraction.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportContent.h"
#include "reports/qvReportPage.h"
#include "reports/qvReportSettings.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvOptimization {

namespace {

QString OptimizationReportTabText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvOptimization"), QString::fromLatin1(key)); }

} // namespace

// The toolbar tbCommands must exist before this runs, as the export button is put on it at the
// end.
void TfrmOptimization::CreateReportTab()
{
    FReport = new qv::TReportPage(this, {.Unit = QStringLiteral("qvOptimization"),
                                         .Prefix = QString::fromLatin1(kAnalysisReportPrefix),
                                         .ExportName = OptimizationReportTabText("IDS_15"),
                                         .OpenOnClick = true});
    FReport->setObjectName(QStringLiteral("tsReport"));
    FReport->SetGenerator([this] { GenerateShownReport(); });
    acReportSettings = new QAction(OptimizationReportTabText("acReportSettings"), this);
    connect(acReportSettings, &QAction::triggered, this, &TfrmOptimization::acReportSettingsExecute);
    FReport->Tools()->addAction(acReportSettings);

    // Handed over as a function rather than a text, because the name depends on the tab that is
    // open when it is asked for.
    const auto exportName = [this] { return ExportName(); };
    // Exports run from the menu: a failure is shown, never passed to the event loop.
    const auto shown = [this](std::function<void(const QString &)> write) {
        // The returned function outlives this call, so it keeps its own copy of write.
        return [this, write](const QString &file) {
            try {
                write(file);
            } catch (const std::exception &e) {
                qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
            }
        };
    };
    // This export writes the report whatever tab is open, so it takes no name function, unlike the
    // three below.
    acExportPDF = FReport->AddExport("acExportPDF", "SavePDF", QStringLiteral("pdf"), shown([this](const QString &file) {
        // Without a report so far, one is made first. With no project there is still no name
        // afterwards, and nothing is written. An exception from the generation ends in the warning
        // of the wrapper above.
        if (FReportFileName.isEmpty())
            GenerateAnalysisReport();
        if (qv::DM && !FReportFileName.isEmpty())
            qv::DM->HTML2PDF(FReportFileName, file, false, -1);
    }));
    // The tree is looked up when the export runs, so it is the one belonging to the tab open at
    // that moment.
    acExportCSV = FReport->AddExport("acExportCSV", "SaveCSV", QStringLiteral("csv"), exportName, shown([this](const QString &file) {
        qv::ExportTreeToCSV(*ExportedTree()->model(), file, -1);
    }));
    acExportExcel = FReport->AddExport("acExportExcel", "SaveXLS", QStringLiteral("xlsx"), exportName,
                                       shown([this](const QString &file) {
                                           qv::ExportTreeToWorkbook(*ExportedTree()->model(), file, OptimizationReportTabText("IDS_15"), -1);
                                       }));
    acExportWord = FReport->AddExport("acExportWord", "SaveDOC", QStringLiteral("rtf"), exportName,
                                      shown([this](const QString &file) {
                                          qv::ExportTreeToWorkbookFormat(*ExportedTree()->model(), file, OptimizationReportTabText("IDS_15"), -1);
                                      }));
    FReport->AddExportButton(tbCommands);
}

void TfrmOptimization::CreateRatingChart()
{
    auto *chart = new QChart;
    // The view takes ownership of the chart.
    Chart = new QChartView(chart, dockRatingHistory);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumHeight(160);
    // Filled at once, so that the chart has its axes and titles even before there is a project.
    GenerateChart();
}

QTreeWidget *TfrmOptimization::ExportedTree() const
{
    // Every tab but the first exports the overall tree, the report tab included, as that page has
    // no tree of its own.
    return PageControl->currentIndex() == 0 ? vtAnalysisSimple : vtAnalysis;
}

QString TfrmOptimization::ExportName() const
{
    const int tab = PageControl->currentIndex();
    return tab == 2 ? qv::qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_2")) : PageControl->tabText(tab);
}

// Lets exceptions through: GenerateShownReport shows them on the page, the PDF export in a
// message.
void TfrmOptimization::GenerateAnalysisReport()
{
    if (!FProject)
        return;
    // The first callback stores the name before the second one draws and before the template is
    // filled, so whatever reads FReportFileName meanwhile finds the new report.
    const QString file = WriteAnalysisReport(
        FReport->Folder(), AnalysisReportNumber(*FProject, QDateTime::currentDateTime()),
        [this](const QString &name) { FReportFileName = name; },
        [this](const QString &picture) {
            // The dock's chart is refreshed along with the picture, so both show the same history.
            GenerateChart();
            SaveRatingChartPicture(RatingBars(FProject->RatingHistory),
                                   qv::ChartColorToColor(FProject->GetChartColor()), OptimizationReportTabText("ChartDate"),
                                   OptimizationReportTabText("ChartValue"), picture);
        });
    // When the view is hidden or another tab is open, the report is written but not shown.
    if (isVisible() && PageControl->currentIndex() == 2)
        FReport->ShowReport(file);
}

void TfrmOptimization::GenerateShownReport()
{
    // Runs from commands and tab changes: a failure is shown on the page.
    try {
        GenerateAnalysisReport();
    } catch (const std::exception &e) {
        FReport->ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmOptimization::LoadHistory() { FReport->LoadHistory(); }

// The test has to come before the page is turned. If page 2 is already current, setCurrentIndex
// changes nothing and no tab change would generate the report, so it is done here; the same goes
// for a hidden view.
void TfrmOptimization::ShowReportPage()
{
    // Turning to the page while the view is shown generates the report there.
    if (PageControl->currentIndex() == 2 || !isVisible())
        GenerateShownReport();
    PageControl->setCurrentIndex(2);
}

void TfrmOptimization::GenerateChart()
{
    // Calls that come before CreateRatingChart find no chart and do nothing.
    if (!Chart)
        return;
    // Without a project the list stays empty, and the refill below then removes the bars of the
    // former one.
    QList<TRatingBar> bars;
    QColor color = Qt::blue;
    if (FProject) {
        bars = RatingBars(FProject->RatingHistory);
        color = qv::ChartColorToColor(FProject->GetChartColor());
    }
    FillRatingChart(Chart->chart(), bars, color, OptimizationReportTabText("ChartDate"), OptimizationReportTabText("ChartValue"));
}

void TfrmOptimization::acReportSettingsExecute()
{
    // A dialog that returns false leaves both the report and the project untouched.
    if (!FProject || !qv::ShowReportSettings())
        return;
    // Triggered before the project is marked modified, because AnalysisReportNumber looks at that
    // mark: an unmodified project keeps the number of its analysis date, a modified one gets the
    // present minute.
    FReport->acNewReport->trigger();
    FProject->SetModified(true);
}

} // namespace qvOptimization
