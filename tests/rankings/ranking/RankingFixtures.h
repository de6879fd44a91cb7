#pragma once
// A ranking table in memory, filled row by row, and query items, for the readers of the
// ranking view; ranking runs without their pauses, for the run and the view.

#include "search/qvEnginePauses.h"

#include "app/qvOptions.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvClientDataSet.h"
#include "data/qvRankingTable.h"
#include "model/qvClassesCollections.h"

#include <QString>
#include <QStringList>

struct RankingRows {
    qv::TClientDataSet table{"ranking"};
    RankingRows()
    {
        qv::DefineRankingTable(table);
        table.CreateDataSet();
    }
    void Add(int day, int pos, const QString &url, const QString &domain, const QString &keyword, const QString &engine)
    {
        table.Append();
        table.SetField("QDATE", day);
        table.SetField("POS", pos);
        table.SetField("URL", url);
        table.SetField("DOMAIN", domain);
        table.SetField("KEYWORD", keyword);
        table.SetField("ENGINE", engine);
        table.Post();
    }
};

inline TEngineQueryItem *AddQuery(TEngineQueryItems &items, const QString &keyword, const QString &engine,
                                  qvTypes::TThreadStatus status, int top, const QStringList &urls = {}, int total = 10)
{
    auto *item = items.Add();
    item->SetKeyword(keyword);
    item->SetEngine(engine);
    item->SetStatus(status);
    item->SetTopPosition(top);
    item->SetURLs(urls);
    item->SetTotalFound(total);
    return item;
}

// Short browser waits and no pauses between pages; UndoFastRankingRuns puts them back. The
// page time-out only guards against a hang: a loaded machine may take seconds for a page.
inline void MakeRankingRunsFast()
{
    TBrowserTimings &timings = BrowserTimings();
    timings.ReadyDelayMs = 100;
    timings.RetryDelayMs = 100;
    g_Timeout = 60;
    g_MinDelayHome = g_MaxDelayHome = g_MinDelayQuery = g_MaxDelayQuery = 0;
    qvRankings::EnginePauses().Scale = 0;
}

inline void UndoFastRankingRuns()
{
    BrowserTimings() = TBrowserTimings();
    qvRankings::EnginePauses().Scale = 1;
}
