// The Rank Status chart: whole-number rank labels, a colour per address, date labels that fit.

#include "ranking/qvRankChart.h"

#include "EventWait.h"
#include "QStringPrinter.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <cmath>

using namespace qvRanking;

namespace {

// The labels the rank axis draws: from its minimum, one per tick interval.
QList<double> RankLabels(const QValueAxis &axis)
{
    QList<double> labels;
    if (axis.tickType() != QValueAxis::TicksDynamic)
        for (int i = 0; i < axis.tickCount(); ++i)
            labels << axis.min() + i * (axis.max() - axis.min()) / (axis.tickCount() - 1);
    else
        for (double v = axis.tickAnchor(); v <= axis.max() + 1e-9; v += axis.tickInterval())
            labels << v;
    return labels;
}

} // namespace

// Catches rank labels between whole positions (0, 1, 2, 3, 5 for a worst position of 4) and a
// worst position without room below it.
TEST(RankChart, RankAxisLabelsAreWholeNumbersPastTheWorstPosition)
{
    QChartView view(new QChart);
    view.resize(600, 400);
    for (int worst : {1, 3, 4, 5, 9, 23, 97}) {
        TRankSeries line{"http://site.test/", {{46000, 1}, {46001, double(worst)}}};
        ShowRankSeries(view.chart(), {line}, "Query Date", "Top Position");
        const auto axes = view.chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        const auto *ranks = qobject_cast<QValueAxis *>(axes.first());
        ASSERT_NE(ranks, nullptr);
        EXPECT_TRUE(ranks->isReverse());
        EXPECT_GT(ranks->max(), worst) << worst;
        const QList<double> labels = RankLabels(*ranks);
        EXPECT_LE(labels.size(), 11) << worst;
        for (double label : labels)
            EXPECT_EQ(label, std::round(label)) << "worst " << worst << ": label " << label;
        if (worst <= 9)
            EXPECT_TRUE(labels.contains(double(worst))) << "every position labelled up to ten: " << worst;
    }
}

// Catches two addresses drawn in the same colour.
TEST(RankChart, EachAddressHasItsColour)
{
    QChartView view(new QChart);
    ShowRankSeries(view.chart(), {{"http://a.test/", {{46000, 2}}}, {"http://b.test/", {{46000, 5}}}}, "d", "r");
    QList<QColor> colours;
    for (QAbstractSeries *series : view.chart()->series())
        if (auto *line = qobject_cast<QLineSeries *>(series))
            colours << line->pen().color();
    ASSERT_EQ(colours.size(), 2);
    EXPECT_EQ(colours[0], QColor(183, 0, 0));
    EXPECT_NE(colours[0], colours[1]);
}

// Catches more date labels than the width holds (they overlap) and labels off whole days.
TEST(RankChart, DateLabelsFitTheWidthOnWholeDays)
{
    struct Case { int days, maxLabels, span, ticks; };
    for (const Case &c : {Case{2, 8, 2, 3}, Case{7, 8, 7, 8}, Case{30, 8, 30, 7}, Case{30, 3, 30, 3}, Case{5, 1, 5, 2}}) {
        const TDateAxis axis = DateAxisFor(c.days, c.maxLabels);
        EXPECT_EQ(axis.Days, c.span) << c.days << " days, " << c.maxLabels << " labels";
        EXPECT_EQ(axis.Ticks, c.ticks) << c.days << " days, " << c.maxLabels << " labels";
        EXPECT_EQ(axis.Days % (axis.Ticks - 1), 0) << "ticks on whole days";
    }

    QChartView view(new QChart);
    view.resize(300, 300);
    TRankSeries month{"http://a.test/", {}};
    for (int day = 0; day < 30; ++day)
        month.Points << QPointF(46000 + day, 3);
    ShowRankSeries(view.chart(), {month}, "d", "r");
    view.show();
    const auto *dates = qobject_cast<QDateTimeAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(dates, nullptr);
    ASSERT_TRUE(qv::test::WaitFor([&view] { return view.chart()->plotArea().width() > 0; }));
    const auto labelWidth = [dates] { return QFontMetrics(dates->labelsFont()).horizontalAdvance(dates->min().toString(dates->format())); };
    EXPECT_TRUE(qv::test::WaitFor([&] { return dates->tickCount() * labelWidth() <= view.chart()->plotArea().width(); }))
        << dates->tickCount() << " labels of " << labelWidth() << " pixels in " << view.chart()->plotArea().width();
}

// Catches a title that a narrow chart cuts (one line of both values) and values taken as markup.
TEST(RankChart, TitleHasALinePerValue)
{
    EXPECT_EQ(RankChartTitle("Engine: %s; Search term (keyword): %s.", "Google (de)", "<b>seo</b>"),
              "Engine: Google (de);<br>Search term (keyword): &lt;b&gt;seo&lt;/b&gt;.");
}
