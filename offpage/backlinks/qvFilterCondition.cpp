/*
 * Builds one filter row from two combo boxes, a value field and a button, and turns what is
 * selected in them into plain numbers and text. User actions and SetColumn reach the owner through
 * two optional callbacks that receive the row itself, so one handler can serve many rows.
 */
#include "qvFilterCondition.h"

#include "data/qvSharedTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qvBackLinks {

TFilterCondition::TFilterCondition(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("FilterCondition"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setFixedHeight(33);
    FFilterName = new QComboBox(this);
    FFilterName->setObjectName(QStringLiteral("FFilterName"));
    FFilterName->setFixedWidth(280);
    FFilterCondition = new QComboBox(this);
    FFilterCondition->setObjectName(QStringLiteral("FFilterCondition"));
    FFilterCondition->setFixedWidth(240);
    FFilterValue = new QLineEdit(this);
    FFilterValue->setObjectName(QStringLiteral("FFilterValue"));
    FFilterValue->setFixedHeight(21);
    FFilterDelete = new QPushButton(strSRemove, this);
    FFilterDelete->setObjectName(QStringLiteral("FFilterDelete"));
    FFilterDelete->setFixedSize(72, 21);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);
    layout->addWidget(FFilterName);
    layout->addWidget(FFilterCondition);
    layout->addWidget(FFilterValue, 1);
    layout->addWidget(FFilterDelete);

    // activated fires for a choice by the user and not for setCurrentIndex, so SetColumn calls the
    // handler itself and no change is reported twice.
    connect(FFilterName, &QComboBox::activated, this, [this] {
        if (FOnColumnChange)
            FOnColumnChange(this);
    });
    connect(FFilterDelete, &QPushButton::clicked, this, [this] {
        if (FOnRemoveClick)
            FOnRemoveClick(this);
    });
}

int TFilterCondition::Column() const { return FFilterName->currentIndex(); }

void TFilterCondition::SetColumn(int AValue)
{
    // An index out of range clears the selection: with 5 entries, 5 becomes -1. The handler is
    // called in that case too.
    FFilterName->setCurrentIndex(AValue >= 0 && AValue < FFilterName->count() ? AValue : -1);
    if (FOnColumnChange)
        FOnColumnChange(this);
}

int TFilterCondition::Condition() const
{
    const int index = FFilterCondition->currentIndex();
    // Without a selection the item data would convert to 0, which could pass for a real code,
    // hence the explicit -1.
    return index >= 0 ? FFilterCondition->itemData(index).toInt() : -1;
}

void TFilterCondition::SetCondition(int AValue) { FFilterCondition->setCurrentIndex(FFilterCondition->findData(AValue)); }

QString TFilterCondition::Value() const { return FFilterValue->text(); }
void TFilterCondition::SetValue(const QString &AValue) { FFilterValue->setText(AValue); }
void TFilterCondition::Clear() { FFilterValue->clear(); }

} // namespace qvBackLinks
