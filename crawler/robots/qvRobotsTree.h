#pragma once
// The structured view of a robots.txt document: one row per element with a child row per
// record of an exclusion block; columns "Type", "Value", "Comments". The model only reads the
// document; whoever changes the document calls Reset.

#include <QAbstractItemModel>

namespace qvRobots {

class TQVRobotsElement;
class TQVRobotsFile;
class TQVRobotsRecord;

// The "Type" text of an element: the kind's name, for a custom line "Custom (Name)"; a line
// kept as read shows as "Custom" with the line as its value.
QString ElementTypeCaption(const TQVRobotsElement &element);

class TRobotsTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TRobotsTreeModel(TQVRobotsFile *file, QObject *parent = nullptr);

    void Reset();
    // The element of a row (a record row stands for its element), nullptr for none.
    TQVRobotsElement *ElementOf(const QModelIndex &index) const;
    // The record of a record row, else nullptr.
    TQVRobotsRecord *RecordOf(const QModelIndex &index) const;
    QModelIndex IndexOfElement(int element) const { return index(element, 0); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TQVRobotsFile *FFile; // not owned
};

} // namespace qvRobots
