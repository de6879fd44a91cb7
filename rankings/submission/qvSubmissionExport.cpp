/*
 * Turns the results of a project's engine submissions into one table of text cells and writes that
 * table as CSV, workbook or RTF. SubmissionResultTable fixes the column order, and the workbook
 * writer depends on it, since it treats the last column as the status code. The dated HTML report
 * takes another path: it fills a template through a tag callback and does not use the table.
 * Nothing is kept between calls.
 */
#include "qvSubmissionExport.h"
#include "qvSubmissionNodes.h"

#include "reports/qvReportBuilders.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvReports.h"

#include "data/qvClientDataSet.h"
#include "data/qvTextTable.h"
#include "data/qvWorkbookParts.h"
#include "model/qvClassesCollections.h"
#include "web/qvGlobalLists.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"

namespace qvSubmission {

namespace {

// Rows and columns here count from 1, as the sheet shows them. Calls that take zero-based
// positions subtract 1 at the call.
constexpr int kTitleRow = 3;
constexpr int kCaptionRow = 5;
constexpr int kFirstColumn = 2;     // B
constexpr int kMaxColumnWidth = 20; // characters

QString ReportsText(const char *key) { return qv::qvText(QStringLiteral("qvReports"), QString::fromLatin1(key)); }

} // namespace

TSubmissionTexts TSubmissionTexts::FromReports()
{
    // The values are assigned by position, so this order must stay that of the members of
    // TSubmissionTexts; a swap would compile and show wrong titles.
    return {ReportsText("IDS_93"), ReportsText("IDS_95"), ReportsText("IDS_97"), ReportsText("IDS_63"),
            ReportsText("IDS_101"), ReportsText("IDS_107"), ReportsText("IDS_109"), ReportsText("SubmissionCancelled")};
}

qv::TExportTable SubmissionResultTable(const TEngineSubmissionItems &AItems, const TSubmissionTexts &ATexts)
{
    qv::TExportTable table;
    table.Captions = {ATexts.Success, ATexts.Service, ATexts.Country, ATexts.Date, ATexts.Code};
    for (const TEngineSubmissionItem *item : AItems) {
        // Untried engines get no row, so the table may hold captions alone.
        if (!item->WasTried())
            continue;
        // A failure of an engine never submitted before has no date.
        const double last = item->GetLastSubmitted();
        // A submission stopped by Cancel got no answer, so it has no code.
        const bool cancelled = item->GetStatus() == tsAborted;
        qv::TExportRow row;
        // Cancelled is tested first, then failed; any other status of a tried item reads as Yes. A
        // failed item keeps its code, and a date at or before kFirstDay leaves the cell empty.
        row.Cells = {cancelled ? ATexts.Cancelled : item->GetStatus() == tsFailed ? ATexts.No : ATexts.Yes,
                     item->Name, item->CountryName,
                     last > kFirstDay ? qv::DayNumberToDateTime(last).toString(DateTimeDisplayFormat) : QString(),
                     cancelled ? QString() : QString::number(item->GetStatusCode())};
        table.Rows << row;
    }
    return table;
}

void ExportSubmissionCSV(const QString &AFileName, const qv::TExportTable &ATable)
{
    qv::WriteCsvFile(AFileName, ATable);
}

QString CellName(int ARow, int AColumn)
{
    // 64 is the character before "A", so row 5, column 2 gives "B5". This yields a letter only for
    // columns 1 to 26.
    return QChar(64 + AColumn) + QString::number(ARow);
}

QStringList BuildSubmissionWorkbook(const QString &AFileName, const QString &ATitle, const qv::TExportTable &ATable,
                                    const qv::TExportDecoration &ADecoration)
{
    qv::TWorkbook wb(AFileName);
    lxw_workbook *book = wb.Book();
    lxw_worksheet *sheet = wb.AddSheet(ATitle);
    lxw_format *left = workbook_add_format(book);
    format_set_align(left, LXW_ALIGN_LEFT);
    lxw_format *right = workbook_add_format(book);
    format_set_align(right, LXW_ALIGN_RIGHT);
    lxw_format *captionFormat = qv::AddTableFormat(book, true);
    lxw_format *cellFormat = qv::AddTableFormat(book, false);
    // With the five captions of SubmissionResultTable this is 2 + 5 - 1 = 6, column F.
    const int lastColumn = kFirstColumn + int(ATable.Captions.size()) - 1;
    // Cells by name, 1-based as the sheet shows them.
    const auto text = [&wb, sheet](int row, int column, const QString &value, lxw_format *format) {
        // The name is turned back into zero-based numbers: row 5, column 2 becomes "B5", then row
        // 4, column 1.
        const QByteArray name = CellName(row, column).toLatin1();
        wb.WriteText(sheet, lxw_name_to_row(name.constData()), lxw_name_to_col(name.constData()), value, format);
    };

    qv::InsertLogo(sheet, ADecoration.LogoFile);
    wb.MergeCells(sheet, 0, kFirstColumn - 1, kFirstColumn, QString(), left);
    // Zero-based 3 to 5 is D to F with five captions. Fewer than three captions would make the
    // range end before it starts.
    wb.MergeCells(sheet, 0, kFirstColumn + 1, lastColumn - 1, HTMLToPCData(ADecoration.HeaderHtml), right);
    wb.MergeCells(sheet, kTitleRow - 1, kFirstColumn - 1, lastColumn - 1, ATitle, qv::AddTitleFormat(book));

    for (int c = 0; c < ATable.Captions.size(); ++c)
        text(kCaptionRow, kFirstColumn + c, ATable.Captions[c], captionFormat);
    // Holds the 1-based number of the last row written and is still needed after the loop to place
    // the footer.
    int row = kCaptionRow;
    for (const qv::TExportRow &r : ATable.Rows) {
        ++row;
        for (int c = 0; c < r.Cells.size(); ++c) {
            bool isNumber = false;
            const double number = r.Cells[c].toDouble(&isNumber);
            // Only the last column may become a number, so a service name made of digits stays
            // text. The empty code of a cancelled submission does not parse and is written as text
            // too.
            if (c == r.Cells.size() - 1 && isNumber)
                wb.WriteNumber(sheet, row - 1, kFirstColumn - 1 + c, number, cellFormat);
            else
                text(row, kFirstColumn + c, r.Cells[c], cellFormat);
        }
    }
    for (int c = 0; c < ATable.Captions.size(); ++c) {
        // The caption counts towards the width as well, and value(c) gives an empty text where a
        // row is shorter than the captions.
        QStringList texts{ATable.Captions[c]};
        for (const qv::TExportRow &r : ATable.Rows)
            texts << r.Cells.value(c);
        const lxw_col_t column = lxw_col_t(kFirstColumn - 1 + c);
        worksheet_set_column(sheet, column, column, qv::FittedColumnWidth(texts, kMaxColumnWidth), nullptr);
    }
    // The row is zero-based here: after three result rows the last is 8, so the footer stands in
    // sheet row 10 with row 9 blank.
    wb.MergeCells(sheet, row + 1, kFirstColumn - 1, lastColumn - 1, HTMLToText(ADecoration.FooterHtml), left);
    wb.Close();
    return wb.CutCells();
}

void ExportSubmissionRTF(const QString &AFileName, const QString &ATitle, const qv::TExportTable &ATable,
                         const qv::TExportDecoration &ADecoration)
{
    qv::WriteRtfFile(AFileName, ATitle, ATable, ADecoration);
}

QString WriteSubmissionReport(const QString &AFolder, bool AWithSupportFiles, TQVProject *AProject)
{
    const QString title = ReportsText("IDS_77");
    qv::TfrmReports *reports = qv::frmReports();
    if (reports)
        reports->Hint = title;
    const qv::TReportTags tags = [reports, title, AProject](const QString &tag, QByteArray &text) {
        // The report window knows every tag of the program's reports; without one (a bare
        // test set-up) the view gives its own two.
        if (reports) {
            // The handler gets only the tag and the buffer, so AProject has no part in the report
            // when a report window exists. Every tag then counts as handled.
            reports->OnHTMLReporterTag(nullptr, tag.toUtf8(), text);
            return true;
        }
        if (tag == QLatin1String("TITLE")) {
            // The title is plain text and must be encoded for HTML, while the table below is
            // inserted as it comes.
            text = HTMLEncode(title).toUtf8();
            return true;
        }
        if (tag == QLatin1String("SUBMISSIONCONTENT")) {
            text = qv::BuildSubmissionTable(AProject);
            return true;
        }
        return false;
    };
    return qv::WriteDatedReport(AFolder, QString::fromLatin1(kReportPrefix), AWithSupportFiles,
                                QStringLiteral("SUBMISSION_REPORT"), tags);
}

} // namespace qvSubmission
