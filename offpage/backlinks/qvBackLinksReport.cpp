// The back-link window's report page: the report of the list, its history, printing and the
// exports.

#include "qvBackLinks.h"

#include "qvBackLinkColumns.h"
#include "qvBackLinkReport.h"

#include "data/qvDataModule.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QTabWidget>

namespace qvBackLinks {

void TfrmBackLinks::CreateReportPage()
{
    FReport = new qv::TReportPage(this, {.Unit = QStringLiteral("qvBackLinks"),
                                         .Prefix = QString::fromLatin1(kReportPrefix),
                                         .ExportName = BackLinksText("IDS_13")});
    FReport->setObjectName(QStringLiteral("ts2"));
    FReport->SetGenerator([this] { GenerateBacklinksReport(); });
    FReport->AddExport("acExportPDF", "SavePDF", QStringLiteral("pdf"), [this](const QString &file) { GeneratePDF(file); });
    FReport->AddTreeExports(*Model, BackLinksText("IDS_13"));
    FReport->AddExport("acExportText", "SaveTXT", QStringLiteral("txt"),
                       [this](const QString &file) { qv::ExportTreeToTextList(*Model, file, -1); });
    // "Generate" and the exports while the grid has rows; the HTML export while, in addition,
    // the report page shows the report written from them.
    FReport->SetReportable([this] { return Model->TopLevelCount() > 0; });
}

void TfrmBackLinks::GenerateBacklinksReport()
{
    // An empty list has nothing to report: turning to the report page would otherwise file an
    // empty report in the history.
    if (PageControl->currentWidget() != FReport || Model->TopLevelCount() == 0)
        return;
    FReport->GenerateWith([this] { return GenerateBacklinksReport2(); });
}

QString TfrmBackLinks::GenerateBacklinksReport2()
{
    RefreshProject();
    return WriteBacklinksReport(FReport->Folder(), CurrentProject() != nullptr, Model->rowCount() == 0,
                                [this] { return BuildBacklinksTable(); });
}

void TfrmBackLinks::GeneratePDF(const QString &fileName)
{
    const QString report = GenerateBacklinksReport2();
    if (qv::DM)
        qv::DM->HTML2PDF(report, fileName, true, -1);
}

QString TfrmBackLinks::BuildBacklinksTable() const
{
    TBackLinksReportData data;
    if (const TQVProject *project = CurrentProject())
        data.ProjectURL = project->GetURL();
    data.Created = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    data.Statistics = StatisticsRows(FStatistics);
    for (int c = 0; c < kReportColumns; ++c)
        data.Captions << Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The grid's rows as it shows them: only what the filter lets through, in its order.
    for (int r = 0; r < Model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kReportColumns; ++c)
            row << qv::WholeText(Model->index(r, c));
        data.Rows << row;
    }
    return qvBackLinks::BuildBacklinksTable(data);
}

void TfrmBackLinks::LoadHistory() { FReport->LoadHistory(); }

} // namespace qvBackLinks
