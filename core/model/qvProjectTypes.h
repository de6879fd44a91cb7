#pragma once
// The projects folder as a tree of sub-folders and project files, for the project list.

#include "persist/zbClasses.h"

class TQVLocalItem;

class TQVLocalItems : public TTypedCollection<TQVLocalItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
    // The folder item that owns this list; nullptr for the top list.
    TQVLocalItem *Parent() const;
};

// One folder or project file.
class TQVLocalItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(qint64 Size MEMBER Size)
    Q_PROPERTY(bool IsFolder MEMBER IsFolder)
    Q_PROPERTY(double LastModified MEMBER LastModified)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(TQVLocalItems *SubItems READ GetSubItems)
    Q_PROPERTY(QString GUID MEMBER GUID)
    Q_PROPERTY(QString LockedBy MEMBER LockedBy)

public:
    Q_INVOKABLE explicit TQVLocalItem(QObject *parent = nullptr);

    TQVLocalItems *GetSubItems() const { return FSubItems; }

    QString Name;            // full path
    qint64 Size = -1;        // -1 for a folder
    bool IsFolder = false;
    double LastModified = -1; // local day number at two-second resolution; -1 for a folder
    QString URL, Title;      // filled by the project list
    QString GUID, LockedBy;

private:
    TQVLocalItems *FSubItems; // owned (child)
};

class TQVLocalStorage : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TQVLocalItems *Items READ GetItems)

public:
    Q_INVOKABLE explicit TQVLocalStorage(QObject *owner = nullptr);

    TQVLocalItems *GetItems() const { return FItems; }
    QString GetProjectsDir() const { return FProjectsDir; }
    // Rescans when the folder differs from the current one.
    void SetProjectsDir(const QString &value);
    TQVLocalItem *Root() const { return FRoot; }

    // Rebuilds the tree when ProjectsDir exists; otherwise leaves it as it is.
    void Refresh();
    // Depth-first search by full path, letter case ignored.
    TQVLocalItem *FindItem(const QString &name) const;

private:
    TQVLocalItems *FItems; // owned (child)
    QString FProjectsDir;
    TQVLocalItem *FRoot = nullptr; // item of FItems
};

// Adds the folder's sub-folders and ".sit" files to `items`, recursively, leaving out "AppData"
// and "Reports". A folder reached again through a symbolic link is listed but not entered.
void ScanProjectFolder(const QString &folder, TQVLocalItems *items);
