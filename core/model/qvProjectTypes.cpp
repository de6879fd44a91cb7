/*
 * Builds a tree of items from a folder on disk and looks items up in it by path. Setting a
 * different folder triggers a refresh, which empties the top list, adds one root item for the
 * folder itself and lets the recursive scan fill the nested lists below it. Searches read only
 * this tree, never the disk, so they show the state of the last refresh that found its folder.
 */
#include "model/qvProjectTypes.h"

#include "data/qvClientDataSet.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

TQVLocalItem *TQVLocalItems::Parent() const { return qobject_cast<TQVLocalItem *>(parent()); }

TQVLocalItem::TQVLocalItem(QObject *parent) : TCollectionItem(parent), FSubItems(new TQVLocalItems(this)) {}

TQVLocalStorage::TQVLocalStorage(QObject *owner) : TBaseComponentStorage(owner), FItems(new TQVLocalItems(this)) {}

void TQVLocalStorage::SetProjectsDir(const QString &value)
{
    if (value == FProjectsDir)
        return;
    FProjectsDir = value;
    Refresh();
}

void TQVLocalStorage::Refresh()
{
    if (!QFileInfo(FProjectsDir).isDir())
        return;
    FItems->BeginUpdate();
    FItems->Clear();
    // Clear has dropped the item FRoot pointed to, so it is set anew before the scan fills its
    // list.
    FRoot = FItems->Add();
    FRoot->Name = FProjectsDir;
    FRoot->IsFolder = true;
    ScanProjectFolder(FProjectsDir, FRoot->GetSubItems());
    FItems->EndUpdate();
}

// An item is compared before its sub-items, and a whole branch is searched before the next
// sibling.
static TQVLocalItem *FindIn(const TQVLocalItems &items, const QString &name)
{
    for (TQVLocalItem *item : items) {
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item;
        if (TQVLocalItem *found = FindIn(*item->GetSubItems(), name))
            return found;
    }
    return nullptr;
}

TQVLocalItem *TQVLocalStorage::FindItem(const QString &name) const { return FindIn(*FItems, name); }

namespace {

// File dates of the list keep two-second steps, as the dates stored in older lists have.
double LastModifiedOf(const QFileInfo &info)
{
    QDateTime time = info.lastModified();
    if (!time.isValid())
        return -1.0;
    // Rounds down to an even whole second: 12:30:45.678 loses 1 second and 678 milliseconds and
    // becomes 12:30:44.000.
    time = time.addSecs(-(time.time().second() % 2)).addMSecs(-time.time().msec());
    return qv::DateTimeToDayNumber(time.toLocalTime());
}

bool IsLeftOut(const QString &name)
{
    for (const char *skipped : {".", "..", "AppData", "Reports"})
        if (name.compare(QLatin1String(skipped), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Scan(const QString &folder, TQVLocalItems *items, QSet<QString> &entered)
{
    // Symbolic links can make a folder its own descendant: enter each real folder once.
    entered.insert(QFileInfo(folder).canonicalFilePath());
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const bool isFolder = info.isDir();
        if (!isFolder && info.suffix().compare(QLatin1String("sit"), Qt::CaseInsensitive) != 0)
            continue;
        if (IsLeftOut(info.fileName()))
            continue;
        // The item is added before the check for entered folders, which is why a repeated folder
        // is still listed, with an empty sub-list.
        TQVLocalItem *item = items->Add();
        item->Name = QDir(folder).filePath(info.fileName());
        item->IsFolder = isFolder;
        item->Size = isFolder ? -1 : info.size();
        item->LastModified = isFolder ? -1.0 : LastModifiedOf(info);
        if (isFolder && !entered.contains(info.canonicalFilePath()))
            Scan(item->Name, item->GetSubItems(), entered);
    }
}

} // namespace

void ScanProjectFolder(const QString &folder, TQVLocalItems *items)
{
    // The set lives for one call, so a later scan enters every folder afresh.
    QSet<QString> entered;
    Scan(folder, items, entered);
}
