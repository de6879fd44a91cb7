/*
 * Writes the analysis report and draws the rating history as a bar chart. WriteAnalysisReport
 * takes a folder and a number, clears the old files, lets its caller note the name and draw the
 * picture, and then has the reports window fill the template. The picture's path is derived from
 * the report's, so the two stay a pair. RatingBars turns the history's lines into bars, and
 * FillRatingChart puts them into a chart, be it one on screen or the one that
 * SaveRatingChartPicture renders without a window.
 */
#include "qvOptimizationReport.h"

#include "shared/qvAnalysisHistory.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvReports.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <memory>

Q_LOGGING_CATEGORY(lcRatingChart, "qv.analysis.ratingchart")

namespace qvOptimization {

namespace {

// Chart geometry, image and render areas all use this size, so the chart is drawn at scale 1.
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 400;

// Drawn as nothing, and no place to break a line.
constexpr QChar kInvisibleMark(0x2060);

// One caption per bar, its date as shown. The category axis keeps one of equal captions, and
// the bars behind it then part from their captions (two analyses within one minute, or an
// older snapshot analysed again), so a caption that comes again gets invisible marks behind it.
QStringList DateCaptions(const QList<TRatingBar> &bars)
{
    QStringList captions;
    QHash<QString, int> seen;
    for (const TRatingBar &bar : bars) {
        const QString date = QLocale().toString(bar.Date, QLocale::ShortFormat);
        // A new date starts at 0 in the hash: of three equal dates the first gets no mark, the
        // second one and the third two, which makes all three different.
        captions << date + QString(seen[date]++, kInvisibleMark);
    }
    return captions;
}

} // namespace

qint64 AnalysisReportNumber(const TQVProject &project, const QDateTime &now)
{
    const TSiteAnalysisItem *analysis = project.AnalysisItem();
    // The order of the tests matters: a missing analysis ends the condition before GetDate would
    // be called on it.
    if (project.GetModified() || !analysis || analysis->GetDate() <= 0)
        return qv::ReportMinutes(now);
    return qv::ReportMinutes(qv::DayNumberToDateTime(analysis->GetDate()));
}

QString ChartPictureOf(const QString &reportFile)
{
    const QFileInfo info(reportFile);
    // Only the last suffix is dropped: "analysis_27.html" gives "analysis_27.png", and a name such
    // as "a.b.html" gives "a.b.png".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
}

QString WriteAnalysisReport(const QString &folder, qint64 number, const std::function<void(const QString &file)> &named,
                            const std::function<void(const QString &picture)> &drawChart)
{
    QDir().mkpath(folder);
    if (qv::DM)
        qv::DM->PrepareReportFiles(folder);
    const QString file = qv::PrefixedReportFile(folder, QString::fromLatin1(kAnalysisReportPrefix), number);
    const QString picture = ChartPictureOf(file);
    // This comes before the caller is told the name, so when an old file cannot be deleted the
    // exception leaves the caller's previous name as it was. Callers have to catch it.
    for (const QString &old : {file, picture})
        if (QFile::exists(old) && !QFile::remove(old))
            throw std::runtime_error(QStringLiteral("Cannot delete file \"%1\".").arg(old).toStdString());
    if (named)
        named(file);
    if (drawChart)
        drawChart(picture);
    // The reports window builds the content; without one (tools, tests) a passing one does.
    std::unique_ptr<qv::TfrmReports> own;
    // A window made here is held by own until the function returns, because the lambda below uses
    // the bare pointer.
    qv::TfrmReports *reports = qv::frmReports();
    if (!reports) {
        own = std::make_unique<qv::TfrmReports>();
        reports = own.get();
    }
    // Set before the filling starts, since the tags are answered during FillReport.
    reports->Hint = qv::qvText(QStringLiteral("qvReports"), QStringLiteral("IDS_2"));
    qv::FillReport(file, QStringLiteral("ANALYSIS_REPORT"), [reports](const QString &tag, QByteArray &text) {
        reports->OnHTMLReporterTag(nullptr, tag.toUtf8(), text);
        return true;
    });
    return file;
}

QList<TRatingBar> RatingBars(const QStringList &lines)
{
    QList<TRatingBar> bars;
    for (const QString &line : lines) {
        // A fresh bar for each line, so that nothing of a line that failed to parse can reach the
        // next one.
        TRatingBar bar;
        if (qvAnalysis::ParseRatingHistoryLine(line, bar.Date, bar.Rating))
            bars << bar;
        else
            qCWarning(lcRatingChart).noquote() << "Rating history line left out of the chart, no date form reads it:" << line;
    }
    return bars;
}

void FillRatingChart(QChart *chart, const QList<TRatingBar> &bars, const QColor &color, const QString &dateTitle,
                     const QString &valueTitle)
{
    // Old series go first and are deleted by the chart. Axes are different: removeAxis hands them
    // over, so without the delete each refill would leak two of them. The loop runs over a copy of
    // the list and may change the chart.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // the chart gives the axis back to us
        delete axis;
    }
    auto *set = new QBarSet(valueTitle);
    set->setColor(color);
    // Bars and captions are matched by position, so this loop and DateCaptions must run over the
    // same list in the same order.
    for (const TRatingBar &bar : bars)
        set->append(bar.Rating);
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *dateAxis = new QBarCategoryAxis;
    dateAxis->append(DateCaptions(bars));
    dateAxis->setTitleText(dateTitle);
    auto *valueAxis = new QValueAxis;
    // The scale is fixed rather than fitted to the bars, so a rating of 50 has the same height in
    // every chart.
    valueAxis->setRange(0, 100);
    valueAxis->setTitleText(valueTitle);
    // An axis must belong to the chart before a series can be attached to it, and the series was
    // added above for the same reason.
    chart->addAxis(dateAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(dateAxis);
    series->attachAxis(valueAxis);
    chart->legend()->hide();
}

bool SaveRatingChartPicture(const QList<TRatingBar> &bars, const QColor &color, const QString &dateTitle,
                            const QString &valueTitle, const QString &fileName)
{
    QGraphicsScene scene;
    auto *chart = new QChart; // the scene owns it
    scene.addItem(chart);
    FillRatingChart(chart, bars, color, dateTitle, valueTitle);
    // No view lays this chart out, so its size is set by hand.
    chart->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, kPictureWidth, kPictureHeight), QRectF(0, 0, kPictureWidth, kPictureHeight));
    }
    return picture.save(fileName, "PNG");
}

} // namespace qvOptimization
