/*
 * Asks for one line of text in an editable combo box that can offer earlier answers. InputQueryMRU
 * sets caption, prompt, list and start text, runs the dialog modally, and on OK returns the text
 * through value and saves it at the head of the list. UpdateActions keeps OK disabled while the
 * text is blank, and keyPressEvent holds Enter to the same rule.
 */
#include "qvInputQueryDlg.h"

#include "app/qvUtilsFolders.h"

#include "data/qvTextTable.h"
#include "qvKeywordLists.h"
#include "widgets/qvEditableBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {
const QString kInputQueryDlgUnit = QStringLiteral("qvInputQueryDlg");
QString InputQueryDlgText(const char *key) { return qvText(kInputQueryDlgUnit, QString::fromLatin1(key)); }
} // namespace

TfrmInputQuery::TfrmInputQuery(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(InputQueryDlgText("Caption"));
    Image1 = new QLabel(this);
    Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    lblPrompt = new QLabel(InputQueryDlgText("lblPrompt"), this);
    edtInput = new QComboBox(this);
    MakeEditable(edtInput);
    // Enter in the box must not add the text to its items; InputQueryMRU keeps the list itself.
    edtInput->setInsertPolicy(QComboBox::NoInsert);
    edtInput->setMinimumWidth(320);
    btnOK = new QPushButton(InputQueryDlgText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(InputQueryDlgText("btnCancel"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lblPrompt, 0, 1);
    grid->addWidget(edtInput, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtInput, &QComboBox::editTextChanged, this, &TfrmInputQuery::UpdateActions);
    UpdateActions();
}

// Trimming serves the test only: " a " enables OK and is returned with its spaces.
void TfrmInputQuery::UpdateActions() { btnOK->setEnabled(!edtInput->currentText().trimmed().isEmpty()); }

void TfrmInputQuery::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms only while OK is enabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (btnOK->isEnabled())
            btnOK->click();
        // Enter ends here even when OK is disabled, so QDialog does not act on it as well.
        return;
    }
    QDialog::keyPressEvent(event);
}

QStringList ReadRecentEntries(const QString &ident)
{
    QStringList entries;
    LoadRecentList(entries, ident);
    return entries;
}

bool InputQueryMRU(const QString &caption, const QString &prompt, QString &value, const QString &ident)
{
    TfrmInputQuery dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.lblPrompt->setText(prompt);
    QStringList recent;
    if (!ident.isEmpty()) {
        recent = ReadRecentEntries(ident);
        dialog.edtInput->addItems(recent);
    }
    // Must follow addItems: the first item added to an empty combo box becomes current and puts
    // its own text into the edit.
    dialog.edtInput->setEditText(value);
    dialog.UpdateActions();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.edtInput->currentText();
    // An empty ident means no history: nothing was loaded above and nothing is saved here. Cancel
    // saves nothing either and leaves value as it was.
    if (!ident.isEmpty()) {
        recent.prepend(value); // neither de-duplicated nor limited
        SaveRecentList(recent, ident);
    }
    return true;
}

} // namespace qv
