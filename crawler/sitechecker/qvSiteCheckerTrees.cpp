#include "qvSiteCheckerTrees.h"

#include "engines/qvLinkCheckManager.h"

#include "model/qvClassesServerPaths.h"
#include "platform/qvFileSystem.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

void DeleteChildren(TCrawlTreeModel &tree, TTreeNode *node)
{
    while (!node->Children.empty())
        tree.DeleteNode(node->Children.back());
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
        !record.ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive))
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
    // Split from the query and fragment while still encoded: decoded first, an escaped "#",
    // "?" or "&" would cut the name ("a%23b.html" saved as "a", over the page "a").
    const QUrl url(loc);
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty() || (path.endsWith(u'/') && !url.isLocalFile()))
        path += QString::fromLatin1(QUrl::toPercentEncoding(defaultPage));
    const QStringList steps = SafePathSteps(path.mid(path.lastIndexOf(u'/') + 1));
    return QDir(folder).filePath(steps.isEmpty() ? QStringLiteral("temp.htm") : steps.last());
}

QString SiteMirrorFileName(const QString &folder, const QString &baseURL, const QString &loc,
                           const QString &defaultPage)
{
    const QString flat = SiteFileName(folder, loc, defaultPage);
    const QUrl base(baseURL);
    const QUrl page(loc);
    const QString basePath = base.path(QUrl::FullyEncoded);
    const QString baseFolder = basePath.left(basePath.lastIndexOf(u'/') + 1);
    const QString pagePath = page.path(QUrl::FullyEncoded);
    const bool inside = base.isValid() && page.isValid() && !baseFolder.isEmpty() &&
                        base.scheme().compare(page.scheme(), Qt::CaseInsensitive) == 0 &&
                        base.host().compare(page.host(), Qt::CaseInsensitive) == 0 &&
                        base.port() == page.port() && pagePath.startsWith(baseFolder);
    if (!inside)
        return flat;
    // The folders between the start folder and the page, then the page's own file name.
    const QString below = pagePath.mid(baseFolder.size());
    QStringList steps = SafePathSteps(below.left(below.lastIndexOf(u'/') + 1));
    steps << QFileInfo(flat).fileName();
    return QDir(folder).filePath(steps.join(u'/'));
}

namespace {

struct TFileIdentity {
    bool Exists = false;
    bool Folder = false;
    QPair<quint64, quint64> DeviceAndInode;
};

// Asked of the file system itself: it alone knows which names it holds apart.
TFileIdentity IdentityOf(const QString &fileName)
{
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return {true, S_ISDIR(info.st_mode), {quint64(info.st_dev), quint64(info.st_ino)}};
}

QString NumberSuffix(int number) { return QStringLiteral(" (%1)").arg(number); }

// "dir/name (n).ext": the number goes before the last extension, if the name has one, and a
// name cut to fit keeps it.
QString NumberedFileName(const QString &fileName, int number)
{
    const qsizetype nameStart = fileName.lastIndexOf(u'/') + 1;
    return fileName.left(nameStart) + FittedFileName(fileName.mid(nameStart), NumberSuffix(number));
}

} // namespace

QString TDistinctFileNames::Claim(const QString &fileName)
{
    // Joined as text: a server's folder may be relative to the login folder, or the root.
    const QString folder = IncludeTrailingPathDelimiter(FFolder);
    const QStringList steps =
        (fileName.startsWith(folder) ? fileName.mid(folder.size()) : QDir(FFolder).relativeFilePath(fileName)).split(u'/');
    QString path = folder.chopped(1);
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const QString parent = path + u'/';
        path = parent + steps[i];
        for (int number = 2; FolderTaken(path); ++number)
            path = parent + FittedFolderName(steps[i], NumberSuffix(number));
    }
    const QString file = path + u'/' + steps.last();
    QString name = file;
    for (int number = 2; FileTaken(name); ++number)
        name = NumberedFileName(file, number);
    FClaimed.insert(name);
    return name;
}

void TDistinctFileNames::Written(const QString &fileName)
{
    if (FCheck == TNameCheck::ClaimsOnly)
        return;
    if (const TFileIdentity file = IdentityOf(fileName); file.Exists)
        FWritten.insert(file.DeviceAndInode);
}

// A folder stands in a file's way too: nothing can be written in its place.
bool TDistinctFileNames::FileTaken(const QString &fileName) const
{
    if (FClaimed.contains(fileName))
        return true;
    if (FCheck == TNameCheck::ClaimsOnly)
        return false;
    const TFileIdentity file = IdentityOf(fileName);
    return file.Exists && (file.Folder || FWritten.contains(file.DeviceAndInode));
}

bool TDistinctFileNames::FolderTaken(const QString &folderName) const
{
    if (FClaimed.contains(folderName))
        return true;
    if (FCheck == TNameCheck::ClaimsOnly)
        return false;
    const TFileIdentity file = IdentityOf(folderName);
    return file.Exists && !file.Folder;
}

} // namespace qvSiteChecker
