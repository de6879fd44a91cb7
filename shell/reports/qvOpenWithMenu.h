#pragma once
// "Open with...": the programs registered for a page's file type, and opening the page's file
// of the open project with one of them (a local site's own file, else a copy fetched from where
// the site is published).

#include <QString>

class QMenu;
class QWidget;
class TQVProject;

namespace qv {

// The file type of a page's address as its file name gives it; ".htm" when it has none.
QString OpenWithExtension(const QString &loc, const QString &defaultPage);
// Where a copy of a published page goes: the project's "Analysis" folder plus the page's path
// (SiteCopyPath); empty when that path would lead out of the folder or name one of the files
// the analyses keep there.
QString OpenWithLocalCopy(TQVProject *project, const QString &loc);

// A page's file copied to its local copy (OpenWithLocalCopy) for a tool to edit or open, and the
// file on the site it came from (RemoteFileOfPage). Both empty after the user was told why: the
// page has no file of its own on the site, its path gives no name in the folder, or the copy
// failed. A page refused before the copy leaves no folder behind.
struct TPageCopy {
    QString Local;
    QString Remote;
};
TPageCopy FetchPageCopy(TQVProject *project, const QString &loc);

// Fills menu with the programs for loc; each opens the page's file (none for an address that
// is no web address).
void FillOpenWithMenu(QMenu *menu, TQVProject *project, const QString &loc);

} // namespace qv
