#pragma once
// One file of the open project's site copied to a local file, from wherever the site is
// published: by HTTP for a project without file access, by a file copy for a local or network
// folder, by FTP or SFTP otherwise. The site checker and every tool with "Open with..." use it;
// it works whether or not the site checker window exists.

#include "model/qvClassesServerPaths.h"

#include <QString>

class TQVProject;

namespace qv {

enum class TRemoteFileResult {
    Copied,   // ALocalFile now holds the file
    Missing,  // the server or folder answered that there is no such file
    Failed,   // it could not be asked or copied: no project, connection, login, local file, Cancel
};

// Copies the file; on failure shows "Could not open remote file "%s"." with the reason unless
// ASilent. A failure keeps the local file as it was.
TRemoteFileResult GetRemoteFile(const QString &ALocalFile, const QString &ARemoteFile, bool ASilent);

// Why a page whose file name had to be changed to fit (fit not IsPagesOwnFile) has no file on
// the site: that name is another address's file or nobody's.
QString NoOwnFileReason(TFileNameFit fit);
// Tells the user that the page at loc has no file of its own, and why.
void WarnNoOwnFile(const QString &loc, TFileNameFit fit);
// The page's own file on the project's site, which a tool may write back (the same rule as
// "Upload all"); empty after a warning that says why when the page has none.
QString OwnFileOfPage(const TQVProject &project, const QString &loc);
// What GetRemoteFile fetches for a page that a tool edits: the address itself for a project
// without file access, else OwnFileOfPage.
QString RemoteFileOfPage(const TQVProject &project, const QString &loc);

} // namespace qv
