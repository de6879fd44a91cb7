/*
 * Queries the link-metrics service once and merges its answer into the link manager's list. The
 * request is set up completely before it is executed; a failed or empty answer returns early with
 * a text in Detail. Otherwise each row's address is canonicalized, looked up, and added with its
 * metrics if it is new.
 */
#include "qvBackLinkRetrieval.h"

#include "qvBackLinkColumns.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "web/SEOmozAPI.h"
#include "web/ThisAndThatURL.h"

#include <algorithm>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

TRetrieval RetrieveLinks(TLinkCheckManager &manager, const QString &url, bool externalOnly, int limit,
                         const std::function<bool()> &cancelled, const std::function<void()> &pump)
{
    TRetrieval result;
    TSEOmozLinks client;
    client.SetTargetURL(url);
    client.Scope = lsPageToDomain;
    client.LinkFilters = externalOnly ? TLinkFilters{lfExternal} : TLinkFilters{};
    client.TargetCols = {umURL};
    client.SourceCols = {umTitle, umURL, umMozRank, umSubMozRank, umPageAuthority, umDomainAuthority};
    client.SetLimit(std::min(limit, kMaxRetrievedLinks));
    // An abort already requested stays set, and cancelled is then not asked again.
    client.SetOnSEOmozProgressEvent([&](TSEOmoz *, int, int, bool &aborted) { aborted = aborted || cancelled(); });
    if (!client.Execute()) {
        result.Detail = qv::FormatText(BackLinksText("IDS_12A"), {client.GetLastResponseText(),
                                                                  QString::number(client.GetLastResponseCode())});
        return result;
    }
    const TURLMetricItems &rows = *client.GetXMLUrlItems();
    result.Rows = rows.Count();
    if (rows.IsEmpty()) {
        result.Detail = BackLinksText("IDS_12");
        return result;
    }
    // Pending events run before the list is touched, so a cancel raised here leaves it unchanged.
    pump();
    const double now = qv::DateTimeToDayNumber(QDateTime::currentDateTime());
    for (const TURLMetricItem *row : rows) {
        // The lookup and the new entry use the same canonical form, so spelling variants that it
        // unifies do not become second entries. Existing entries keep their title and metrics.
        const QString address = CanonicalizeURL(QStringLiteral("http://") + row->Loc, ICU_NO_ENCODE);
        if (manager.IndexOfURL(address) >= 0)
            continue;
        TCrawlTreeModel *tree = manager.VirtualTree();
        // Without a tree the entry is still added, just with no node.
        TXMLUrlItem *item = manager.NewNode(address, tree ? tree->AddChild(nullptr) : nullptr);
        item->Title = row->Title;
        item->SetmozRank(row->mozRank);
        item->SetSubDomainMozRank(row->SubDomainMozRank);
        item->SetPageAuthority(row->PageAuthority);
        item->SetDomainAuthority(row->DomainAuthority);
        item->SetseoMOZChecked(now);
    }
    return result;
}

} // namespace qvBackLinks
