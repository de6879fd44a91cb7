#pragma once
// The analysis report of the optimisation list and its rating chart, apart from the window:
// which number a report gets, how it is written with its chart picture beside it, and how the
// lines of the project's rating history become bars.
//
// Reports are "analysis_<n>.html" in the project's "Reports" folder, n the whole minutes of
// the project's analysis date (of now for a modified project), so regenerating an unchanged
// analysis replaces its report; the chart picture is the same name with ".png".

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QChart;
class TQVProject;

namespace qvOptimization {

inline constexpr char kAnalysisReportPrefix[] = "analysis_";

// The report's number: now's minute for a modified project, else the analysis date's; now's
// minute as well when the analysis has no date yet.
qint64 AnalysisReportNumber(const TQVProject &project, const QDateTime &now);
// The chart picture beside a report file.
QString ChartPictureOf(const QString &reportFile);

// Writes report number's file in folder: the style sheet and logo beside it, an old report of
// that number and its picture deleted, then named (so the report's chart reference finds it),
// the picture drawn, and the "ANALYSIS_REPORT" template filled by the reports window's tags
// under the title "Analysis Report". Returns the report's file; raises when it cannot be
// written.
QString WriteAnalysisReport(const QString &folder, qint64 number, const std::function<void(const QString &file)> &named,
                            const std::function<void(const QString &picture)> &drawChart);

struct TRatingBar {
    QDateTime Date;
    double Rating = 0;
};
// One bar per line "date=rating", in the order of the lines, the date read in every form the
// rating history was ever written in, whatever the interface's language
// (qvAnalysis::ReadRatingHistoryDate). A line that no form reads is left out and logged.
QList<TRatingBar> RatingBars(const QStringList &lines);

// Refills the chart: one bar series in color, bottom axis "Date", left axis "Value".
void FillRatingChart(QChart *chart, const QList<TRatingBar> &bars, const QColor &color, const QString &dateTitle,
                     const QString &valueTitle);
// Draws such a chart off screen at 800 x 400 into a PNG file; false when it cannot be written.
bool SaveRatingChartPicture(const QList<TRatingBar> &bars, const QColor &color, const QString &dateTitle,
                            const QString &valueTitle, const QString &fileName);

} // namespace qvOptimization
