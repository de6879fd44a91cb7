/*
 * Lets the user edit an e-mail address and password in a modal dialog. EditServiceAccount fills
 * the edits, runs the dialog and copies both values back only after OK. Signals from the edits and
 * the check box keep the OK button and the password display current.
 */
#include "qvGoogleAccount.h"

#include "data/qvTextTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qvKeywords {

namespace {
const QString kGoogleAccountUnit = QStringLiteral("qvGoogleAccount");
QString GoogleAccountText(const char *key) { return qv::qvText(kGoogleAccountUnit, QString::fromLatin1(key)); }
} // namespace

TfrmGoogleAccount::TfrmGoogleAccount(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoogleAccount"));
    setWindowTitle(GoogleAccountText("Caption"));
    edtEmail = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    chkHide = new QCheckBox(GoogleAccountText("chkHide"), this);
    chkHide->setChecked(true);
    btnOK = new QPushButton(GoogleAccountText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(GoogleAccountText("btnCancel"), this);

    auto *form = new QFormLayout;
    form->addRow(GoogleAccountText("lblEmail"), edtEmail);
    form->addRow(GoogleAccountText("lblPassword"), edtPassword);
    form->addRow(QString(), chkHide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The layouts are complete here, so the height hint covers all rows.
    resize(360, sizeHint().height());

    connect(chkHide, &QCheckBox::toggled, this, &TfrmGoogleAccount::chkHideClick);
    connect(edtEmail, &QLineEdit::textChanged, this, &TfrmGoogleAccount::UpdateActions);
    connect(edtPassword, &QLineEdit::textChanged, this, &TfrmGoogleAccount::UpdateActions);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The box was ticked before its signal was connected, so the echo mode must be set by hand
    // once.
    chkHideClick();
    UpdateActions();
}

void TfrmGoogleAccount::chkHideClick()
{
    // The echo mode changes only what is drawn; text() still returns the real password.
    edtPassword->setEchoMode(chkHide->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TfrmGoogleAccount::UpdateActions()
{
    // OK needs both edits filled; the text is not trimmed, so a single blank counts.
    btnOK->setEnabled(!edtEmail->text().isEmpty() && !edtPassword->text().isEmpty());
}

bool EditServiceAccount(QString &email, QString &password)
{
    TfrmGoogleAccount dialog(QApplication::activeWindow());
    // Setting the texts fires textChanged, so OK is already enabled when both given values are
    // non-empty.
    dialog.edtEmail->setText(email);
    dialog.edtPassword->setText(password);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    email = dialog.edtEmail->text();
    password = dialog.edtPassword->text();
    return true;
}

} // namespace qvKeywords
