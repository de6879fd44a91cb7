#pragma once
// The Rank Status page apart from the window: the position summary and the chart's series of
// one site, engine and keyword, and the figures of its status text.

#include <QList>
#include <QPointF>
#include <QString>

class TEngineQueryItems;
class TURLRankingItems;

namespace qv {
class TClientDataSet;
}

namespace qvRanking {

// One chart line: the positions of one address, x the day number (QDATE), y the position,
// in table order (which is date order).
struct TRankSeries {
    QString URL;
    QList<QPointF> Points;
};

// Fills summary and series from the rows of address's host, engine and keyword; one series
// per summary item, in the same order. With any of the three empty both stay empty and the
// answer is false. The table's filter is cleared again.
bool BuildRankStatus(qv::TClientDataSet &table, const QString &address, const QString &engine, const QString &keyword,
                     TURLRankingItems &summary, QList<TRankSeries> &series);

// A change of position as the position table writes it: a rise with its "+".
QString RankChangeText(int change);

// The figures of "%d URLs with %d keywords in the Top-%d search results found".
struct TRankStatusFigures {
    int URLs = 0;     // distinct matched addresses
    int Keywords = 0; // distinct keywords of queries with matches
    int TopResults = 0; // the largest TotalFound
};
TRankStatusFigures RankStatusFigures(const TEngineQueryItems &items);

} // namespace qvRanking
