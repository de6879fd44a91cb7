// The duplicate finder's dated report with its history, and the grid as CSV or workbook.

#include "qvDuplicateFinder.h"
#include "engines/qvCrawlViewTools.h"
#include "qvDuplicateFinderExport.h"
#include "qvDuplicateFinderViewGrid.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTextBrowser>

namespace qvDuplicateFinder {

using qv::qvText;

namespace {

const QString kDuplicateFinderViewReportUnit = QStringLiteral("qvDuplicateFinder");
const QString kSection = QStringLiteral("Tools\\Duplicate Finder");
const QString kHistoryWidth = QStringLiteral("pnlHistorySubmission");

// Looks a caption up under this view's own unit; captions shared with the other reports are
// fetched with qvText directly.
QString DuplicateFinderViewReportText(const char *key)
{
    return qvText(kDuplicateFinderViewReportUnit, QString::fromLatin1(key));
}

// Writes the file, opens it, and shows a failure as a warning.
void RunGridExport(const QString &fileName, const std::function<void()> &write)
{
    // The callback builds the rows as well as writing them, so a failure in either step ends in
    // the same warning.
    try {
        write();
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        // Leaves before OpenDocument, so a file that could not be written is not opened.
        return;
    }
    qv::OpenDocument(fileName);
}

} // namespace

// Gathers the captions, the site's address and the time, then builds the table from the grid
// rather than from the crawl records. An exception does not leave this method: its message is
// returned in place of the table and becomes the report's content.
QString TfrmDuplicateFinder::BuildBacklinksTable() const
{
    try {
        const QString reports = QStringLiteral("qvReports");
        TDuplicatesFacts facts;
        facts.Title = DuplicateFinderViewReportText("IDS_22");
        facts.Summary = qvText(reports, QStringLiteral("IDS_47"));
        facts.CreatedOn = qvText(reports, QStringLiteral("IDS_50"));
        facts.ProjectURL = qvText(reports, QStringLiteral("IDS_9"));
        facts.TotalURLs = DuplicateFinderViewReportText("IDS_28");
        facts.Pairs = DuplicateFinderViewReportText("IDS_31");
        facts.FirstURL = DuplicateFinderViewReportText("URL1");
        facts.SecondURL = DuplicateFinderViewReportText("URL2");
        facts.Similarity = DuplicateFinderViewReportText("IDS_40");
        facts.BaseURL = FManager->GetBaseURL();
        facts.Now = QDateTime::currentDateTime();
        // Addresses and matrix come from the same grid, so index i means the same page in both.
        // Pairs not compared yet count as 0, so an interrupted run can still be reported.
        return BuildDuplicatesTable(facts, FGrid->Addresses(), FGrid->Similarities());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

void TfrmDuplicateFinder::GenerateDuplicatesReport()
{
    // Without compared pages there is nothing to report: turning to the report tab of a fresh
    // view would otherwise file an empty report in the history.
    if (FGrid->PageCount() == 0)
        return;
    // The table is built in the callback, from the grid as it stands when GenerateDated calls it.
    FReport->GenerateDated(DuplicateFinderViewReportText("IDS_22"), [this] { return BuildBacklinksTable(); });
}

void TfrmDuplicateFinder::LoadHistory()
{
    FReport->LoadHistory();
}

void TfrmDuplicateFinder::LoadSettings()
{
    // Uses the same section and value name as SaveSettings; the two must change together or the
    // stored width is lost.
    FReport->LoadHistorySetting(TRegistryIniFile(), kSection, kHistoryWidth, false);
}

void TfrmDuplicateFinder::SaveSettings()
{
    TRegistryIniFile registry;
    FReport->SaveHistorySettings(registry, kSection, kHistoryWidth);
    // Comes last, after the history settings have been put into the registry object.
    registry.UpdateFile();
}

void TfrmDuplicateFinder::ExportGrid2CSV(const QString &fileName)
{
    // Capturing by reference is sound because RunGridExport calls the function before it returns.
    RunGridExport(fileName, [&] { qv::WriteTextListFile(fileName, GridCSVLines(FGrid->Rows(DuplicateFinderViewReportText("IDS_12")))); });
}

void TfrmDuplicateFinder::ExportGrid2Excel(const QString &fileName)
{
    RunGridExport(fileName, [&] {
        // The row header comes first because column 0 of Rows holds the paths. The width of grid
        // column c is therefore entry c + 1, and for three pages the list has four entries,
        // matching the four rows that WriteGridWorkbook turns into worksheet columns.
        QList<int> widths{vtGrid->verticalHeader()->width()};
        for (int c = 0; c < FGrid->PageCount(); ++c)
            widths << vtGrid->columnWidth(c);
        // The user is told of cut cells before RunGridExport opens the workbook.
        qv::TellCutCells(WriteGridWorkbook(fileName, DuplicateFinderViewReportText("IDS_4"),
                                           FGrid->Rows(DuplicateFinderViewReportText("IDS_12")), widths, qv::ReportDecoration()));
    });
}

} // namespace qvDuplicateFinder
