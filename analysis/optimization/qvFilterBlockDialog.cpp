/*
 * Lets the user edit one group of conditions in a modal dialog, with one row of widgets per
 * condition. EditFilterBlock loads the group into rows, runs the dialog and stores the rows back
 * when it is accepted. A row reports a column change or a remove click with itself as the
 * argument, and the dialog answers, since it holds the columns' types and the list of rows. That
 * list, the layout and the last-row marks have to stay in step whenever a row is added or removed.
 */
#include "qvFilterBlockDialog.h"

#include "app/qvUtilsWorkTimer.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qvFilterBlock {

namespace {

QString DialogText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvFilterBlock"), QString::fromLatin1(key)); }

// Text columns are offered "Containing" to "Not Equal", every other type "Equal" onwards.
QList<TFilterOperator> OperatorsFor(TFilterDatatype type)
{
    if (type == fdString)
        return {foContaining, foExcluding, foEqual, foNotEqual};
    return {foEqual, foNotEqual, foLessThan, foLessOrEqual, foGreater, foGreaterOrEqual};
}

} // namespace

QString OperatorText(TFilterOperator op)
{
    switch (op) {
    case foContaining:
        return strSContaining;
    case foExcluding:
        return strSExcluding;
    case foEqual:
        return strSEqual;
    case foNotEqual:
        return strSNotEqual;
    case foLessThan:
        return strSLessThan;
    case foLessOrEqual:
        return strSLessOrEqual;
    case foGreater:
        return strSGreaterThan;
    case foGreaterOrEqual:
        return strSGreaterOrEqualThan;
    }
    return {};
}

QString AndText() { return strSAND; }
QString OrText() { return strSOR; }

