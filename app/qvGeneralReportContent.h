#pragma once
// The general report: a project summary followed by the main section (the first DIV whose id
// is "report_content") of each selected saved report, filled into the analysis report
// template; and its PDF form, whose style sheet copy takes the user's PDF fonts.

#include "qvGeneralReportModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class TQVProject;

namespace qv {

// The file of a saved report as the general report reads it: a ranking run's report is first
// made that run's own by the ranking view (project files saved with "Save As" share the
// reports, and the one saved last names them by its history).
QString SavedReportFile(const QString &folder, const TReportEntry &entry);

// The summary and, per entry in order, "<h2>type - date</h2>" and the report's division. An
// entry without the division adds nothing; one whose file cannot be read adds its error in a
// paragraph. UTF-8, lines joined by CR LF.
QByteArray BuildReportContent(TQVProject *project, const QString &folder, const QList<TReportEntry> &entries);

// The replacement of one template tag (letter case ignored); content gives ANALYZECONTENT.
QByteArray GeneralReportTag(const QByteArray &tag, const std::function<QByteArray()> &content);

// "general_<N>.html" in the folder for the current minute.
QString GeneralReportFileName(const QString &folder);
// Writes the general report for the current minute into the folder (replacing a report of the
// same minute) and returns its file name. Raises when the template or the file fails.
QString WriteGeneralReport(TQVProject *project, const QString &folder, const QList<TReportEntry> &entries);

// Writes the general report with its own copy of the blue style sheet ("template_blue_custom1.css")
// carrying the PDF font settings, and converts it into pdfFile (through the data module, which
// opens the result). Raises when the report files cannot be written.
void GeneratePDFReport(TQVProject *project, const QString &folder, const QList<TReportEntry> &entries,
                       const QString &pdfFile);

// Sets the size of the first rule whose text contains selector to " <size>pt". Only a
// FONT-SIZE declaration inside that rule is changed; without one the text stays as it is.
QString SetCSSFontSize(const QString &text, const QString &selector, int size);
// The same for FONT-FAMILY, set to the one family in double quotes (inner quotes doubled).
QString SetCSSFontFamily(const QString &text, const QString &selector, const QString &family);
// The blue style sheet with the heading sizes and the common font of the PDF settings.
QString PDFStyleSheet(const QString &css);

} // namespace qv
