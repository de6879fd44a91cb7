#pragma once
// The back-link engine's tree as the grid shows it: one row per back link with the 18 columns
// of the column table, the status picture in the first column, no check boxes, and the address
// editable in place (the window decides whether an edit is taken).

#include "engines/qvCrawlTreeModel.h"

#include <QIcon>

#include <functional>

namespace qvBackLinks {

using qvSiteMapTypes::TTreeNode;

// The picture of a back link: the page picture while unchecked and for a page with links into
// the site, the failure picture for a broken address or a page without such links, the
// warning picture for an error status, a cancelled check or a no-follow link, and the
// desktop's picture of the file type for a fetched file that is no HTML page.
QIcon BackLinkIcon(const qvSiteMapTypes::TXMLUrlItem &item);

class TBackLinkTreeModel : public qvSiteMapTypes::TCrawlTreeModel
{
    Q_OBJECT
public:
    // An edit of the address: true when it was taken.
    using TEditAddress = std::function<bool(TTreeNode *node, const QString &text)>;

    explicit TBackLinkTreeModel(QObject *parent = nullptr);
    void SetOnEditAddress(TEditAddress handler) { FOnEditAddress = std::move(handler); }
    // Repaints every cell of the node's row.
    void RowChanged(const TTreeNode *node);

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TEditAddress FOnEditAddress;
};

} // namespace qvBackLinks
