#pragma once
// "Run task as": the account and password a scheduled run uses. The password is handed to the
// caller only; nothing here stores it.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qv {

class TfrmTaskPassword : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTaskPassword(QWidget *parent = nullptr);
    QLineEdit *edtAccount = nullptr;
    QLineEdit *edtPass1 = nullptr;
    QLineEdit *edtPass2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    void PassChange();
};

// The name of the user running the program.
QString CurrentUserName();

bool ShowTaskPassword(QString &account, QString &password);

} // namespace qv
