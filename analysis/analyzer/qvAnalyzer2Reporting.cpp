// The window's reports: the page report with its contents, the dated analysis reports and
// their history, the comparison and top-10 reports, and the exports, PDF files and printing of
// the active page.

#include "qvAnalyzer2.h"

#include "qvAnalyzer2Browser.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/qvUtilsBrowser.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportBuilders.h"
#include "reports/qvReportViewTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <exception>

namespace qvAnalyzer {

namespace {

// Writing, listing, opening and deleting the dated reports each pass this prefix together with
// ReportsFolder(). They must stay the same in these calls, or the history would look for names
// under which no report was written.
const QString kHistoryPrefix = QStringLiteral("seo_");

QString Analyzer2ReportingText(const char *key) { return WindowText(key); }

QString ReportsFolder() { return GetProjectDataFolder(CurrentProject()) + QStringLiteral("Reports/"); }

// The page caption of each page, as the exports name their files.
const char *const kPageCaptions[4] = {"tsAnalysis", "tsReport", "tsCompare", "tsTop10"};

// Walks the tree depth first and appends each row before its children: A with A1 and A2, then B,
// comes out as A, A1, A2, B. An invalid parent means the top level. The indexes are not
// persistent, so the model must not change while the list is in use.
void CollectRows(const QAbstractItemModel &model, const QModelIndex &parent, QList<QModelIndex> &rows)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows << index;
        CollectRows(model, index, rows);
    }
}

} // namespace

// Writes the report of the page in FXMLItem under a fixed name, so each call replaces the one
// before. The returned path is what GeneratePDF converts.
QString TfrmAnalyzer2::GeneratePageReport()
{
    const QString folder = FRun->GetDataFolder();
    QDir().mkpath(folder);
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = folder + QStringLiteral("analysis.html");
    // Removed before filling, so that a fill that writes nothing cannot leave the previous page's
    // report under this name.
    QFile::remove(file);
    qv::FillReport(file, QStringLiteral("SEO_REPORT"), [this](const QString &tag, QByteArray &text) {
        if (tag != QLatin1String("ANALYZECONTENT"))
            return false;
        // Only the first details page has content. On the others the tag is still answered, with
        // empty text, and so is a page without checks, for which BuildAnalysisTable returns an
        // empty string.
        text = pnlDetails->currentIndex() == 0 ? BuildAnalysisTable(FXMLItem).toUtf8() : QByteArray();
        return true;
    });
    return file;
}

// Writes the contents list beside the page report but does not write that report; the link at its
// top leads to the analysis.html that GeneratePageReport leaves in the same folder.
QString TfrmAnalyzer2::GeneratePageTOC()
{
    const QString folder = FRun->GetDataFolder();
    QDir().mkpath(folder);
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = folder + QStringLiteral("analysis_toc.html");
    QFile::remove(file);
    // The path goes into an href, so it is turned into a file URL first.
    const QString report = QUrl::fromLocalFile(folder + QStringLiteral("analysis.html")).toString();
    qv::FillReport(file, QStringLiteral("SEO_REPORT"), [&](const QString &tag, QByteArray &text) {
        if (tag != QLatin1String("ANALYZECONTENT"))
            return false;
        text = pnlDetails->currentIndex() == 0 ? BuildAnalysisTOC(FXMLItem, report).toUtf8() : QByteArray();
        return true;
    });
    return file;
}

QString TfrmAnalyzer2::GenerateAnalysisReport()
{
    // The qv:: in the callback matters: it picks the table built from the project and this window,
    // not the BuildAnalysisTable of this namespace, which takes one page record.
    return qv::WriteDatedReport(ReportsFolder(), kHistoryPrefix, true, QStringLiteral("ANALYSIS_REPORT"),
                                [this](const QString &tag, QByteArray &text) {
                                    if (tag == QLatin1String("TITLE"))
                                        text = qv::TextTable::Text(QStringLiteral("qvReports"), QStringLiteral("IDS_21")).toUtf8();
                                    else if (tag == QLatin1String("ANALYZECONTENT"))
                                        text = qv::BuildAnalysisTable(CurrentProject(), this);
                                    else
                                        return false;
                                    return true;
                                });
}

