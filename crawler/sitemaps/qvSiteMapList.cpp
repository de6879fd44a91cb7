/*
 * Holds the list rules as free functions that keep no state and only read the manager, tree and
 * records passed to them.
 */
#include "qvSiteMapList.h"

#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QCollator>

#include <algorithm>

namespace qvSiteMapList {

namespace {
constexpr int kHttpOK = 200;
}

using namespace qvSiteMapTypes;

bool ShouldCheck(const TLinkCheckManager &manager, const TXMLUrlItem &record)
{
    // A page that answered with an error, a redirection or a refusal is no sitemap entry.
    return record.Status == tsCompleted && record.StatusCode == kHttpOK && manager.IsValidHTMLExtension(record.Loc);
}

// Code 0 is left out, so a completed record without a status code fails both this test and
// ShouldCheck.
bool AnsweredOtherThanOK(const TXMLUrlItem &record)
{
    return record.Status == tsCompleted && record.StatusCode != 0 && record.StatusCode != kHttpOK;
}

QList<const TXMLUrlItem *> OutputRecords(const TCrawlTreeModel &tree, TOutputOrder order)
{
    // The pointers are borrowed from the tree's nodes, so the result must not outlive those
    // records.
    QList<const TXMLUrlItem *> records;
    for (int i = 0; i < tree.TopLevelCount(); ++i) {
        const TTreeNode *node = tree.TopLevel(i);
        if (node->Check == Qt::Checked && node->Record)
            records.append(node->Record.data());
    }
    if (order == ooDefault)
        return records;
    const QCollator collator; // the user's locale order
    std::stable_sort(records.begin(), records.end(), [&](const TXMLUrlItem *a, const TXMLUrlItem *b) {
        // Descending swaps the arguments instead of negating the result, so equal addresses
        // compare false both ways, as the sort requires, and keep their list order.
        return order == ooAscending ? collator.compare(a->Loc, b->Loc) < 0 : collator.compare(b->Loc, a->Loc) < 0;
    });
    return records;
}

bool BelongsToProject(const TLinkCheckManager &manager, const QString &projectURL)
{
    return manager.GetXMLUrlItems()->Count() > 0 && manager.IsBaseURL(projectURL);
}

} // namespace qvSiteMapList
