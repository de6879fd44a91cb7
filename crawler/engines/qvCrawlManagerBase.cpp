/*
 * Decides which addresses belong to a crawled site, files them in a tree shaped like their paths
 * and ties a manager to the engine that fetches its pages. SetBaseURL prepares the rest: the host,
 * domain and path it derives are what IsInternalURL and ForcePathNode measure other addresses
 * against. AttachNode links record and node both ways, through the node's Record and through
 * FNodes, which is emptied when the tree changes. WaitWhile keeps events running while a caller
 * waits for the engine.
 */
#include "qvCrawlManagerBase.h"

#include "qvSiteCheckerTypes.h"

#include "web/ThisAndThatURL.h"
#include "web/qvStandardURL.h"

#include <QEventLoop>
#include <QTimer>

namespace qvSiteMapTypes {

using TSiteRecord = qvSiteCheckerTypes::TXMLUrlItem;

bool IsAddressInSite(const QString &url, const QString &baseDomain, const QString &basePath, bool scanSubDomains)
{
    TURLParts parts;
    CrackURL(url, parts);
    // Both sides must be cut by the same rule, so baseDomain has to come from ExtractDomain with
    // this same scanSubDomains; DeriveBaseDomain sees to that for the manager.
    if (ExtractDomain(parts.Host, scanSubDomains).compare(baseDomain, Qt::CaseInsensitive) != 0)
        return false;
    if (parts.SchemeNo == TURLScheme::File) {
        const auto folder = [](const QString &path) { return path.left(path.lastIndexOf(u'/') + 1); };
        return folder(parts.Path).startsWith(folder(basePath));
    }
    // A plain prefix test that heeds letter case: base path "/tutorial/" takes in
    // "/tutorial/a.html" but not "/Tutorial/a.html".
    return parts.Path.startsWith(basePath);
}

QString SiteBasePath(const QString &path)
{
    // A start address that names a page ("/tutorial/index.html", "/list.php?id=1") stands
    // for its folder: the page's siblings belong to the site. A last segment without a dot
    // may be a folder without its slash and stays as it is. A query never bounds the site
    // ("/?lang=en" is the site of "/").
    const QString withoutQuery = path.left(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'));
    // With the query cut off, its slashes and dots count for nothing: "/docs/?f=a/b.c" gives
    // "/docs/", while "/list.php?id=1" becomes "/list.php" and then "/".
    const qsizetype slash = withoutQuery.lastIndexOf(u'/');
    if (withoutQuery.mid(slash + 1).contains(u'.'))
        return withoutQuery.left(slash + 1);
    return withoutQuery;
}

TCrawlManagerBase::TCrawlManagerBase(QObject *owner) : TBaseComponentStorage(owner) {}

TCrawlManagerBase::~TCrawlManagerBase() = default;

QString TCrawlManagerBase::CanonicalBaseURL(const QString &url)
{
    const QString standard = StandardURL(url);
    return standard.isEmpty() ? CanonicalizeURL(url, ICU_NO_ENCODE) : standard;
}

void TCrawlManagerBase::SetBaseURL(const QString &value)
{
    FBaseURL = CanonicalBaseURL(value);
    TURLParts parts;
    CrackURL(FBaseURL, parts);
    FBaseHost = parts.Host;
    FBasePath = SiteBasePath(parts.Path);
    // Comes after FBaseHost is set, because the domain is worked out from it.
    DeriveBaseDomain();
}

void TCrawlManagerBase::SetScanSubDomains(bool value)
{
    FScanSubDomains = value;
    // The tools set BaseURL first; a base domain kept from the old value would leave every
    // page of a sub-domain site outside the site.
    DeriveBaseDomain();
}

void TCrawlManagerBase::DeriveBaseDomain()
{
    FBaseDomain = ExtractDomain(FBaseHost, FScanSubDomains);
}

bool TCrawlManagerBase::IsInternalURL(const QString &url) const
{
    return IsAddressInSite(url, FBaseDomain, FBasePath, FScanSubDomains);
}

void TCrawlManagerBase::SetVirtualTree(TCrawlTreeModel *tree)
{
    if (tree == FTree)
        return;
    FTree = tree;
    // The nodes belong to the tree being left, so their pointers must not outlive the switch.
    // Setting the same tree again returns above and keeps them.
    FNodes.clear();
}

void TCrawlManagerBase::ListenTo(TPageEngine *engine)
{
    // Also covers the same engine given twice: without the disconnect each signal would arrive
    // twice.
    if (FEngine)
        disconnect(FEngine, nullptr, this, nullptr);
    FEngine = engine;
    if (!engine)
        return;
    // Every manager of the engine hears every freed slot: one whose walk stopped at the cap
    // while another manager held the slots must not wait for a worker of its own.
    connect(engine, &TPageEngine::PageFinished, this, &TCrawlManagerBase::PageFinished);
    connect(engine, &TPageEngine::SlotFreed, this, &TCrawlManagerBase::SlotFreed);
}

double TCrawlManagerBase::Progress() const
{
    // 30 completed of 40 records give 75.0; an empty collection gives 0 instead of a division by
    // zero.
    return Records()->IsEmpty() ? 0.0 : FCompleted * 100.0 / Records()->Count();
}

void TCrawlManagerBase::AttachNode(TCollectionItem *record, TTreeNode *node)
{
    if (!node)
        return;
    node->Record = record;
    FNodes.insert(record, node);
}

void TCrawlManagerBase::UpdateTreeNode(TTreeNode *node)
{
    if (FTree && node)
        FTree->NodeChanged(node);
    // Called even when there is no tree or node, so a handler must accept null for both.
    if (OnUpdateTreeNode)
        OnUpdateTreeNode(this, FTree, node);
}

// Other main-thread code runs inside this wait, so a caller must expect records and settings to
// have changed when it returns. The conditions are polled every 20 ms, and FEngine, a QPointer,
// reads null once the engine is destroyed.
void TCrawlManagerBase::WaitWhile(const std::function<bool()> &active)
{
    QEventLoop wait;
    QTimer poll;
    const auto done = [&] { return !active() || Stopped || !FEngine || FEngine->IsEnding(); };
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (done())
            wait.quit();
    });
    poll.start(20);
    // Tested before the loop starts, so that a wait already over returns without running events.
    if (!done())
        wait.exec();
}

