/*
 * Draws rank series into a QChart and keeps the date labels in step with the chart's width.
 * ShowRankSeries rebuilds the series and axes, notes the first day and the span as dynamic
 * properties of the date axis, and calls FitDateLabels. That function works from those properties
 * alone, so it can run again on every change of the plot area without the series. RankAxisFor and
 * DateAxisFor do the arithmetic for the two axes and touch no chart.
 */
#include "qvRankChart.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "html/htmlmisc.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvRanking {

namespace {

constexpr qreal kRankPointSize = 3;
constexpr int kMaxRankSteps = 10;
constexpr qint64 kDayMs = 86400000;
// Dynamic properties of the date axis: its first day and its span in days.
constexpr char kFirstDayProperty[] = "qvFirstDay";
constexpr char kDaysProperty[] = "qvDays";

QDateTimeAxis *DateAxisOf(QChart *chart)
{
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal))
        if (auto *dates = qobject_cast<QDateTimeAxis *>(axis))
            return dates;
    return nullptr;
}

} // namespace

// One is added to the worst position so that the axis ends beyond it. For a worst position of 37,
// 38 positions are needed: step 1 gives 38 steps, step 2 gives 19, step 5 gives 8, so the interval
// is 5 and Max is 40.
TRankAxis RankAxisFor(int worst)
{
    // Steps of 1, 2, 5, 10, 20, 50 ... until at most ten of them reach past the worst position.
    const int needed = std::max(worst, 0) + 1;
    int interval = 1;
    for (int decade = 1;; decade *= 10) {
        const int steps[] = {decade, 2 * decade, 5 * decade};
        const int *fits = std::find_if(std::begin(steps), std::end(steps),
                                       [needed](int step) { return (needed + step - 1) / step <= kMaxRankSteps; });
        if (fits != std::end(steps)) {
            interval = *fits;
            break;
        }
    }
    return {(needed + interval - 1) / interval * interval, interval};
}

// All divisions round up, so the span can grow but never shrink. With 32 days and at most 6 labels
// there are 5 gaps, the step is (32 + 4) / 5 = 7 days, 5 steps cover the span, and the result is
// 35 days with 6 ticks.
TDateAxis DateAxisFor(int days, int maxLabels)
{
    const int span = std::max(days, 1);
    const int labels = std::max(maxLabels, 2);
    const int step = (span + labels - 2) / (labels - 1); // whole days between two labels
    const int intervals = (span + step - 1) / step;
    return {intervals * step, intervals + 1};
}

QColor RankLineColour(int index)
{
    static const QColor colours[] = {QColor(183, 0, 0),   QColor(0, 70, 160),  QColor(0, 128, 0),   QColor(200, 110, 0),
                                     QColor(120, 0, 150), QColor(0, 130, 140), QColor(90, 90, 90),  QColor(170, 0, 110),
                                     QColor(110, 80, 0),  QColor(0, 0, 0)};
    // The ten colours repeat: index 10 gets the first one again. A negative index counts as 0.
    return colours[std::max(index, 0) % std::size(colours)];
}