// Builds the comparison and also shows it, so callers need not navigate. The browser is blanked
// before the file it may be showing is removed and written again under the same name.
QString TfrmAnalyzer2::GenerateCompareReport()
{
    wbCompare->Blank();
    // The slash is added only when it is absent, because the file name is appended directly: "out"
    // and "out/" both give "out/compare_docs.html".
    const QString folder = g_ReportFolder.endsWith(u'/') ? g_ReportFolder : g_ReportFolder + u'/';
    QDir().mkpath(folder);
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = folder + QStringLiteral("compare_docs.html");
    QFile::remove(file);
    qv::FillReport(file, QStringLiteral("DEFAULT_REPORT"), [this](const QString &tag, QByteArray &text) {
        if (tag == QLatin1String("TITLE"))
            text = qv::TextTable::Text(QStringLiteral("qvReports"), QStringLiteral("IDS_21")).toUtf8();
        else if (tag == QLatin1String("REPORTCONTENT")) {
            // The pages compared are the first two records of this manager, in list order. With
            // fewer than two, a null goes to BuildCompareTable, which answers with empty content,
            // and the report is still written and shown.
            TXMLUrlItems *records = FRun->SiteCheckManagerExt->GetXMLUrlItems();
            TXMLUrlItem *first = records->Count() > 0 ? records->GetItem(0) : nullptr;
            TXMLUrlItem *second = records->Count() > 1 ? records->GetItem(1) : nullptr;
            text = BuildCompareTable(first, second, acHideDecsription->isChecked()).toUtf8();
        } else
            return false;
        return true;
    });
    wbCompare->Navigate(QUrl::fromLocalFile(file));
    UpdateStatusLine();
    return file;
}

// Reads the grid and the project's addresses at the moment of the call, so the report shows the
// results as they are now. Without an open project the address list is empty and the grid is still
// written.
QString TfrmAnalyzer2::GeneratePageTop10Compare()
{
    wbTop10Compare->Blank();
    const QString folder = ReportsFolder();
    QDir().mkpath(folder);
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = folder + QStringLiteral("top10compare.html");
    QFile::remove(file);
    qv::FillReport(file, QStringLiteral("RANKING_REPORT"), [this](const QString &tag, QByteArray &text) {
        if (tag == QLatin1String("TITLE"))
            text = Analyzer2ReportingText("IDS_Top10Compare").toUtf8();
        else if (tag == QLatin1String("RANKINGCONTENT"))
            text = BuildTop10CompareTable(CurrentProject() ? CurrentProject()->GetUserURLs() : QStringList(), Top10Grid(),
                                          QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat))
                       .toUtf8();
        else
            return false;
        return true;
    });
    wbTop10Compare->Navigate(QUrl::fromLocalFile(file));
    return file;
}

// Generates the active page's report anew instead of converting the file on view. Exporting
// therefore has the side effects of the generators: page 1 writes through the dated reports, and
// pages 2 and 3 reload their browsers.
void TfrmAnalyzer2::GeneratePDF(const QString &fileName)
{
    QString html;
    switch (pcMain->currentIndex()) {
    case 0: html = GeneratePageReport(); break;
    case 1: html = GenerateAnalysisReport(); break;
    case 2: html = GenerateCompareReport(); break;
    case 3: html = GeneratePageTop10Compare(); break;
    default: return;
    }
    if (qv::DM)
        qv::DM->HTML2PDF(html, fileName, pcMain->currentIndex() != 3, -1);
}

// Writes a header line and then one line per tree row, with the nesting flattened. Failures end
// here: the user is warned and false is returned, so no standard exception reaches the caller.
bool TfrmAnalyzer2::SaveTreeAsCSV(const QString &fileName)
{
    try {
        const bool pages = pcMain->currentIndex() != 3;
        // The two models have different types, so one side is cast to the common base to let the
        // conditional yield a reference without copying. Page 3 exports the top-10 tree, the other
        // pages the sorted page tree.
        const QAbstractItemModel &model = pages ? static_cast<const QAbstractItemModel &>(*Sorter) : *vtTop10->model();
        QStringList lines;
        QStringList header;
        for (int c = 0; c < model.columnCount(); ++c)
            header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        lines << CSVLine(header);
        QList<QModelIndex> rows;
        CollectRows(model, {}, rows);
        for (const QModelIndex &row : rows) {
            QStringList cells;
            // CollectRows keeps only column 0, so the other cells are reached through the row
            // number and parent of that index.
            for (int c = 0; c < model.columnCount(); ++c)
                cells << qv::WholeText(model.index(row.row(), c, row.parent()));
            // For a node that holds a page record, the first cell becomes the record's address in
            // place of the text taken from the model. Other nodes keep the model's text.
            if (pages)
                if (const TTreeNode *node = Sorter->NodeAt(row))
                    if (const auto *record = node->Record.As<TXMLUrlItem>())
                        cells[0] = record->Loc;
            lines << CSVLine(cells);
        }
        // QSaveFile replaces the target only on commit, so a failed open or write leaves an
        // existing file as it was. The three steps are tried in order and the first failure raises
        // the error text shown below.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0
            || !file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        return true;
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return false;
    }
}

void TfrmAnalyzer2::LoadHistory() { qv::FillReportHistory(lvAnalysis, ReportsFolder(), kHistoryPrefix); }

