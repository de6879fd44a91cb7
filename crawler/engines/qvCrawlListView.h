#pragma once
// The page list of the crawl tool views: a tree view of a crawl tree model whose rows are
// selected whole (several at a time), whose header sorts the pages by the view's comparison
// (a second click on the column turns the order), and whose context menu holds the view's
// commands; with the commands every such list has on its selected pages.

#include "qvCrawlTreeModel.h"

#include <QTreeView>

#include <functional>

class QAction;
class TQVProject;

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

private:
    qvSiteMapTypes::TCrawlTreeModel *FTree; // the view's
    TCompare FCompare;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

} // namespace qvCrawler
