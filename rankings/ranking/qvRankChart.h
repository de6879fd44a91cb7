#pragma once
// The Rank Status page's chart: one line per address over the query dates, the positions on a
// reversed axis (the best on top) labelled with whole numbers, one colour per address, and no
// more date labels than the chart's width holds (day and month only, when that fits more).

#include "ranking/qvRankStatus.h"

#include <QColor>
#include <QList>
#include <QString>

class QChart;

namespace qvRanking {

// The rank axis runs from 0 to Max with a label every Interval positions, Max above the worst
// position: whole numbers only, at most ten steps.
struct TRankAxis {
    int Max = 1;
    int Interval = 1;
};
TRankAxis RankAxisFor(int worst);

// A date axis of `days` days: its span, widened to whole steps, and its tick count, one tick
// on a day at most every step, at most maxLabels ticks (at least two).
struct TDateAxis {
    int Days = 0;
    int Ticks = 2;
};
TDateAxis DateAxisFor(int days, int maxLabels);

// The line colour of the index-th address; the first is the dark red of the page.
QColor RankLineColour(int index);

// Replaces the chart's series and axes by one line with its diamond points per series; the
// number of date labels follows the plot's width from then on.
void ShowRankSeries(QChart *chart, const QList<TRankSeries> &series, const QString &dateTitle, const QString &rankTitle);
// Fits the number of date labels to the chart's plot width.
void FitDateLabels(QChart *chart);

// The chart title of an engine and a keyword from "Engine: %s; Search term (keyword): %s.":
// a line each, so that a narrow chart does not cut it. Rich text, the values escaped.
QString RankChartTitle(const QString &format, const QString &engine, const QString &keyword);

} // namespace qvRanking
