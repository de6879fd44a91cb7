/*
 * Presents back-link records as the cells of a grid. The constructor gives the base model the
 * captions and one function that turns node, column and role into a value; the overrides change
 * only what this grid does differently. An edit goes from setData to the handler set by
 * SetOnEditAddress and, if taken, comes back as a repaint of the row.
 */
#include "qvBackLinkModel.h"

#include "qvBackLinkColumns.h"

#include "web/ThisAndThatHttp.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QStyle>
#include <QUrl>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// The desktop's picture of a file type, asked once per suffix (the provider reads the theme).
QIcon FileTypeIcon(const QString &fileName)
{
    // Shared by all calls and without a lock, so this belongs to the GUI thread, as the style and
    // icon calls do.
    static QHash<QString, QIcon> icons;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    auto found = icons.constFind(suffix);
    if (found == icons.constEnd()) {
        // Only the suffix counts, so a made-up name is enough and no such file need exist: a path
        // ending in "a.PDF" asks for "page.pdf".
        QIcon icon = QFileIconProvider().icon(QFileInfo(QStringLiteral("page.") + suffix));
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        found = icons.insert(suffix, icon);
    }
    return *found;
}

QIcon StyleIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

} // namespace

QIcon BackLinkIcon(const TXMLUrlItem &item)
{
    switch (item.Status) {
    case tsPending:
    case tsActive:
    case tsSkipExternal: return FileTypeIcon(QStringLiteral("page.html"));
    case tsCompleted:
        // The order of the tests matters: an error status wins over the content type, and only an
        // HTML page is judged by its target.
        if (!IsHttpStatusOK(item.StatusCode))
            return StyleIcon(QStyle::SP_MessageBoxWarning);
        // path() leaves out the query, so "a.pdf?x=1" still gives the suffix pdf.
        if (!item.ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive))
            return FileTypeIcon(QUrl(item.Loc).path());
        return item.GetTarget().isEmpty() ? StyleIcon(QStyle::SP_MessageBoxCritical)
                                          : FileTypeIcon(QStringLiteral("page.html"));
    case tsFailed: return StyleIcon(QStyle::SP_MessageBoxCritical);
    case tsAborted:
    case tsSkipNOINDEX: return StyleIcon(QStyle::SP_MessageBoxWarning);
    }
    return {};
}

TBackLinkTreeModel::TBackLinkTreeModel(QObject *parent) : TCrawlTreeModel(parent)
{
    QStringList captions;
    for (int c = 0; c < kColumnCount; ++c)
        captions << ColumnCaption(c);
    SetColumns(captions, [](const TTreeNode *node, int column, int role) -> QVariant {
        const TXMLUrlItem *item = node->Record.data();
        // A node without a record gives empty cells for every role.
        if (!item)
            return {};
        try {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::ToolTipRole: return ColumnText(*item, column);
            // The editor starts with the plain address, not with the column text.
            case Qt::EditRole: return column == bcBacklink ? QVariant(item->Loc) : QVariant();
            case Qt::DecorationRole: return column == bcBacklink ? QVariant(BackLinkIcon(*item)) : QVariant();
            default: return {};
            }
        } catch (...) {
            return {}; // a cell that cannot be shown stays empty
        }
    });
}

void TBackLinkTreeModel::RowChanged(const TTreeNode *node) { NodeChanged(node); }

QVariant TBackLinkTreeModel::data(const QModelIndex &index, int role) const
{
    // Without a value for this role a view draws no check box.
    if (role == Qt::CheckStateRole)
        return {};
    return TCrawlTreeModel::data(index, role);
}

QVariant TBackLinkTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole)
        return ColumnCaption(section);
    return TCrawlTreeModel::headerData(section, orientation, role);
}

bool TBackLinkTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TTreeNode *node = NodeAt(index);
    if (role != Qt::EditRole || index.column() != bcBacklink || !node || !node->Record || !FOnEditAddress)
        return false;
    // The handler has to change the record itself, as nothing is written to it here. The whole row
    // is repainted because the picture and other cells are built from the same record.
    if (!FOnEditAddress(node, value.toString()))
        return false;
    RowChanged(node);
    return true;
}

Qt::ItemFlags TBackLinkTreeModel::flags(const QModelIndex &index) const
{
    const TTreeNode *node = NodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only offers the editor; setData still refuses the edit when no handler is set.
    if (index.column() == bcBacklink && node->Record)
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace qvBackLinks
