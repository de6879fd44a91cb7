#pragma once
// One template list of the templates window in the four view styles of a file manager:
// large icons, small icons, list and details. The icon styles show a list view, details a
// tree view with columns; both share one model and one selection, so a style change keeps
// the rows and what is selected. Each row keeps its template item.

#include <QList>
#include <QIcon>
#include <QStackedWidget>
#include <QStringList>

class QAbstractItemView;
class QListView;
class QStandardItemModel;
class QTreeView;
class TBaseTemplateItem;

namespace qv {

enum TViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };
inline constexpr int kViewStyleCount = 4;

class TTemplateListView : public QStackedWidget {
    Q_OBJECT
public:
    // `headers`: every column, "Name" first. `icon` marks each row.
    TTemplateListView(const QString &name, const QStringList &headers, const QIcon &icon, QWidget *parent = nullptr);

    int ViewStyle() const { return FStyle; }
    // A style out of range is ignored (a hand-edited setting).
    void SetViewStyle(int style);
    QAbstractItemView *CurrentView() const;

    void Clear();
    // `texts`: the name, then one text per further column.
    void AddRow(TBaseTemplateItem *item, const QStringList &texts);
    void SetRowTexts(int row, const QStringList &texts);
    void RemoveRow(int row);
    int RowCount() const;
    QStringList RowTexts(int row) const;
    TBaseTemplateItem *ItemOfRow(int row) const;

    // Selected rows in ascending order.
    QList<int> SelectedRows() const;
    void SelectRows(const QList<int> &rows);

signals:
    // A row was selected (true) or only deselected (false).
    void SelectionChanged(bool selected);
    void RowDoubleClicked();
    void PopupRequested(const QPoint &globalPos);

private:
    void SetupView(QAbstractItemView *view);

    QStandardItemModel *FModel = nullptr;
    QListView *FIcons = nullptr;
    QTreeView *FDetails = nullptr;
    QIcon FIcon;
    int FStyle = vsReport;
};

} // namespace qv
