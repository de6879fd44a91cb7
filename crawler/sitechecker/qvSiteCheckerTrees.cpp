/*
 * Rebuilds child rows in the result trees and turns crawled addresses into file paths. The tree
 * functions discard a row's old children before adding new ones, so they can run again on the same
 * row. An address is split into steps and placed below a folder, with a note of how well the path
 * fits it. TDistinctFileNames then keeps the pages of one run apart: a caller asks with Claim or
 * ClashOf, writes the file and calls Written, because later answers rest on what was recorded.
 */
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
    // Each row carries the page's own record, so only its position among the children ties it to
    // entry i of Details.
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
        // Summed afresh from DocSize, so a second run does not count objects twice: a page of
        // 10000 bytes with objects of 2000 and 500 gets 12500.
        qint64 size = page->DocSize;
        for (const TLinkValue &link : page->OutLinkStore().List().Items()) {
            if (!link.IsLinkEmbedded)
                continue;
            // An embedded object without a record in the crawl gets no row and adds nothing to the
            // size.
            if (TXMLUrlItem *object = manager.FindItemByURL(link.URL)) {
                tree->AddChild(node, false)->Record = object;
                size += object->DocSize;
            }
        }
        page->SetFullSize(size);
    }
    tree->Flush();
}

namespace {

// A crawled address's path as a server reads it: its folders and the name of its file.
struct TPageSteps {
    QStringList Folders;
    QString Name; // empty for a local folder, which has no default page
    TFileNameFit Fit = TFileNameFit::Own;
};

TPageSteps PageSteps(const QUrl &url, const QString &defaultPage)
{
    // Split from the query and fragment while still encoded: decoded first, an escaped "#",
    // "?" or "&" would cut the name ("a%23b.html" saved as "a", over the page "a").
    const QString encoded = url.path(QUrl::FullyEncoded);
    const TSitePath path = SafePathSteps(encoded);
    // A query makes the fit at least Alias, because the name is made without it: "a.html?x=1"
    // gives "a.html".
    TPageSteps page{path.Steps, QString(), url.hasQuery() ? WorseFit(path.Fit, TFileNameFit::Alias) : path.Fit};
    if (!path.Folder) {
        page.Name = page.Folders.takeLast();
    } else if (encoded.isEmpty() || !url.isLocalFile()) {
        // The default page takes the same way as an address, so it is encoded first and a "%" in
        // its name survives the decoding. value() gives an empty name when no step is left.
        const TSitePath file = SafePathSteps(QString::fromLatin1(QUrl::toPercentEncoding(defaultPage)));
        page.Name = file.Steps.value(file.Steps.size() - 1);
        page.Fit = WorseFit(page.Fit, WorseFit(TFileNameFit::Alias, file.Fit));
    }
    return page;
}

QString FileNameOrTemp(const QString &name) { return name.isEmpty() ? QStringLiteral("temp.htm") : name; }

} // namespace

QString SiteFileName(const QString &folder, const QString &loc, const QString &defaultPage)
{
    return QDir(folder).filePath(FileNameOrTemp(PageSteps(QUrl(loc), defaultPage).Name));
}

