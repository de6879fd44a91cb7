#pragma once
// The submission report and the exports of a project's submission results: the dated report
// "submission_<minutes>.html" from the "SUBMISSION_REPORT" template, and the result table
// (one row per engine ever submitted, in the project's order) as CSV, workbook and RTF.

#include "data/qvUtilsExport.h"

#include <QString>

class TEngineSubmissionItems;
class TQVProject;

namespace qvSubmission {

constexpr const char *kReportPrefix = "submission_";

// The column titles and the success words, from the report window's texts.
struct TSubmissionTexts {
    QString Success, Service, Country, Date, Code, No, Yes, Cancelled;
    static TSubmissionTexts FromReports();
};

// Success, search service, country, date and code of every item submitted after 1899-12-31,
// failed or cancelled; a cancelled one has no code.
qv::TExportTable SubmissionResultTable(const TEngineSubmissionItems &AItems, const TSubmissionTexts &ATexts);

// ";"-separated, quoted where a field holds a blank, a quote or ";"; UTF-8. Raises on failure.
void ExportSubmissionCSV(const QString &AFileName, const qv::TExportTable &ATable);
// The workbook: logo at B1 with the report header in D1:F1, the title in B3:F3, the titles in
// row 5, the rows from row 6 (the code as a number), the footer two rows below. Raises on failure;
// returns the cells written cut (a workbook cell holds at most 32,767 characters).
QStringList BuildSubmissionWorkbook(const QString &AFileName, const QString &ATitle, const qv::TExportTable &ATable,
                                    const qv::TExportDecoration &ADecoration);
// The same content as an RTF document. Raises on failure.
void ExportSubmissionRTF(const QString &AFileName, const QString &ATitle, const qv::TExportTable &ATable,
                         const qv::TExportDecoration &ADecoration);

// A cell's name: column letter (1 = "A") and row number.
QString CellName(int ARow, int AColumn);

// Writes this minute's report into AFolder (replacing one of the same minute) and returns its
// file; the support files go beside it when AWithSupportFiles. Raises on failure.
QString WriteSubmissionReport(const QString &AFolder, bool AWithSupportFiles, TQVProject *AProject);

} // namespace qvSubmission
