#include "qvSiteCheckerTrees.h"

#include "engines/qvLinkCheckManager.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

void DeleteChildren(TCrawlTreeModel &tree, TTreeNode *node)
{
    while (!node->Children.empty())
        tree.DeleteNode(node->Children.back().get());
}

} // namespace

void RebuildInLinkChildren(TCrawlTreeModel &tree, TTreeNode *node)
{
    TXMLUrlItem *record = node ? node->Record.data() : nullptr;
    if (!record || record->Status != tsFailed)
        return;
    DeleteChildren(tree, node);
    const QList<TLinkValue> &links = record->InLinkStore().List().Items();
    for (auto it = links.crbegin(); it != links.crend(); ++it) {
        auto *from = static_cast<TXMLUrlItem *>(it->Data);
        if (!from)
            continue;
        TTreeNode *child = tree.AddChild(node, false);
        child->Record = from;
    }
    tree.NodeChanged(node);
}

void RebuildValidationChildren(TCrawlTreeModel &tree, TTreeNode *node)
{
    TXMLUrlItem *record = node ? node->Record.data() : nullptr;
    if (!record || (record->Status != tsCompleted && record->Status != tsSkipNOINDEX) ||
        !IsHttpStatusOK(record->StatusCode))
        return;
    DeleteChildren(tree, node);
    if (const auto *info = qobject_cast<const TValidationInfo *>(record->GetExtraData()))
        for (int i = 0; i < info->Details()->Count(); ++i)
            tree.AddChild(node, false)->Record = record;
    tree.NodeChanged(node);
}

void SetLocalCompressedFileName(TXMLUrlItem &record)
{
    if (!IsHttpStatusOK(record.StatusCode) || !record.GetCompressedFileName().isEmpty() ||
        !record.ContentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive))
        return;
    if (record.Loc.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        record.SetCompressedFileName(QUrl(record.Loc).toLocalFile());
}

void AddEmbeddedObjects(const TLinkCheckManager &manager)
{
    TCrawlTreeModel *tree = manager.VirtualTree();
    if (!tree)
        return;
    for (int i = 0; i < tree->TopLevelCount(); ++i) {
        TTreeNode *node = tree->TopLevel(i);
        TXMLUrlItem *page = node->Record.data();
        if (!page)
            continue;
        DeleteChildren(*tree, node);
        qint64 size = page->DocSize;
        for (const TLinkValue &link : page->OutLinkStore().List().Items()) {
            if (!link.IsLinkEmbedded)
                continue;
            if (TXMLUrlItem *object = manager.FindItemByURL(link.URL)) {
                tree->AddChild(node, false)->Record = object;
                size += object->DocSize;
            }
        }
        page->SetFullSize(size);
    }
    tree->Flush();
}

QString SiteFileName(const QString &folder, const QString &loc, const QString &defaultPage)
{
    // Decoded first, so "%2F" and "%5C" count as the separators they stand for.
    const QString name = QUrl::fromPercentEncoding(StripURLParams(URLFileName(loc, defaultPage)).toUtf8());
    static const QRegularExpression separators(QStringLiteral("[/\\\\:]"));
    QString last;
    for (const QString &step : name.split(separators, Qt::SkipEmptyParts))
        if (step != QLatin1String(".") && step != QLatin1String(".."))
            last = step;
    if (last.isEmpty())
        last = QStringLiteral("temp.htm");
    return QDir(folder).filePath(last);
}

} // namespace qvSiteChecker