// Acts on pages 1 and 2 only. Page 1 has to navigate by itself because GenerateAnalysisReport just
// returns a path, while GenerateCompareReport does its own navigation and status line.
void TfrmAnalyzer2::acNewReportExecute()
{
    switch (pcMain->currentIndex()) {
    case 1:
        wbAnalysis->Blank();
        wbAnalysis->Navigate(QUrl::fromLocalFile(GenerateAnalysisReport()));
        // Comes after the report is written, so that the list is filled from a folder that already
        // holds it.
        LoadHistory();
        UpdateStatusLine();
        break;
    case 2: GenerateCompareReport(); break;
    default: break;
    }
}

void TfrmAnalyzer2::acTemplateExecute() { acNewReportExecute(); }

void TfrmAnalyzer2::acOpenHistoryExecute()
{
    QListWidgetItem *item = lvAnalysis->currentItem();
    if (!item)
        return;
    wbAnalysis->Navigate(QUrl::fromLocalFile(qv::HistoryEntryFile(item, ReportsFolder(), kHistoryPrefix)));
    UpdateStatusLine();
}

void TfrmAnalyzer2::acDeleteHistoryExecute()
{
    qv::DeleteSelectedReports(lvAnalysis, ReportsFolder(), kHistoryPrefix, QCoreApplication::applicationName());
}

// The page index selects the caption key directly, so it must lie between 0 and 3; a fifth page
// needs a fifth entry in kPageCaptions.
QString TfrmAnalyzer2::ExportName(const QString &extension) const
{
    return ExportFileName(Analyzer2ReportingText(kPageCaptions[pcMain->currentIndex()]), Analyzer2ReportingText("tsReport"), extension);
}

TReportBrowser *TfrmAnalyzer2::ActiveBrowser() const
{
    switch (pcMain->currentIndex()) {
    case 0: return WebBrowser;
    case 1: return wbAnalysis;
    case 2: return wbCompare;
    case 3: return wbTop10Compare;
    default: return nullptr;
    }
}

void TfrmAnalyzer2::Export(const char *dialogKey, const QString &extension,
                           const std::function<void(const QString &)> &write)
{
    // ExportName ends in a dot and the extension, and the dialog gets the title without them: for
    // "pdf" four characters are cut.
    QString title = ExportName(extension);
    title.chop(extension.size() + 1);
    // The callback holds references to this call's parameters, so the dialog must run it before
    // Export returns.
    qv::RunReportSaveDialog(this, dialogKey, extension, title, [&](const QString &fileName) {
        RunCommand([&] { write(fileName); });
    });
}

// To be called once per window: connections to lambdas are not recognised as duplicates, so a
// second call would run each export twice.
void TfrmAnalyzer2::ConnectExports()
{
    connect(acExportHTML, &QAction::triggered, this, [this] {
        Export("SaveHTML", QStringLiteral("html"), [this](const QString &fileName) {
            // Only the top-10 report is rebuilt before saving; the other pages save what their
            // browser already shows.
            if (pcMain->currentIndex() == 3)
                GeneratePageTop10Compare();
            // The report file is what the browser shows; it is copied with the files it names.
            const QUrl shown = ActiveBrowser()->Address();
            // An address that is not a local file, such as a web page, has no report to copy, and
            // nothing is saved.
            if (shown.isLocalFile())
                qv::SaveReportWithFiles(shown.toLocalFile(), fileName);
        });
    });
    connect(acExportPDF, &QAction::triggered, this,
            [this] { Export("SavePDF", QStringLiteral("pdf"), [this](const QString &fileName) { GeneratePDF(fileName); }); });
    connect(acExportCSV, &QAction::triggered, this,
            [this] { Export("SaveCSV", QStringLiteral("csv"), [this](const QString &fileName) { SaveTreeAsCSV(fileName); }); });
    // Both connections below keep a copy of this lambda, because the local one is gone when the
    // function returns.
    const auto workbook = [this](bool word) {
        Export(word ? "SaveDOC" : "SaveXLS", word ? QStringLiteral("rtf") : QStringLiteral("xlsx"),
               [this, word](const QString &fileName) {
                   const QAbstractItemModel &model = pcMain->currentIndex() == 3
                                                         ? *vtTop10->model()
                                                         : static_cast<const QAbstractItemModel &>(*Sorter);
                   // Only the last suffix is dropped, so "pages.v2.xlsx" gives the title
                   // "pages.v2".
                   const QString title = QFileInfo(fileName).completeBaseName();
                   if (word)
                       qv::ExportTreeToWorkbookFormat(model, fileName, title, -1);
                   else
                       qv::ExportTreeToWorkbook(model, fileName, title, -1);
               });
    };
    connect(acExportExcel, &QAction::triggered, this, [workbook] { workbook(false); });
    connect(acExportWord, &QAction::triggered, this, [workbook] { workbook(true); });
}

} // namespace qvAnalyzer
