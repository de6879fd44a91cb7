#pragma once
// Where a page or file of a project's site lies: in its local folder or on its server.

#include "model/qvClassesTypes.h"

#include <QString>
#include <QStringList>

struct TSiteLocation
{
    TLocationType LocationType = tlLocal;
    QString LocalFolder;
    QString HostDir;
    QString DefaultPage;
};

// The file behind a page address of the site: the steps of its path (SafePathSteps) below the
// local folder, or below the host folder with "\" kept escaped, since a server (and our FTP
// layer) may read it as a separator. No address leads outside the folder, and no escape
// parts a name into folders.
QString FileNameOnServer(const TSiteLocation &site, const QString &url);
// The folder FileNameOnServer puts files below, with a trailing "/".
QString FolderOnServer(const TSiteLocation &site);

// The steps of a still escaped address path that may name files below a folder, each decoded
// on its own. Only a real "/" parts them: ":" and "\" are characters a file name holds, and
// splitting on them would put "Help:Contents.html" over "Contents.html". A "/" or NUL that an
// escape stands for stays escaped, "." and ".." are dropped and a step too long for a file
// name is cut (FittedFileName), so no step leads out of the folder.
QStringList SafePathSteps(const QString &encodedPath);

// name with `insert` put before its extension (the part from its last "."), the rest cut at a
// whole character until the whole fits kMaxFileNameBytes (platform/qvFileSystem.h): a long
// name keeps its extension, and names that differ in `insert` stay different.
QString FittedFileName(const QString &name, const QString &insert = {});
// The same for a folder's name, which has no extension: `suffix` goes at its end.
QString FittedFolderName(const QString &name, const QString &suffix = {});

// The path of a file name on the site's location (`DefaultPage` for an empty name).
QString PathOnServer(const TSiteLocation &site, const QString &fileName);
