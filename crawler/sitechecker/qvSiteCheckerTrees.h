#pragma once
// How the site checker's trees grow beyond the crawl's own rows (the pages that link to a
// broken link, a page's validation findings, a page's embedded objects), and the local file
// names made from crawled addresses.

#include "qvSiteCheckerColumns.h"

#include "model/qvClassesServerPaths.h"

#include <QHash>
#include <QSet>

namespace qvSiteChecker {

using qvSiteMapTypes::TCrawlTreeModel;

// Link Validator: a failed record's children are the pages that link to it, last first.
void RebuildInLinkChildren(TCrawlTreeModel &tree, TTreeNode *node);
// HTML Validator: a checked page's children are its findings, in order.
void RebuildValidationChildren(TCrawlTreeModel &tree, TTreeNode *node);
// Code Shrinker: a local page ("file://") is its own compressed copy's name when none is set.
void SetLocalCompressedFileName(TXMLUrlItem &record);
// Load Time Checker: each page gets its embedded objects as children, and its FullSize
// becomes its own size plus theirs.
void AddEmbeddedObjects(const TLinkCheckManager &manager);

// The file name of a crawled address (its last path step once dot segments are resolved,
// without query and fragment, escapes such as "%23" and "%3A" decoded into the name, the
// default page for a folder, "temp.htm" when it has none), inside the folder: "..", absolute
// paths and encoded separators (kept as "%2F") cannot lead out.
QString SiteFileName(const QString &folder, const QString &loc, const QString &defaultPage);
// Where "Save all" puts a crawled address: its path below the crawl's start folder, so
// "tutorial/index.html" and "library/index.html" stay two files; an address outside that
// folder falls back to SiteFileName. Neither can lead out of the folder. The fit says whether
// that is the address's path as it stands (see FileOnServer).
TSiteFile SiteMirrorFile(const QString &folder, const QString &baseURL, const QString &loc, const QString &defaultPage);

// The files of one "Save all" or "Upload all" below its folder. Two pages can still come to
// one name (an escape and the character it stands for, letter case on a file system that
// ignores it), and a page's file can stand where other pages need their folder ("wiki/Help"
// and "wiki/Help/Index"). "Save all" gives the later one the first free "name (2).ext",
// "name (3).ext", ... (a folder "name (2)"), so no page is saved over another or left without a
// file; "Upload all" writes a page's own file or none, and asks what stands in its way.
// Below a folder of a server the file system cannot be asked: only the names claimed in this
// run count (ClaimsOnly).
enum class TNameCheck { OnDisk, ClaimsOnly };

// What keeps a page from its own file name.
enum class TNameClash {
    None,
    SameFile,       // an earlier page of this run was written there
    FolderInTheWay, // a folder has that name
    FileInTheWay,   // a file has the name of one of its folders
};

class TDistinctFileNames {
public:
    explicit TDistinctFileNames(const QString &folder, TNameCheck check = TNameCheck::OnDisk)
        : FFolder(folder), FCheck(check)
    {
    }

    // fileName (inside the folder), or the first form of it that no earlier page took.
    QString Claim(const QString &fileName);
    // What stands in the way of fileName itself; for SameFile, owner receives the page whose file
    // it is.
    TNameClash ClashOf(const QString &fileName, QString *owner = nullptr) const;
    // fileName was written for owner: a later name that the file system takes for the same file
    // is taken.
    void Written(const QString &fileName, const QString &owner = {});

private:
    QStringList StepsBelowFolder(const QString &fileName) const;
    void Take(const QString &fileName, const QString &owner);
    TNameClash FileClash(const QString &fileName, QString *owner = nullptr) const;
    bool FolderTaken(const QString &folderName) const;

    QString FFolder;
    TNameCheck FCheck;
    QHash<QString, QString> FClaimed;        // each name claimed, and the page written there
    QSet<QString> FClaimedFolders;           // the folders those names lie in
    QHash<QPair<quint64, quint64>, QString> FWritten; // device and inode of each file written, and its page
};

} // namespace qvSiteChecker
