// The manager's trees of its records: flat, grouped by host, and shaped by address path.

#include "qvLinkCheckManager.h"

#include "web/ThisAndThatURL.h"

namespace qvSiteMapTypes {

namespace {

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
    FRootItem = FXMLUrlItems->GetItem(0);
    AttachNode(FRootItem, ForceAddNode(tree, FBaseURL));
    ReinitItem(FRootItem);
    for (int i = 1; i < FXMLUrlItems->Count(); ++i) {
        TXMLUrlItem *item = FXMLUrlItems->GetItem(i);
        if (!IsInternalURL(item->Loc) || !item->ContentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive))
            continue;
        AttachNode(item, ForceAddNode(tree, item->Loc));
        ReinitItem(item);
    }
    tree->Flush();
}

TTreeNode *TLinkCheckManager::AddNodebyDomain(TCrawlTreeModel *tree, const QString &url)
{
    if (TTreeNode *node = NodeWithAddress(tree, url))
        return node;
    const QString host = ExtractHost(url);
    TTreeNode *hostNode = tree->FindChild(nullptr, host, Qt::CaseInsensitive);
    if (!hostNode) {
        hostNode = tree->AddChild(nullptr, false);
        hostNode->Caption = host;
    }
    return tree->AddChild(hostNode);
}

TTreeNode *TLinkCheckManager::ForceAddNode(TCrawlTreeModel *tree, const QString &url)
{
    if (tree->TopLevelCount() == 0 && url == FBaseURL) {
        TTreeNode *node = tree->AddChild(nullptr, false);
        node->Caption = FBaseURL;
        return node;
    }
    if (TTreeNode *node = NodeWithAddress(tree, url))
        return node;
    const auto root = [tree] { return tree->TopLevelCount() ? tree->TopLevel(0) : tree->AddChild(nullptr, false); };
    TURLParts parts;
    if (!CrackURL(url, parts))
        return root();
    const bool file = parts.SchemeNo == TURLScheme::File;
    // The path's query travels with its last segment.
    QString path = parts.Path;
    QString query;
    if (const qsizetype mark = path.indexOf(u'?'); mark >= 0) {
        query = path.mid(mark).trimmed();
        path.truncate(mark);
    }
    const QString basePrefix = file ? FBasePath.left(FBasePath.lastIndexOf(u'/') + 1) : FBasePath;
    const QChar separator = file ? u'\\' : u'/';
    if (file)
        path.replace(u'/', u'\\');
    QStringList segments = path.mid(basePrefix.size()).trimmed().split(separator, Qt::SkipEmptyParts);
    if (!query.isEmpty()) {
        if (segments.isEmpty())
            segments.append(query);
        else
            segments.last() += query;
    }
    if (segments.isEmpty())
        return root();
    TTreeNode *node = tree->TopLevelCount() ? tree->TopLevel(0) : nullptr;
    for (const QString &segment : segments) {
        TTreeNode *child = tree->FindChild(node, segment, Qt::CaseSensitive);
        if (!child) {
            child = tree->AddChild(node, false);
            child->Caption = segment;
        }
        node = child;
    }
    node->HasCheckBox = true;
    return node;
}

} // namespace qvSiteMapTypes
