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

// How a page's file name came from its address. Only Own and Alias name the page's own file;
// the others are names changed to fit, which are another address's file or nobody's.
enum class TFileNameFit {
    Own,              // the decoded address path as it stands
    Alias,            // the file a server reads the address as: dot segments resolved, doubled
                      // "/" merged, a folder's default page, the query or the host folder dropped
    EscapedSeparator, // an escaped "/" or NUL, kept as "%2F" or "%00"
    Backslash,        // a "\" kept as "%5C" for a server that may read it as a separator
    Cut,              // a step cut to a file name's length
};
inline bool IsPagesOwnFile(TFileNameFit fit) { return fit == TFileNameFit::Own || fit == TFileNameFit::Alias; }
// The later of two fits in the order above: a name is as far from its address as its worst change.
inline TFileNameFit WorseFit(TFileNameFit a, TFileNameFit b) { return qMax(a, b); }

struct TSiteFile {
    QString Path;
    TFileNameFit Fit = TFileNameFit::Own;
};

// The file behind a page address of the site: the steps of its path (SafePathSteps) below the
// local folder, or below the host folder with "\" kept escaped, since a server (and our FTP
// layer) may read it as a separator. No address leads outside the folder, and no escape
// parts a name into folders. An address that names the host folder as its first step starts
// below it.
TSiteFile FileOnServer(const TSiteLocation &site, const QString &url);
inline QString FileNameOnServer(const TSiteLocation &site, const QString &url) { return FileOnServer(site, url).Path; }
// The folder FileNameOnServer puts files below, with a trailing "/".
QString FolderOnServer(const TSiteLocation &site);

// The steps of a still escaped address path that may name files below a folder, each decoded
// on its own. Only a real "/" parts them: ":" and "\" are characters a file name holds, and
// splitting on them would put "Help:Contents.html" over "Contents.html". A "/" or NUL that an
// escape stands for stays escaped and a step too long for a file name is cut (FittedFileName).
// "." and ".." (escaped or not) are resolved as a server resolves them, never above the
// first step, so no step leads out of the folder.
struct TSitePath {
    QStringList Steps;
    bool Folder = false; // the path names a folder: it is empty or ends in "/", "." or ".."
    TFileNameFit Fit = TFileNameFit::Own;
};
TSitePath SafePathSteps(const QString &encodedPath);

// name with `insert` put before its extension (the part from its last "."), the rest cut at a
// whole character until the whole fits kMaxFileNameBytes (platform/qvFileSystem.h): a long
// name keeps its extension, and names that differ in `insert` stay different.
QString FittedFileName(const QString &name, const QString &insert = {});
// The same for a folder's name, which has no extension: `suffix` goes at its end.
QString FittedFolderName(const QString &name, const QString &suffix = {});

// The path of a file name on the site's location (`DefaultPage` for an empty name).
QString PathOnServer(const TSiteLocation &site, const QString &fileName);