TTreeNode *TCrawlManagerBase::ForceAddNode(TCrawlTreeModel *tree, const QString &url)
{
    // Searches the whole tree on each call; AddPathNode avoids that with a hash of known
    // addresses.
    return ForcePathNode(tree, url, [tree](const QString &address) {
        TTreeNode *found = nullptr;
        tree->ForEach([&](TTreeNode *node) {
            if (found)
                return;
            const auto holds = [&](const auto *record) {
                return record && (record->Loc == address || record->FOriginalURL == address);
            };
            // A node may hold a record of either engine's class, so both are tried, and a null one
            // matches nothing.
            if (holds(node->Record.data()) || holds(node->Record.As<TSiteRecord>()))
                found = node;
        });
        return found;
    });
}

TTreeNode *TCrawlManagerBase::ForcePathNode(TCrawlTreeModel *tree, const QString &url,
                                            const std::function<TTreeNode *(const QString &)> &existing)
{
    // The start address in an empty tree becomes the first top-level node, captioned with the full
    // address rather than a path segment.
    if (tree->TopLevelCount() == 0 && url == FBaseURL) {
        TTreeNode *node = tree->AddChild(nullptr, false);
        node->Caption = FBaseURL;
        return node;
    }
    if (existing)
        if (TTreeNode *node = existing(url))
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
    // The base path is cut off by length, which the change of slashes leaves as it was, so url is
    // expected to lie under it. With base "/docs/", "/docs/a/b.html?x=1" gives the segments "a"
    // and "b.html", and the query then makes the last one "b.html?x=1".
    QStringList segments = path.mid(basePrefix.size()).trimmed().split(separator, Qt::SkipEmptyParts);
    if (!query.isEmpty()) {
        // An address that differs from the base by its query alone still gets a node of its own:
        // "/docs/?p=2" becomes "?p=2".
        if (segments.isEmpty())
            segments.append(query);
        else
            segments.last() += query;
    }
    if (segments.isEmpty())
        return root();
    // In an empty tree node starts null, so the first segment becomes a top-level node.
    TTreeNode *node = tree->TopLevelCount() ? tree->TopLevel(0) : nullptr;
    for (const QString &segment : segments) {
        // Paths heed letter case, so "A" and "a" get separate nodes.
        TTreeNode *child = tree->FindChild(node, segment, Qt::CaseSensitive);
        if (!child) {
            child = tree->AddChild(node, false);
            child->Caption = segment;
        }
        node = child;
    }
    // Marks the node the address ends at; folders created on the way get no check box here.
    node->HasCheckBox = true;
    return node;
}

} // namespace qvSiteMapTypes
