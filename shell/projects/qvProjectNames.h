#pragma once
// Names the projects window and the new project wizard choose: copies, new folders, unique
// project files, scheduled-run names, the site age text, and the order of the project list.

#include <QDate>
#include <QString>

namespace qv {

// "<name> - Copy.sit", then "<name> - Copy (2).sit", ... : the first that does not exist.
QString DuplicateProjectFileName(const QString &projectFile);
// "<folder>/New folder", then "New folder (2)", ... : the first directory that does not exist.
QString NewFolderPath(const QString &parentFolder);
// "<folder>/<name>.sit", then "<name> (2).sit", ... ; `folder` ends with "/".
QString UniqueProjectFileName(const QString &folder, const QString &name);
// Why `name` cannot name a project file (or a project folder, `isFolder`) in `folder`: empty,
// holding a "/" (which would put it into another folder), or longer than the file system takes
// with room for a number " (99)", ".sit" and the lock file's ".~lock"; the limit is named.
// Empty when the name will do.
QString ProjectNameError(const QString &folder, const QString &name, bool isFolder = false);
// The longest name in bytes a project file of `folder` may have (see above).
int MaxProjectNameBytes(const QString &folder, bool isFolder = false);

// A project name from a file or project name: the folder and a ".sit" extension go, any other
// dot stays ("www.example.com" keeps its host).
QString ProjectNameOf(const QString &fileName);
// A project file name (without folder and ".sit") for a site address: its host, or the
// document's name when the address has no host part (a local file at the root). Characters
// a file name cannot hold become "_", so the name never leaves its folder and is never empty.
QString ProjectNameForAddress(const QString &url);
// The name (without folder and ".sit") the wizard proposes for a host.
QString ProposedProjectName(const QString &documentsFolder, const QString &host);

// "QV11" + the CRC-32 of projectID + suffix ("-ranking", "-submit") in 8 upper-case hex digits.
QString ProjectTaskName(const QString &projectID, const QString &suffix);

// "Unknown" below day 1; else "> N years" or "N months" since the date.
QString SiteAgeToStr(const QDate &date, const QDate &today = QDate::currentDate());

// The project list's order. Row has the public members of a storage entry: Name (full path),
// IsFolder, URL, Title, LastModified (day number), Size, LockedBy. Folders come first when
// ascending and last when descending; column 4 (type) and unknown columns compare equal.
template <typename Row>
int CompareProjectRows(const Row &a, const Row &b, int column, int direction)
{
    if (a.IsFolder != b.IsFolder)
        return (int(b.IsFolder) - int(a.IsFolder)) * direction;
    auto text = [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive); };
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    int result = 0;
    switch (column) {
    case 0: result = text(a.Name, b.Name); break;
    case 1: result = text(a.URL, b.URL); break;
    case 2: result = text(a.Title, b.Title); break;
    case 3: result = sign(a.LastModified, b.LastModified); break;
    case 5: result = sign(a.Size, b.Size); break;
    case 6: result = text(a.LockedBy, b.LockedBy); break;
    default: result = 0; break;
    }
    return result * direction;
}

} // namespace qv
