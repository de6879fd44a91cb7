/*
 * Asks for the account and password of a scheduled run. ShowTaskPassword fills in the account,
 * runs TfrmTaskPassword modally and copies the fields back after OK. PassChange runs on each edit
 * of either password field and keeps OK disabled until TaskPasswordsMatch accepts the pair, so the
 * caller needs no comparison of its own.
 */
#include "qvTaskPassword.h"

#include "data/qvTextTable.h"
#include "dialogs/qvKeywordLists.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <pwd.h>
#include <unistd.h>

namespace qv {

namespace {
const QString kTaskPasswordUnit = QStringLiteral("qvTaskPassword");
QString TaskPasswordText(const char *key) { return qvText(kTaskPasswordUnit, QString::fromLatin1(key)); }
} // namespace

QString CurrentUserName()
{
    // Uses the effective user, not the login name. The name is copied into a QString at once
    // because getpwuid returns static storage that a later call may overwrite. Without a passwd
    // entry the USER variable is used, which may be empty.
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

TfrmTaskPassword::TfrmTaskPassword(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(TaskPasswordText("Caption"));
    // With CustomizeWindowHint the title bar shows just what is listed, so it has no close button;
    // Cancel and Esc still reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edtAccount = new QLineEdit(this);
    edtPass1 = new QLineEdit(this);
    edtPass2 = new QLineEdit(this);
    for (QLineEdit *e : {edtPass1, edtPass2}) {
        e->setEchoMode(QLineEdit::Password);
        connect(e, &QLineEdit::textChanged, this, &TfrmTaskPassword::PassChange);
    }
    btnOK = new QPushButton(TaskPasswordText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(TaskPasswordText("btnCancel"), this);
    auto *form = new QFormLayout(this);
    form->addRow(TaskPasswordText("lblAccount"), edtAccount);
    form->addRow(TaskPasswordText("lblPass1"), edtPass1);
    form->addRow(TaskPasswordText("lblPass2"), edtPass2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the first state of OK, since no textChanged has fired yet. It must come after btnOK is
    // created.
    PassChange();
}

void TfrmTaskPassword::PassChange()
{
    btnOK->setEnabled(TaskPasswordsMatch(edtPass1->text(), edtPass2->text()));
}

// The account goes in and out, while the password is output only and is never prefilled. On Cancel
// both arguments keep their values.
bool ShowTaskPassword(QString &account, QString &password)
{
    TfrmTaskPassword dialog(QApplication::activeWindow());
    dialog.edtAccount->setText(account.isEmpty() ? CurrentUserName() : account);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    account = dialog.edtAccount->text();
    password = dialog.edtPass1->text();
    return true;
}

} // namespace qv
