#pragma once
// One condition row of the back-link filter panel: the column box, the operator box (each entry
// carrying its operator code), the value and "Remove". The window fills the boxes; the row only
// reports a new column and a click on "Remove".

#include "qvBackLinkFilter.h"

#include <QFrame>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qvBackLinks {

class TFilterCondition : public QFrame
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TFilterCondition *sender)>;

    explicit TFilterCondition(QWidget *AParent);

    // The selected column, -1 when none. Setting it selects the entry and reports the change.
    int Column() const;
    void SetColumn(int AValue);
    // The operator code of the selected operator entry, -1 when none; setting a code the box
    // does not hold leaves it without a selection.
    int Condition() const;
    void SetCondition(int AValue);
    QString Value() const;
    void SetValue(const QString &AValue);
    void SetOnColumnChange(TNotifyEvent handler) { FOnColumnChange = std::move(handler); }
    void SetOnRemoveClick(TNotifyEvent handler) { FOnRemoveClick = std::move(handler); }
    // Empties the value.
    void Clear();
    TFilterRow Row() const { return {Column(), Condition(), Value()}; }

    QComboBox *FFilterName = nullptr;      // the column names
    QComboBox *FFilterCondition = nullptr; // the operators, code as item data
    QPushButton *FFilterDelete = nullptr;
    QLineEdit *FFilterValue = nullptr;

private:
    TNotifyEvent FOnColumnChange;
    TNotifyEvent FOnRemoveClick;
};

} // namespace qvBackLinks
