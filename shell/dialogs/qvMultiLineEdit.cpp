/*
 * Edits a ";"-separated value as a list of lines in a modal dialog. ShowMultiLineEditor calls
 * Load, which splits the value into lbStrings, and after OK joins the rows again through Value.
 * Selecting a row copies its text to edtValue; Add and Replace carry edtValue back into the list.
 * UpdateActions runs after changes of text, selection or rows and decides which buttons are
 * usable, so the click handlers do not look for duplicates themselves.
 */
#include "qvMultiLineEdit.h"

#include "data/qvTextTable.h"
#include "qvKeywordLists.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace qv {

namespace {
const QString kMultiLineEditUnit = QStringLiteral("qvMultiLineEdit");
QString MultiLineEditText(const char *key) { return qvText(kMultiLineEditUnit, QString::fromLatin1(key)); }
} // namespace

TfrmMultiLineEditor::TfrmMultiLineEditor(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(MultiLineEditText("Caption"));
    lblCaption = new QLabel(this);
    lbStrings = new QListWidget(this);
    edtValue = new QLineEdit(this);
    btnAdd = new QPushButton(MultiLineEditText("btnAdd"), this);
    btnReplace = new QPushButton(MultiLineEditText("btnReplace"), this);
    btnDelete = new QPushButton(MultiLineEditText("btnDelete"), this);
    btnOK = new QPushButton(MultiLineEditText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(MultiLineEditText("btnCancel"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblCaption, 0, 0);
    grid->addWidget(lbStrings, 1, 0, 4, 1);
    grid->addWidget(edtValue, 5, 0);
    grid->addWidget(btnAdd, 1, 1);
    grid->addWidget(btnReplace, 2, 1);
    grid->addWidget(btnDelete, 3, 1);
    grid->addWidget(btnOK, 6, 0, Qt::AlignRight);
    grid->addWidget(btnCancel, 6, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmMultiLineEditor::btnAddClick);
    connect(btnReplace, &QPushButton::clicked, this, &TfrmMultiLineEditor::btnReplaceClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmMultiLineEditor::btnDeleteClick);
    connect(lbStrings, &QListWidget::itemSelectionChanged, this, &TfrmMultiLineEditor::lbStringsClick);
    connect(edtValue, &QLineEdit::textChanged, this, &TfrmMultiLineEditor::UpdateActions);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

void TfrmMultiLineEditor::Load(const QString &caption, const QString &value)
{
    // The caption serves as the field's label too: "Skip:" is shown there as it is and gives the
    // title "Skip".
    setWindowTitle(QString(caption).remove(QLatin1Char(':')));
    lblCaption->setText(caption);
    lbStrings->clear();
    lbStrings->addItems(SemicolonValueToLines(value));
    if (lbStrings->count() > 0)
        lbStrings->setCurrentRow(0);
    // With rows present, setCurrentRow has already led here through the selection signal; an empty
    // list has no row to select, and edtValue must still be cleared.
    lbStringsClick();
}

QString TfrmMultiLineEditor::Value() const
{
    QStringList lines;
    for (int i = 0; i < lbStrings->count(); ++i)
        lines << lbStrings->item(i)->text();
    return LinesToSemicolonValue(lines);
}

bool TfrmMultiLineEditor::IsListed(const QString &text) const
{
    // Ignores case, so "ABC" in the list keeps "abc" from being added.
    for (int i = 0; i < lbStrings->count(); ++i)
        if (lbStrings->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TfrmMultiLineEditor::btnAddClick()
{
    lbStrings->addItem(edtValue->text().trimmed());
    // Making the new row current selects it, and lbStringsClick then puts the trimmed text back
    // into edtValue.
    lbStrings->setCurrentRow(lbStrings->count() - 1);
    UpdateActions();
}

void TfrmMultiLineEditor::btnReplaceClick()
{
    if (QListWidgetItem *item = lbStrings->currentItem())
        item->setText(edtValue->text().trimmed());
    // A new row text changes neither the selection nor edtValue, so no connected signal would
    // bring the buttons up to date.
    UpdateActions();
}

void TfrmMultiLineEditor::btnDeleteClick()
{
    // Deleting a QListWidgetItem takes it out of its list; with no current row this deletes null,
    // which does nothing.
    delete lbStrings->currentItem();
    UpdateActions();
}

void TfrmMultiLineEditor::lbStringsClick()
{
    QListWidgetItem *item = lbStrings->currentItem();
    // A row can be current without being selected; edtValue is then emptied.
    edtValue->setText(item && item->isSelected() ? item->text() : QString());
    UpdateActions();
}

void TfrmMultiLineEditor::UpdateActions()
{
    const QString text = edtValue->text();
    // The selected row counts as listed too, so right after a selection Add and Replace are off
    // until the text changes.
    const bool canAdd = !text.isEmpty() && !IsListed(text);
    const bool selected = lbStrings->currentItem() && lbStrings->currentItem()->isSelected();
    btnAdd->setEnabled(canAdd);
    btnReplace->setEnabled(canAdd && selected);
    btnDelete->setEnabled(selected);
}

bool ShowMultiLineEditor(const QString &caption, QString &value)
{
    TfrmMultiLineEditor dialog(QApplication::activeWindow());
    dialog.Load(caption, value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.Value();
    return true;
}

} // namespace qv