TSiteFile SiteMirrorFile(const QString &folder, const QString &baseURL, const QString &loc, const QString &defaultPage)
{
    const QUrl base(baseURL);
    const QUrl page(loc);
    const TPageSteps steps = PageSteps(page, defaultPage);
    const QString name = FileNameOrTemp(steps.Name);
    // The start folder: the start address's steps without its file.
    TSitePath baseFolder = SafePathSteps(base.path(QUrl::FullyEncoded));
    if (!baseFolder.Folder)
        baseFolder.Steps.removeLast();
    const bool inside = base.isValid() && page.isValid() && !base.path().isEmpty() &&
                        base.scheme().compare(page.scheme(), Qt::CaseInsensitive) == 0 &&
                        base.host().compare(page.host(), Qt::CaseInsensitive) == 0 && base.port() == page.port() &&
                        steps.Folders.mid(0, baseFolder.Steps.size()) == baseFolder.Steps;
    // Outside the start folder only the file's name is left of its address.
    if (!inside)
        return {QDir(folder).filePath(name), WorseFit(steps.Fit, TFileNameFit::Alias)};
    // The folders between the start folder and the page, then the page's own file name.
    const QStringList below = steps.Folders.mid(baseFolder.Steps.size()) << name;
    return {QDir(folder).filePath(below.join(u'/')), steps.Fit};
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
    // stat follows symbolic links, so a link and its target count as one file.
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

QStringList TDistinctFileNames::StepsBelowFolder(const QString &fileName) const
{
    // Joined as text: a server's folder may be relative to the login folder, or the root.
    const QString folder = IncludeTrailingPathDelimiter(FFolder);
    // With the folder "/out", "/out/wiki/Help" gives "wiki" and "Help". split returns at least one
    // part, so callers may use last().
    return (fileName.startsWith(folder) ? fileName.mid(folder.size()) : QDir(FFolder).relativeFilePath(fileName))
        .split(u'/');
}

QString TDistinctFileNames::Claim(const QString &fileName)
{
    const QStringList steps = StepsBelowFolder(fileName);
    // Without its delimiter the folder can take each step with a slash in front; the root "/"
    // becomes empty and still gives "/name".
    QString path = IncludeTrailingPathDelimiter(FFolder).chopped(1);
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const QString parent = path + u'/';
        path = parent + steps[i];
        // If "wiki/Help" is already a file, "wiki/Help/Index" goes to "wiki/Help (2)/Index". Later
        // pages of that folder run through the same numbers and join it there, since only a file
        // makes a folder name taken.
        for (int number = 2; FolderTaken(path); ++number)
            path = parent + FittedFolderName(steps[i], NumberSuffix(number));
    }
    const QString file = path + u'/' + steps.last();
    QString name = file;
    for (int number = 2; FileClash(name) != TNameClash::None; ++number)
        name = NumberedFileName(file, number);
    // Reserved before the caller writes, so the name stays taken even if the copy fails. Written
    // later fills in the owner.
    Take(name, {});
    return name;
}

TNameClash TDistinctFileNames::ClashOf(const QString &fileName, QString *owner) const
{
    // Reserves nothing: two pages of one file can both get None unless Written is called between
    // them.
    const QStringList steps = StepsBelowFolder(fileName);
    QString path = IncludeTrailingPathDelimiter(FFolder).chopped(1);
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        path += u'/' + steps[i];
        if (FolderTaken(path))
            return TNameClash::FileInTheWay;
    }
    return FileClash(path + u'/' + steps.last(), owner);
}

void TDistinctFileNames::Written(const QString &fileName, const QString &owner)
{
    Take(fileName, owner);
    if (FCheck == TNameCheck::ClaimsOnly)
        return;
    // Needs the file in place already: a copy renamed over an old file brings its own inode, so an
    // identity read earlier would be that of the replaced file.
    if (const TFileIdentity file = IdentityOf(fileName); file.Exists)
        FWritten.insert(file.DeviceAndInode, owner);
}

void TDistinctFileNames::Take(const QString &fileName, const QString &owner)
{
    FClaimed.insert(fileName, owner);
    // For "/out/wiki/Help" this adds "/out/wiki" and "/out". It stops at slash 0, as a start
    // position of -1 would make lastIndexOf search from the end again.
    for (qsizetype slash = fileName.lastIndexOf(u'/'); slash > 0; slash = fileName.lastIndexOf(u'/', slash - 1))
        FClaimedFolders.insert(fileName.left(slash));
}

// A folder stands in a file's way too: nothing can be written in its place.
TNameClash TDistinctFileNames::FileClash(const QString &fileName, QString *owner) const
{
    if (const auto claimed = FClaimed.constFind(fileName); claimed != FClaimed.cend()) {
        if (owner)
            *owner = claimed.value();
        return TNameClash::SameFile;
    }
    if (FClaimedFolders.contains(fileName))
        return TNameClash::FolderInTheWay;
    // A server's path would be looked up on this machine's disk below, so the answer ends with the
    // claims.
    if (FCheck == TNameCheck::ClaimsOnly)
        return TNameClash::None;
    const TFileIdentity file = IdentityOf(fileName);
    if (!file.Exists)
        return TNameClash::None;
    if (file.Folder)
        return TNameClash::FolderInTheWay;
    // Another spelling can reach the same file: after "Index.html" was written, "index.html" has
    // its inode on a file system that ignores case. A file on disk that this run did not write is
    // no clash and may be replaced.
    const auto written = FWritten.constFind(file.DeviceAndInode);
    if (written == FWritten.cend())
        return TNameClash::None;
    if (owner)
        *owner = written.value();
    return TNameClash::SameFile;
}

bool TDistinctFileNames::FolderTaken(const QString &folderName) const
{
    if (FClaimed.contains(folderName))
        return true;
    if (FCheck == TNameCheck::ClaimsOnly)
        return false;
    const TFileIdentity file = IdentityOf(folderName);
    // An existing folder can be used and a missing one created; only a file blocks.
    return file.Exists && !file.Folder;
}

} // namespace qvSiteChecker