void ShowRankSeries(QChart *chart, const QList<TRankSeries> &series, const QString &dateTitle, const QString &rankTitle)
{
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis); // the chart gives the axis back to us
        delete axis;
    }
    // An empty list leaves the chart without axes, and FitDateLabels then returns at once because
    // it finds no date axis.
    if (series.isEmpty())
        return;
    auto *dates = new QDateTimeAxis;
    dates->setTitleText(dateTitle);
    auto *ranks = new QValueAxis;
    ranks->setTitleText(rankTitle);
    ranks->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(ranks, Qt::AlignLeft);
    double firstDay = std::numeric_limits<double>::max(), lastDay = std::numeric_limits<double>::lowest();
    int worst = 1;
    for (int i = 0; i < series.size(); ++i) {
        const TRankSeries &line = series[i];
        const QColor colour = RankLineColour(i);
        auto *curve = new QLineSeries;
        curve->setName(line.URL);
        curve->setPen(QPen(colour, 2));
        auto *marks = new QScatterSeries;
        marks->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
        marks->setMarkerSize(kRankPointSize * 3);
        marks->setColor(colour);
        marks->setBorderColor(colour);
        for (const QPointF &point : line.Points) {
            // QDateTimeAxis measures in milliseconds since the epoch, while the points carry day
            // numbers.
            const qreal x = qreal(qv::DayNumberToDateTime(point.x()).toMSecsSinceEpoch());
            curve->append(x, point.y());
            marks->append(x, point.y());
            // The range is kept in whole days, so the time of day of a check does not shift the
            // ends of the axis.
            firstDay = std::min(firstDay, std::floor(point.x()));
            lastDay = std::max(lastDay, std::floor(point.x()));
            worst = std::max(worst, int(point.y()));
        }
        // A series can be attached only to axes of the chart it belongs to, so it is added to the
        // chart first.
        for (QXYSeries *s : {static_cast<QXYSeries *>(curve), static_cast<QXYSeries *>(marks)}) {
            chart->addSeries(s);
            s->attachAxis(dates);
            s->attachAxis(ranks);
        }
        // Each address has two series, and the legend would list both. The marker of the points is
        // hidden, which leaves the named line.
        chart->legend()->markers(marks).value(0)->setVisible(false);
    }
    // A day either side of the dates shown.
    dates->setProperty(kFirstDayProperty, firstDay - 1);
    // Starting one day early and ending one day late adds two days: dates 7 days apart give a span
    // of 9.
    dates->setProperty(kDaysProperty, int(lastDay - firstDay) + 2);
    FitDateLabels(chart);
    // The date axis is the context of the connection, so deleting the axis at the next rebuild
    // also ends it and the calls do not pile up.
    QObject::connect(chart, &QChart::plotAreaChanged, dates, [chart] { FitDateLabels(chart); });
    const TRankAxis axis = RankAxisFor(worst);
    ranks->setReverse(true);
    ranks->setRange(0, axis.Max);
    ranks->setTickType(QValueAxis::TicksDynamic);
    ranks->setTickAnchor(0);
    ranks->setTickInterval(axis.Interval);
}

void FitDateLabels(QChart *chart)
{
    QDateTimeAxis *dates = chart ? DateAxisOf(chart) : nullptr;
    if (!dates || !dates->property(kDaysProperty).isValid())
        return;
    const QFontMetrics metrics(dates->labelsFont());
    // Before the chart is laid out its plot area has no width, so 80 percent of the chart's width
    // stands in for it.
    const qreal width = chart->plotArea().width() > 0 ? chart->plotArea().width() : chart->size().width() * 0.8;
    const int days = dates->property(kDaysProperty).toInt();
    // The whole date while every label fits; else the day and month, which fit twice as many.
    const auto fitting = [&](const QString &sample) {
        const int labelWidth = metrics.horizontalAdvance(sample) + metrics.averageCharWidth() * 2;
        return DateAxisFor(days, int(width / std::max(labelWidth, 1)));
    };
    // The sample has one digit more than a real date, which leaves some room between labels.
    TDateAxis axis = fitting(QStringLiteral("00.00.00000"));
    QString format = QStringLiteral("dd.MM.yyyy");
    if (const TDateAxis shorter = fitting(QStringLiteral("00.00.")); shorter.Ticks > axis.Ticks) {
        axis = shorter;
        format = QStringLiteral("dd.MM.");
    }
    if (dates->format() != format)
        dates->setFormat(format);
    const QDateTime first = qv::DayNumberToDateTime(dates->property(kFirstDayProperty).toDouble());
    const QDateTime last = first.addMSecs(qint64(axis.Days) * kDayMs);
    // The format, range and tick count are set only when they differ. Setting them can change the
    // plot area, which calls this function again.
    if (dates->min() != first || dates->max() != last)
        dates->setRange(first, last);
    if (dates->tickCount() != axis.Ticks)
        dates->setTickCount(axis.Ticks);
}

QString RankChartTitle(const QString &format, const QString &engine, const QString &keyword)
{
    // The format is escaped before the breaks go in, or the <br> tags would be escaped with it.
    QString lines = HTMLEscape(format);
    lines.replace(QStringLiteral("; "), QStringLiteral(";<br>"));
    return qv::FormatText(lines, {HTMLEscape(engine), HTMLEscape(keyword)});
}

} // namespace qvRanking
