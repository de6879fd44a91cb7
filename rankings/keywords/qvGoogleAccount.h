#pragma once
// The service account dialog ("Google Account:"): the e-mail address and password of one
// account of a keyword service. The password is hidden while "Hide password" is ticked, as it
// is when the dialog opens.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qvKeywords {

class TfrmGoogleAccount : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGoogleAccount(QWidget *parent = nullptr);

    QLineEdit *edtEmail = nullptr;
    QLineEdit *edtPassword = nullptr;
    QCheckBox *chkHide = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void chkHideClick();

private:
    void UpdateActions();
};

// The edits start with the given values; on OK both are written back.
bool EditServiceAccount(QString &email, QString &password);

} // namespace qvKeywords
