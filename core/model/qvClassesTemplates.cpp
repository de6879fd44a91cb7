/*
 * Carries the behaviour of the template items, their lookup by name and the stores that keep them
 * on disk. A store fills its collection from its file and writes it back, and after either it
 * records a stamp of that file, so that comparing stamps later shows whether someone else wrote
 * it. The lock is separate: loading and saving here neither take nor check it, so a caller that
 * needs exclusive use calls Lock first.
 */
#include "model/qvClassesTemplates.h"

#include "persist/qvClassesOwnerOnly.h"
#include "web/qvUtilsText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <typeinfo>

void TBaseTemplateItem::Assign(const TCollectionItem &source)
{
    // Templates of one kind only: applying an access template to a report template is a bug.
    if (source.metaObject() != metaObject())
        throw std::bad_cast();
    // Reached only when both items have exactly the same class, so a refused source leaves this
    // item unchanged.
    TCollectionItem::Assign(source);
}

TKeywordsTemplateItem::TKeywordsTemplateItem(QObject *parent)
    : TBaseTemplateItem(parent), FKeywordItems(new TKeywordItems(this))
{
}

QStringList TKeywordsTemplateItem::GetKeywords() const
{
    QStringList lines;
    for (const TKeywordItem *item : *FKeywordItems)
        lines.append(TrimmedASCIIWhiteSpace(item->GetText()));
    return lines;
}

void TKeywordsTemplateItem::StringsToKeywordItems(const QStringList &strings)
{
    // Keep the figures of every keyword still listed: collect the old items, then rebuild.
    TKeywordItems old;
    old.Assign(*FKeywordItems);
    // Each old item is handed out once: with one old "shoes" and two lines "shoes", the first line
    // gets its figures and the second starts as a new item.
    QList<bool> used(old.Count(), false);
    FKeywordItems->BeginUpdate();
    FKeywordItems->Clear();
    for (const QString &line : strings) {
        const QString text = TrimmedASCIIWhiteSpace(line);
        TKeywordItem *item = FKeywordItems->Add();
        for (int i = 0; i < old.Count(); ++i) {
            if (!used[i] && TrimmedASCIIWhiteSpace(old.GetItem(i)->GetText()) == text) {
                item->Assign(*old.GetItem(i));
                used[i] = true;
                break;
            }
        }
        // Assign may have brought back the old text with blanks at its ends, so the trimmed text
        // is set last.
        item->SetText(text);
    }
    FKeywordItems->EndUpdate();
}

QString TAccessTemplateItem::Location() const
{
    switch (LocationType) {
    case tlLocal:
        return LocalFolder;
    case tlFTP:
    case tlSFTP: {
        QString path = HostName + QLatin1Char('/') + HostDir;
        // One pass only halves a run of slashes, "////" to "//", hence the loop. The scheme is
        // added afterwards because its own "//" would be collapsed too.
        while (path.contains(QLatin1String("//")))
            path.replace(QLatin1String("//"), QLatin1String("/"));
        return QStringLiteral("ftp://") + path;
    }
    }
    return {};
}

TBaseTemplateItem *TBaseTemplates::FindByName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        TBaseTemplateItem *item = GetItem(i);
        if (SameTextAscii(item->GetName(), name))
            return item;
    }
    return nullptr;
}

TFileStamp FileStampOf(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    // A missing file has the default stamp, so creating or deleting the file also changes the
    // result.
    return {true, info.lastModified().toMSecsSinceEpoch(), info.size()};
}

TBaseTemplatesStorage::~TBaseTemplatesStorage() { UnLock(); }

void TBaseTemplatesStorage::LoadFromFile()
{
    FTemplates->Clear();
    TBaseComponentStorage::LoadFromFile();
    FLastChange = NowAsDayNumber();
    FFileStamp = FileStampOf(GetFileName());
}

void TBaseTemplatesStorage::SaveToFile()
{
    FLastChange = NowAsDayNumber();
    SaveToFile(GetFileName());
    FLastChange = NowAsDayNumber();
    // Taken after the write, so the store's own save does not look like a foreign change.
    FFileStamp = FileStampOf(GetFileName());
}

void TBaseTemplatesStorage::SaveToFile(const QString &fileName) { SaveOwnerOnly(*this, fileName); }

QString TBaseTemplatesStorage::LockFileName() const
{
    const QString fileName = GetFileName();
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + QStringLiteral(".~lock");
}

void TBaseTemplatesStorage::Lock()
{
    // Calls do not nest: a second Lock while held does nothing, and one UnLock gives the lock up.
    if (!FLock.IsHeld())
        FLock.Acquire(LockFileName());
}

void TBaseTemplatesStorage::UnLock() { FLock.Release(); }
