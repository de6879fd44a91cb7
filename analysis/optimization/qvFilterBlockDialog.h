#pragma once
// The dialog that edits one filter group: one row per condition (column, operator, value and
// the join to the next row), rows added and removed by the user. Rows with an empty value are
// dropped when the group is stored.

#include "qvFilterBlock.h"

#include <QDialog>
#include <QFrame>
#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace qvFilterBlock {

// The translated text of an operator, of the joins and of the row's labels.
QString OperatorText(TFilterOperator op);
QString AndText();
QString OrText();

// One editable condition row.
class TFilterCondition : public QFrame
{
    Q_OBJECT
public:
    explicit TFilterCondition(QWidget *parent = nullptr);

    // The offered columns' captions; the first column is selected.
    void SetColumns(const QStringList &captions);
    int Column() const;
    void SetColumn(int index);
    // The operator value of the selected operator item; -1 when none is selected.
    int Condition() const;
    // Selects the item carrying the operator, or none.
    void SetCondition(int op);
    // Refills the operator box for a column type and selects its first operator.
    void FillOperators(TFilterDatatype type);
    QString Value() const;
    void SetValue(const QString &value);
    bool BoolAnd() const;
    void SetBoolAnd(bool value);
    // Empties the value.
    void Clear();
    // The join to the next row shows on every row but the last.
    void SetIsLast(bool AValue);
    bool IsLast() const { return FIsLast; }

    QComboBox *cbColumn = nullptr;
    QComboBox *cbOperator = nullptr;
    QLineEdit *edValue = nullptr;
    QPushButton *btnRemove = nullptr;
    QWidget *pnlLogic = nullptr;
    QComboBox *cbLogic = nullptr;

signals:
    void OnColumnChange(TFilterCondition *row);
    void OnRemoveClick(TFilterCondition *row);

private:
    bool FIsLast = false;
};

class TfrmFilterBlock : public QDialog
{
    Q_OBJECT
public:
    TfrmFilterBlock(const TFilterDataArray &filterData, bool isNew, QWidget *parent = nullptr);

    // Fills the rows from the group: one empty row when it has no conditions.
    void LoadBlock(const TFilterBlock &block);
    // Stores the rows with a value into the group, in row order.
    void StoreBlock(TFilterBlock &block) const;

    TFilterCondition *AppendCondition();
    // Clears the row; removes it (and frees it a moment later) unless it is the only one.
    void RemoveFilterCondition(TFilterCondition *row);
    const QList<TFilterCondition *> &Filters() const { return FFilters; }

    QScrollArea *scrlbxFilter = nullptr;
    QPushButton *btnAddCondition = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void ColumnChanged(TFilterCondition *row);
    void UpdateLastMarks();

    QList<TFilterCondition *> FFilters; // the rows in display order; widgets of the scroll box
    TFilterDataArray FFilterData;
    bool FisNew;
    QWidget *FRows = nullptr;
    QVBoxLayout *FRowsLayout = nullptr;
};

// Edits the group in the dialog; true when the user confirmed, the group then holding the rows.
bool EditFilterBlock(const TFilterDataArray &FilterData, TFilterBlock &Block, bool IsNew, QWidget *parent = nullptr);

} // namespace qvFilterBlock
