/*
 * Checks whether the program can reach its test address and lets the user look at, copy or mail
 * the log of the attempt. The first page collects proxy data, prefilled from the program's
 * settings or from the system; "Next" runs the request in the calling thread and turns to the
 * result page. FSuccess, set by the last run, then decides what that page shows and whether
 * "Finish" must first mail the log. The window stays disabled while the request runs, and the log
 * appears in one piece afterwards.
 */
#include "qvConnectTest.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "qvMailWizardParts.h"
#include "qvSendMail.h"
#include "web/qvWebSettings.h"
#include "widgets/qvTextBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kConnectTestUnit = QStringLiteral("qvConnectTest");
QString ConnectTestText(const char *key) { return qvText(kConnectTestUnit, QString::fromLatin1(key)); }

QLabel *WrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmConnectTest::TfrmConnectTest(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(ConnectTestText("Caption"));
    pcWizard = new QStackedWidget(this);

    auto *welcome = new QWidget(pcWizard);
    auto *welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->addWidget(WrappedLabel(ConnectTestText("lblWelcome"), welcome));
    auto *proxyGroup = new QGroupBox(ConnectTestText("gbProxy"), welcome);
    auto *proxyForm = new QFormLayout(proxyGroup);
    ckbUseProxy = new QCheckBox(ConnectTestText("ckbUseProxy"), proxyGroup);
    edProxy = new QLineEdit(proxyGroup);
    edProxyPort = new QLineEdit(proxyGroup);
    edProxyUsername = new QLineEdit(proxyGroup);
    edProxyPassword = new QLineEdit(proxyGroup);
    edProxyPassword->setEchoMode(QLineEdit::Password);
    btnWinEinlesen = new QPushButton(ConnectTestText("btnWinEinlesen"), proxyGroup);
    proxyForm->addRow(ckbUseProxy);
    proxyForm->addRow(ConnectTestText("lblProxy"), edProxy);
    proxyForm->addRow(ConnectTestText("lblProxyPort"), edProxyPort);
    proxyForm->addRow(ConnectTestText("lblProxyUsername"), edProxyUsername);
    proxyForm->addRow(ConnectTestText("lblProxyPassword"), edProxyPassword);
    proxyForm->addRow(btnWinEinlesen);
    welcomeLayout->addWidget(proxyGroup);
    welcomeLayout->addStretch();
    pcWizard->addWidget(welcome);

    auto *result = new QWidget(pcWizard);
    auto *resultLayout = new QVBoxLayout(result);
    resultLayout->addWidget(NewPageTitle(ConnectTestText("tsResult"), result));
    lblReview = WrappedLabel(ConnectTestText("lblReview"), result);
    resultLayout->addWidget(lblReview);
    memLog = new TQVPlainTextEdit(result);
    memLog->setReadOnly(true);
    resultLayout->addWidget(memLog, 1);
    lblSend = WrappedLabel(ConnectTestText("lblSend"), result);
    resultLayout->addWidget(lblSend);
    // The link is given memLog, so the log box has to exist before it.
    lblClipboard = NewClipboardLink(ConnectTestText("lblClipboard"), memLog, result);
    resultLayout->addWidget(lblClipboard);
    pcWizard->addWidget(result);

    const TWizardButtons buttons = LayOutWizard(this, pcWizard, ConnectTestText("btnBack"), ConnectTestText("btnCancel"));
    btnBack = buttons.back;
    btnNext = buttons.next;
    btnCancel = buttons.cancel;
    resize(520, 480);

    connect(ckbUseProxy, &QCheckBox::toggled, this, &TfrmConnectTest::UpdateProxyFields);
    connect(btnWinEinlesen, &QPushButton::clicked, this, &TfrmConnectTest::btnWinEinlesenClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmConnectTest::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmConnectTest::btnBackClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, because it calls UpdateButtons, which needs the page stack and the buttons laid
    // out above.
    FormShow();
}

// Resets the wizard to its first page with the program's stored proxy data. A proxy type of 0
// leaves the box unchecked, while the stored server, port and credentials still appear in the
// disabled fields.
void TfrmConnectTest::FormShow()
{
    // The wizard only reads the program's proxy settings; it never writes them back.
    ckbUseProxy->setChecked(g_HTTPProxyType > 0);
    edProxy->setText(g_HTTPProxy);
    edProxyPort->setText(g_HTTPProxyPort);
    edProxyUsername->setText(g_HTTPProxyUserName);
    edProxyPassword->setText(g_HTTPProxyPassword);
    pcWizard->setCurrentIndex(pgWelcome);
    // Called explicitly because a check box emits toggled only on a change: it starts unchecked,
    // so setChecked(false) emits nothing and the four fields would stay enabled.
    UpdateProxyFields();
    UpdateButtons();
}

void TfrmConnectTest::UpdateProxyFields()
{
    for (QLineEdit *edit : {edProxy, edProxyPort, edProxyUsername, edProxyPassword})
        edit->setEnabled(ckbUseProxy->isChecked());
}

// Depends on the current page alone, so it has to run after every page change: btnBackClick and
// btnNextClick both end with it.
void TfrmConnectTest::UpdateButtons()
{
    const int page = pcWizard->currentIndex();
    btnBack->setEnabled(page > pgWelcome);
    btnNext->setText(page == pgResult ? ConnectTestText("IDS_7") : ConnectTestText("IDS_6"));
}

// Replaces whatever was typed with the system's proxy. If the system has none, the user is told
// so, and the empty result then clears the four fields and unchecks the box.
void TfrmConnectTest::btnWinEinlesenClick()
{
    const TTestProxy proxy = SystemTestProxy();
    if (!proxy.Use) // else the fields change and show it
        AskUser(TAskKind::Information, windowTitle(), ConnectTestText("IDS_NoSystemProxy"));
    ckbUseProxy->setChecked(proxy.Use);
    edProxy->setText(proxy.Server);
    edProxyPort->setText(proxy.Port);
    edProxyUsername->setText(proxy.UserName);
    edProxyPassword->setText(proxy.Password);
}

// The proxy the request really uses. With the box unchecked the typed values are left out, though
// they stay in the fields for the next time the box is checked.
TTestProxy TfrmConnectTest::Proxy() const
{
    if (!ckbUseProxy->isChecked())
        return {false, {}, QStringLiteral("80"), {}, {}};
    return {true, edProxy->text(), edProxyPort->text(), edProxyUsername->text(), edProxyPassword->text()};
}

// Runs one test and leaves its outcome in FSuccess and its full log in memLog. It returns only
// when the request has ended, which the transfer's time limit bounds.
void TfrmConnectTest::RunTest()
{
    // Cleared first, so that a repeated test does not start with the previous outcome.
    FSuccess = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Window events are processed during the request, so the dialog is disabled until the request
    // is over.
    setEnabled(false);
    // The log's head gets the fields as typed, even with the box unchecked, whereas RunConnectTest
    // below gets Proxy(). A log can therefore read "Use HTTP Proxy = False" and still name a
    // server.
    const TTestProxy fields{ckbUseProxy->isChecked(), edProxy->text(), edProxyPort->text(), edProxyUsername->text(),
                            edProxyPassword->text()};
    QStringList log = ConnectTestLogHeader(ConnectTestText("IDS_30"), QDateTime::currentDateTime(), fields);
    memLog->clear();
    FSuccess = RunConnectTest(g_ConnectionTestURL, Proxy(), g_ConnectionTestAnswer, log);
    // The explanation follows the client's own steps, set off by an empty line, and names the
    // address and the answer that was expected.
    if (!FSuccess)
        log << QString() << FormatText(ConnectTestText("IDS_Failed"), {g_ConnectionTestURL, g_ConnectionTestAnswer});
    memLog->setPlainText(log.join(QLatin1Char('\n')));
    setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TfrmConnectTest::btnBackClick()
{
    if (pcWizard->currentIndex() > pgWelcome)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() - 1);
    UpdateButtons();
}

// Leaving the first page always runs a new test, also after "Back", so changed proxy data can be
// tried without reopening the wizard.
void TfrmConnectTest::btnNextClick()
{
    switch (pcWizard->currentIndex()) {
    case pgWelcome:
        RunTest();
        lblReview->setVisible(!FSuccess);
        lblSend->setVisible(!FSuccess);
        // Must follow RunTest, which fills memLog with the log: after a success a short message
        // replaces it, after a failure the log stays for SendLog.
        if (FSuccess)
            memLog->setPlainText(ConnectTestText("IDS_0"));
        pcWizard->setCurrentIndex(pgResult);
        break;
    case pgResult:
        // After a success the mail is skipped and the wizard closes. After a failure it closes
        // only when SendLog returns true; otherwise the page stays open and the user can try
        // again, copy the log or cancel.
        if (FSuccess || SendLog())
            accept();
        break;
    }
    UpdateButtons();
}

// Mails the text as it stands in memLog, so it is meant for the result page of a failed test.
bool TfrmConnectTest::SendLog()
{
    TMailMessage message;
    message.Subject = FormatText(ConnectTestText("IDS_28"), {QStringLiteral("Quorvane 11")});
    message.Body = memLog->toPlainText();
    message.Recipient = g_SupportEmail;
    return SendMailOrWarn(message);
}

bool ShowConnectTest()
{
    TfrmConnectTest wizard(QApplication::activeWindow());
    return wizard.exec() == QDialog::Accepted;
}

} // namespace qv
