// The manager's trees of its records: flat, grouped by host, and shaped by address path.

#include "qvLinkCheckManager.h"

#include "web/ThisAndThatURL.h"

namespace qvSiteMapTypes {

namespace {

// The walk visits the whole tree, so the guard on found keeps the first match. A record that was
// redirected is found under both its original and its final address.
TTreeNode *NodeWithAddress(const TCrawlTreeModel *tree, const QString &url)
{
    TTreeNode *found = nullptr;
    tree->ForEach([&](TTreeNode *node) {
        if (!found && node->Record && (node->Record->Loc == url || node->Record->FOriginalURL == url))
            found = node;
    });
    return found;
}

} // namespace

bool TLinkCheckManager::IsFiltered(TXMLUrlItem *item)
{
    bool filter = false;
    if (OnFilter)
        OnFilter(this, item, filter);
    return filter;
}

void TLinkCheckManager::LoadTree(TCrawlTreeModel *tree)
{
    SetVirtualTree(tree);
    for (TXMLUrlItem *item : *FXMLUrlItems) {
        // A record left out here gets no node, and its settings are not refreshed by ReinitItem.
        if (IsFiltered(item))
            continue;
        TTreeNode *node = tree->AddChild(nullptr);
        AttachNode(item, node);
        ReinitItem(item);
        node->Check = Qt::Checked;
        item->ReportLinks = ReportLinks;
    }
    tree->Flush();
}

void TLinkCheckManager::LoadGrouppedTree(TCrawlTreeModel *tree)
{
    SetVirtualTree(tree);
    for (TXMLUrlItem *item : *FXMLUrlItems) {
        if (IsFiltered(item))
            continue;
        AttachNode(item, AddNodebyDomain(tree, item->Loc));
        ReinitItem(item);
    }
    tree->Flush();
}

void TLinkCheckManager::LoadHierTree(TCrawlTreeModel *tree)
{
    SetVirtualTree(tree);
    if (FXMLUrlItems->IsEmpty())
        return;
    // Record 0 is taken as the root and placed under the base address, whatever its own type, so
    // the loop below starts at 1 and the root skips the test made there.
    FRootItem = FXMLUrlItems->GetItem(0);
    QHash<QString, TTreeNode *> known;
    AddPathNode(tree, FBaseURL, FRootItem.data(), known);
    ReinitItem(FRootItem);
    for (int i = 1; i < FXMLUrlItems->Count(); ++i) {
        TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
        // Pages on other hosts, images, scripts and the like stay out; the type is searched for
        // within the value because a header may add a charset, as in "text/html; charset=utf-8".
        if (!IsInternalURL(item->Loc) || !item->ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive))
            continue;
        AddPathNode(tree, item->Loc, item, known);
        ReinitItem(item);
    }
    tree->Flush();
}

TTreeNode *TLinkCheckManager::AddNodebyDomain(TCrawlTreeModel *tree, const QString &url)
{
    // An address already in the tree gives its node back, so the caller attaches its record there
    // and no second node is made.
    if (TTreeNode *node = NodeWithAddress(tree, url))
        return node;
    const QString host = ExtractHost(url);
    // Host names ignore letter case, so Example.org and example.org share one group.
    TTreeNode *hostNode = tree->FindChild(nullptr, host, Qt::CaseInsensitive);
    if (!hostNode) {
        hostNode = tree->AddChild(nullptr, false);
        hostNode->Caption = host;
    }
    return tree->AddChild(hostNode);
}

} // namespace qvSiteMapTypes
