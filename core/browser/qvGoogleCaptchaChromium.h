#pragma once
// The modal window in which the user solves a search engine's captcha. It loads the page once,
// then looks for the markers of the page that follows a solved captcha and closes itself.

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTimer;
class TfrmBrowserChromium;

class TfrmGoogleCaptchaChromium : public QDialog {
    Q_OBJECT
public:
    TfrmGoogleCaptchaChromium(QWidget *AOwner, const QString &AUrl, const QStringList &AContainsAnyOf);

    // Shows the window modally; true when it closed because a marker appeared.
    static bool Execute(const QString &AUrl, const QStringList &AContainsAnyOf);

    TfrmBrowserChromium *frmBrowserChromium = nullptr;  // owned by this window
    QWidget *pnlButtons = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *tmrCheckCaptcha = nullptr;

protected:
    bool event(QEvent *e) override;

private:
    void FormActivate();
    void tmrCheckCaptchaTimer();

    QStringList FContainsAnyOf;
    QString FUrl;
    bool FPageRequested = false;  // the page is loaded once, not on every activation
};
