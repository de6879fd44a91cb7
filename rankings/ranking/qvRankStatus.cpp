/*
 * Turns the rows of the ranking table into a position summary with matching chart lines, and
 * counts the figures for the status text. BuildRankStatus filters the table, lets
 * SummarizeRankings list the addresses, and then walks the rows to give each address its points.
 */
#include "qvRankStatus.h"

#include "qvRankingReport.h"

#include "data/qvClientDataSet.h"
#include "data/qvRankingTable.h"
#include "model/qvClassesCollections.h"
#include "web/ThisAndThatURL.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qvRanking {

bool BuildRankStatus(qv::TClientDataSet &table, const QString &address, const QString &engine, const QString &keyword,
                     TURLRankingItems &summary, QList<TRankSeries> &series)
{
    summary.Clear();
    series.clear();
    if (address.isEmpty() || engine.isEmpty() || keyword.isEmpty())
        return false;
    // The filter takes only the host of the address, so rows of other pages on the same site are
    // included.
    table.SetFilter(qv::SiteRankingFilter(ExtractHost(address), engine, keyword));
    qv::SummarizeRankings(table, summary);
    // The summary's addresses, letter case ignored, in its order; one walk of the rows fills
    // every line.
    QHash<QString, int> lineOf;
    for (int i = 0; i < summary.Count(); ++i) {
        const QString url = summary.GetItem(i)->GetURL();
        // The map leads from the lowercased address to the index of its series, which is also its
        // index in the summary.
        lineOf.insert(url.toLower(), i);
        series.append({url, {}});
    }
    for (table.First(); !table.Eof(); table.Next()) {
        const auto line = lineOf.constFind(table.FieldText(QStringLiteral("URL")).toLower());
        // A row whose address is not in the summary adds no point.
        if (line != lineOf.constEnd())
            series[*line].Points.append(QPointF(table.Field(QStringLiteral("QDATE")).toDouble(),
                                                table.FieldInt(QStringLiteral("POS"))));
    }
    table.ClearFilter();
    return true;
}

QString RankChangeText(int change)
{
    // QString::number writes the minus sign itself but no plus: 3 gives "+3", 0 gives "0" and -2
    // gives "-2".
    return change > 0 ? QStringLiteral("+%1").arg(change) : QString::number(change);
}

TRankStatusFigures RankStatusFigures(const TEngineQueryItems &items)
{
    TRankStatusFigures figures;
    QSet<QString> urls, keywords;
    for (int i = 0; i < items.Count(); ++i) {
        const TEngineQueryItem &item = *items.GetItem(i);
        const QList<TQueryMatch> matches = QueryMatches(item);
        for (const TQueryMatch &match : matches)
            urls.insert(match.URL.toLower());
        // Keywords are compared exactly, unlike the addresses above, which are lowercased first.
        if (!matches.isEmpty())
            keywords.insert(item.GetKeyword());
        figures.TopResults = std::max(figures.TopResults, item.GetTotalFound());
    }
    figures.URLs = int(urls.size());
    figures.Keywords = int(keywords.size());
    return figures;
}

} // namespace qvRanking
