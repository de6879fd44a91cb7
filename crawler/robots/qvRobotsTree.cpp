/*
 * Presents the document to Qt views as a two-level tree without storing pointers in the indexes.
 * An index carries only positions: its row, and an internal id that tells which element a record
 * row belongs to. Lookups go through ElementOf and RecordOf, which check those positions against
 * the current document and give null when nothing is there.
 */
#include "qvRobotsTree.h"

#include "qvRobots.h"

#include "data/qvTextTable.h"

namespace qvRobots {

namespace {
// Record rows carry their element's index + 1; element rows carry 0.
constexpr quintptr kElementRow = 0;
} // namespace

QString ElementTypeCaption(const TQVRobotsElement &element)
{
    const QString kind = RobotsElementTypeName(element.ElementType);
    if (element.ElementType != reCustom || element.IsUnparsedLine())
        return kind;
    return kind + QStringLiteral(" (") + element.Name + u')';
}

TRobotsTreeModel::TRobotsTreeModel(TQVRobotsFile *file, QObject *parent) : QAbstractItemModel(parent), FFile(file) {}

void TRobotsTreeModel::Reset()
{
    // Indexes hold positions, so after an insertion or removal they could point at a different
    // element. The reset makes views drop them all, and selection and expansion go with them.
    beginResetModel();
    endResetModel();
}

TQVRobotsElement *TRobotsTreeModel::ElementOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // For an element row the row itself is the position. Record 2 of element 3 has row 2 and id 4,
    // so 4 - 1 gives element 3.
    const int element = index.internalId() == kElementRow ? index.row() : int(index.internalId()) - 1;
    return element < FFile->Count() ? FFile->GetItem(element) : nullptr;
}

TQVRobotsRecord *TRobotsTreeModel::RecordOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == kElementRow)
        return nullptr;
    TQVRobotsElement *element = ElementOf(index);
    return element && index.row() < element->Records.Count() ? element->Records.GetItem(index.row()) : nullptr;
}

QModelIndex TRobotsTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= 3)
        return {};
    if (!parent.isValid())
        return row < FFile->Count() ? createIndex(row, column, kElementRow) : QModelIndex();
    if (parent.internalId() != kElementRow)
        return {};
    const TQVRobotsElement *element = ElementOf(parent);
    if (!element || row >= element->Records.Count())
        return {};
    // The + 1 keeps records of element 0 apart from element rows, whose id is 0.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TRobotsTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kElementRow)
        return {};
    // The parent is in column 0 because only that column has children, as rowCount also requires.
    return createIndex(int(child.internalId()) - 1, 0, kElementRow);
}

int TRobotsTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return FFile->Count();
    if (parent.internalId() != kElementRow || parent.column() != 0)
        return 0;
    const TQVRobotsElement *element = ElementOf(parent);
    // Records of an element of another kind are not shown as child rows, even if it holds some.
    return element && element->ElementType == reExclusion ? element->Records.Count() : 0;
}

int TRobotsTreeModel::columnCount(const QModelIndex &) const
{
    return 3;
}

QVariant TRobotsTreeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    if (const TQVRobotsRecord *record = RecordOf(index)) {
        switch (index.column()) {
        case 0: return record->ItemType;
        case 1: return record->Name;
        default: return record->Comments;
        }
    }
    const TQVRobotsElement *element = ElementOf(index);
    // A record row whose record is gone still resolves to its element; without this test it would
    // show the element's text as if it were its own.
    if (!element || index.internalId() != kElementRow)
        return {};
    switch (index.column()) {
    case 0: return ElementTypeCaption(*element);
    case 1: return element->Value;
    default: return element->Comment;
    }
}

QVariant TRobotsTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const keys[] = {"colType", "colValue", "colComments"};
    return section >= 0 && section < 3 ? qv::qvText(QStringLiteral("qvRobotsEditor"), QString::fromLatin1(keys[section]))
                                       : QVariant();
}

} // namespace qvRobots
