#pragma once
// The page list of the crawl tool views: a tree view of a crawl tree model whose rows are
// selected whole (several at a time), whose header sorts the pages by the view's comparison
// (a second click on the column turns the order), and whose context menu holds the view's
// commands; with the commands every such list has on its selected pages and its column widths
// in the settings.

#include "qvCrawlTreeModel.h"

#include "app/qvHeaderSort.h"

#include <QTreeView>

#include <functional>
#include <tuple>

class QAction;
class TQVProject;
class TRegistryIniFile;

namespace qvCrawler {

class TCrawlListView : public QTreeView
{
    Q_OBJECT
public:
    // Below 0 when a goes before b by column, above 0 when after.
    using TCompare = std::function<qint64(int column, qvSiteMapTypes::TXMLUrlItem *a, qvSiteMapTypes::TXMLUrlItem *b)>;

    TCrawlListView(qvSiteMapTypes::TCrawlTreeModel *tree, TCompare compare, QWidget *parent = nullptr);

    // The records of the selected rows (rows without one are left out).
    QList<qvSiteMapTypes::TXMLUrlItem *> SelectedRecords() const;
    // The top-level pages by column, ascending unless they are already so; their links stay
    // under them.
    void SortBy(int column);
    // Unsorted: the pages in the order the crawl found them.
    void ResetSort();

    // Every selected page in the web browser.
    void OpenSelected() const;
    // The first selected page's address to the clipboard.
    void CopySelected() const;
    // "Open with..." for the first selected page, the project's own tools offered.
    QAction *MakeOpenWithMenu(const QString &caption, std::function<TQVProject *()> project);
    // The site's own files: a project with access to them, and a page of its host selected.
    bool CanOpenWith(TQVProject *project) const;

    // The page commands of a list view, children of view captioned from the text table unit:
    // "acLinkProps" (the selected pages' properties), "acLinkNavigate", "acLinkCopy",
    // "acLinkFind" (the find dialog, Ctrl+F; "IDS_TextNotFound" when nothing matches) and
    // "Open with..." ("tbEditWith"), in that order; the context menu holds them with
    // "Open with..." after "acLinkNavigate".
    std::tuple<QAction *, QAction *, QAction *, QAction *, QAction *>
    AddPageCommands(QWidget *view, const QString &unit, std::function<TQVProject *()> project);
    // Properties, navigate and copy want a selected page, find a page in the list, "Open
    // with..." the site's own files.
    void UpdatePageCommands(TQVProject *project);

    // The column widths as "Col_<column>" in section.
    void LoadColumnWidths(const TRegistryIniFile &registry, const QString &section);
    void SaveColumnWidths(TRegistryIniFile &registry, const QString &section) const;

private:
    qvSiteMapTypes::TCrawlTreeModel *FTree; // the view's
    TCompare FCompare;
    qv::THeaderSort FSort;
    QAction *FProps = nullptr, *FNavigate = nullptr, *FCopy = nullptr, *FFind = nullptr, *FEditWith = nullptr;
};

} // namespace qvCrawler
