#pragma once
// The "Connection Test Wizard": requests the maker's test address with the proxy settings the
// user gives, shows the log of every client step and, when the test failed, mails the log to
// the maker's support address.

#include "qvConnectTestRun.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace qv {

class TfrmConnectTest : public QDialog {
    Q_OBJECT

public:
    explicit TfrmConnectTest(QWidget *parent = nullptr);

    enum TPage { pgWelcome, pgResult };

    QStackedWidget *pcWizard;
    QCheckBox *ckbUseProxy;
    QLineEdit *edProxy;
    QLineEdit *edProxyPort;
    QLineEdit *edProxyUsername;
    QLineEdit *edProxyPassword;
    QPushButton *btnWinEinlesen; // "System settings"
    QPlainTextEdit *memLog;
    QLabel *lblReview;
    QLabel *lblSend;
    QLabel *lblClipboard;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnCancel;

    bool Success() const { return FSuccess; }

private:
    void FormShow();
    void UpdateProxyFields();
    void UpdateButtons();
    void btnWinEinlesenClick();
    void btnNextClick();
    void btnBackClick();
    void RunTest();
    bool SendLog();
    TTestProxy Proxy() const;

    bool FSuccess = false;
};

// Opens the wizard; true when it closed with Finish (after a failed test: once the mail
// program took the log).
bool ShowConnectTest();

} // namespace qv