TFilterCondition::TFilterCondition(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    cbColumn = new QComboBox(this);
    cbOperator = new QComboBox(this);
    edValue = new QLineEdit(this);
    btnRemove = new QPushButton(strSRemove, this);
    auto *upper = new QHBoxLayout;
    upper->addWidget(cbColumn, 2);
    upper->addWidget(cbOperator, 2);
    upper->addWidget(edValue, 3);
    upper->addWidget(btnRemove);

    pnlLogic = new QWidget(this);
    cbLogic = new QComboBox(pnlLogic);
    // The order matters: BoolAnd and SetBoolAnd take index 0 as OR and index 1 as AND.
    cbLogic->addItems({OrText(), AndText()});
    auto *lower = new QHBoxLayout(pnlLogic);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(new QLabel(strSLogOp, pnlLogic));
    lower->addWidget(cbLogic);
    lower->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(pnlLogic);
    connect(cbColumn, &QComboBox::currentIndexChanged, this, [this] { emit OnColumnChange(this); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { emit OnRemoveClick(this); });
}

void TFilterCondition::SetColumns(const QStringList &captions)
{
    // Clearing and filling the box would emit index changes and so column changes. As these are
    // held back, the caller has to fill the operators itself afterwards.
    const QSignalBlocker quiet(cbColumn);
    cbColumn->clear();
    cbColumn->addItems(captions);
    cbColumn->setCurrentIndex(captions.isEmpty() ? -1 : 0);
}

int TFilterCondition::Column() const { return cbColumn->currentIndex(); }

void TFilterCondition::SetColumn(int index)
{
    // The box emits nothing when its index stays the same, so the signal is sent by hand. Without
    // it the operator list would not be filled anew for a column that is already selected.
    if (index == cbColumn->currentIndex())
        emit OnColumnChange(this); // the operators follow the column also when it stays
    else
        cbColumn->setCurrentIndex(index);
}

int TFilterCondition::Condition() const
{
    // With nothing selected there is no data to read, and -1 tells StoreBlock to choose an
    // operator itself.
    return cbOperator->currentIndex() < 0 ? -1 : cbOperator->currentData().toInt();
}

// findData gives -1 for an operator that is not in the list, which leaves the box without a
// selection. The operators of the right column type must therefore be filled in before this call.
void TFilterCondition::SetCondition(int op) { cbOperator->setCurrentIndex(cbOperator->findData(op)); }

void TFilterCondition::FillOperators(TFilterDatatype type)
{
    cbOperator->clear();
    for (TFilterOperator op : OperatorsFor(type))
        cbOperator->addItem(OperatorText(op), int(op));
    // A refill drops the earlier choice and starts at the first operator offered.
    cbOperator->setCurrentIndex(0);
}

QString TFilterCondition::Value() const { return edValue->text(); }
void TFilterCondition::SetValue(const QString &value) { edValue->setText(value); }
bool TFilterCondition::BoolAnd() const { return cbLogic->currentIndex() == 1; }
void TFilterCondition::SetBoolAnd(bool value) { cbLogic->setCurrentIndex(value ? 1 : 0); }
void TFilterCondition::Clear() { edValue->clear(); }

void TFilterCondition::SetIsLast(bool AValue)
{
    // The last row has no next one to join, so its logic box is only hidden. It keeps its setting,
    // which shows again once another row follows.
    FIsLast = AValue;
    pnlLogic->setVisible(!AValue);
}

TfrmFilterBlock::TfrmFilterBlock(const TFilterDataArray &filterData, bool isNew, QWidget *parent)
    : QDialog(parent), FFilterData(filterData), FisNew(isNew)
{
    setWindowTitle(DialogText(isNew ? "IDS_0" : "IDS_1"));
    resize(640, 320);
    scrlbxFilter = new QScrollArea(this);
    scrlbxFilter->setWidgetResizable(true);
    FRows = new QWidget;
    FRowsLayout = new QVBoxLayout(FRows);
    // The stretch stays the last item of the layout and pushes the rows to the top.
    FRowsLayout->addStretch();
    scrlbxFilter->setWidget(FRows);
    // One wheel notch moves one row-sized step, not a page.
    scrlbxFilter->verticalScrollBar()->setSingleStep(12);

    btnAddCondition = new QPushButton(DialogText("btnAddCondition"), this);
    btnOK = new QPushButton(DialogText("btnOK"), this);
    btnCancel = new QPushButton(DialogText("btnCancel"), this);
    btnOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddCondition);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scrlbxFilter);
    layout->addLayout(buttons);

    connect(btnAddCondition, &QPushButton::clicked, this, [this] {
        AppendCondition();
        UpdateLastMarks();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFilterCondition *TfrmFilterBlock::AppendCondition()
{
    auto *row = new TFilterCondition(FRows);
    // Inserts before the closing stretch: with two rows and the stretch the count is 3, so the new
    // row goes in at index 2. Callers run UpdateLastMarks afterwards, once for however many rows
    // they added.
    FRowsLayout->insertWidget(FRowsLayout->count() - 1, row);
    connect(row, &TFilterCondition::OnColumnChange, this, &TfrmFilterBlock::ColumnChanged);
    connect(row, &TFilterCondition::OnRemoveClick, this, &TfrmFilterBlock::RemoveFilterCondition);
    QStringList captions;
    for (const TFilterDataRec &column : FFilterData)
        captions << column.DisplayName;
    row->SetColumns(captions);
    // SetColumns has selected the first column silently, so the operators are filled here for that
    // column's type.
    row->FillOperators(FFilterData.isEmpty() ? fdString : FFilterData.first().DataType);
    FFilters.append(row);
    return row;
}

void TfrmFilterBlock::ColumnChanged(TFilterCondition *row)
{
    const int column = row->Column();
    // With no column selected the index is -1, and the text operators are offered.
    row->FillOperators(column >= 0 && column < FFilterData.size() ? FFilterData[column].DataType : fdString);
}

void TfrmFilterBlock::LoadBlock(const TFilterBlock &block)
{
    for (const TFilterElement *element : *block.GetElements()) {
        TFilterCondition *row = AppendCondition();
        // The column comes first, because setting it refills the operators and would discard an
        // operator set earlier.
        row->SetColumn(element->GetColumnIndex());
        row->SetCondition(int(element->GetFilterOperator()));
        row->SetValue(element->GetValue());
        row->SetBoolAnd(element->GetBoolAnd());
    }
    // An empty group still gets one row to type into; StoreBlock drops it again if its value stays
    // empty.
    if (FFilters.isEmpty())
        AppendCondition();
    UpdateLastMarks();
}

void TfrmFilterBlock::StoreBlock(TFilterBlock &block) const
{
    TFilterElements &elements = *block.GetElements();
    // The group is rebuilt from the rows. Those without a value are left out, so a dialog with
    // nothing but empty values stores a group without conditions, which lets each row of the list
    // pass.
    elements.Clear();
    for (const TFilterCondition *row : FFilters) {
        if (row->Value().isEmpty())
            continue;
        TFilterElement *element = elements.Add();
        const int column = row->Column();
        element->SetColumnIndex(column);
        // For an index outside the columns the title and type keep the new element's defaults, an
        // empty title and text.
        if (column >= 0 && column < FFilterData.size()) {
            element->SetColumnTitle(FFilterData[column].DisplayName);
            element->SetColumnDataType(FFilterData[column].DataType);
        }
        // A loaded operator the column does not offer shows none; the first one offered is kept.
        const int op = row->Condition();
        // Reads the element's type, so it has to follow the type's assignment above. A "less than"
        // loaded for a text column selects nothing there and is stored as foContaining.
        element->SetFilterOperator(op >= 0 ? TFilterOperator(op) : OperatorsFor(element->GetColumnDataType()).first());
        element->SetValue(row->Value());
        element->SetBoolAnd(row->BoolAnd());
    }
}

void TfrmFilterBlock::RemoveFilterCondition(TFilterCondition *row)
{
    // Clearing comes before the count is checked, so that removing the only row empties it and
    // leaves it in place.
    row->Clear();
    if (FFilters.size() <= 1)
        return;
    FFilters.removeOne(row);
    // Out of the list and hidden at once, the row no longer counts for StoreBlock or the last
    // marks, though the widget lives on until the scheduled work runs. If the dialog is destroyed
    // before that, the row goes with it as a child, the QPointer becomes null and the delete does
    // nothing.
    row->hide();
    // The row is freed outside its own button's click.
    QPointer<TFilterCondition> doomed(row);
    ScheduleWork(
        [doomed](bool &) {
            QCoreApplication::processEvents();
            delete doomed.data();
        },
        100);
    // If the last row was removed, the one before it now has to hide its logic box.
    UpdateLastMarks();
}

void TfrmFilterBlock::UpdateLastMarks()
{
    // Painting is held back while the marks change, so that the rows are redrawn once with their
    // final state.
    FRows->setUpdatesEnabled(false);
    for (TFilterCondition *row : FFilters)
        row->SetIsLast(row == FFilters.last());
    FRows->setUpdatesEnabled(true);
}

bool EditFilterBlock(const TFilterDataArray &FilterData, TFilterBlock &Block, bool IsNew, QWidget *parent)
{
    // The edits live in the dialog's widgets until StoreBlock, so cancelling leaves the group as
    // it was.
    TfrmFilterBlock dialog(FilterData, IsNew, parent);
    dialog.LoadBlock(Block);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreBlock(Block);
    return true;
}

} // namespace qvFilterBlock
