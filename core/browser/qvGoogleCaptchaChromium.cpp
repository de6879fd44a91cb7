/*
 * Wraps an embedded browser in a modal dialog and polls the page's source until one of the
 * caller's marker strings turns up. The first show or activation schedules the only navigation,
 * and that navigation starts a single-shot timer, which is armed again after each check without a
 * hit. A marker accepts the dialog and Cancel rejects it; Execute turns the outcome into true or
 * false.
 */
#include "browser/qvGoogleCaptchaChromium.h"

#include "browser/qvBrowserChromium.h"
#include "data/qvTextTable.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {
const QString kGoogleCaptchaChromiumUnit = QStringLiteral("qvGoogleCaptchaChromium");
}

TfrmGoogleCaptchaChromium::TfrmGoogleCaptchaChromium(QWidget *AOwner, const QString &AUrl,
                                                     const QStringList &AContainsAnyOf)
    : QDialog(AOwner), FContainsAnyOf(AContainsAnyOf), FUrl(AUrl)
{
    setWindowTitle(qv::qvText(kGoogleCaptchaChromiumUnit, QStringLiteral("Caption")));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    resize(554, 672);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frmBrowserChromium = new TfrmBrowserChromium(this);
    layout->addWidget(frmBrowserChromium, 1);

    pnlButtons = new QWidget(this);
    pnlButtons->setFixedHeight(48);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->addStretch();
    btnCancel = new QPushButton(qv::qvText(kGoogleCaptchaChromiumUnit, QStringLiteral("btnCancel")), pnlButtons);
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlButtons);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    tmrCheckCaptcha = new QTimer(this);
    // The next interval begins only after a check has ended, so checks cannot pile up or nest
    // while the source is being read.
    tmrCheckCaptcha->setSingleShot(true);
    tmrCheckCaptcha->setInterval(BrowserTimings().CaptchaCheckMs);
    connect(tmrCheckCaptcha, &QTimer::timeout, this, &TfrmGoogleCaptchaChromium::tmrCheckCaptchaTimer);
}

bool TfrmGoogleCaptchaChromium::Execute(const QString &AUrl, const QStringList &AContainsAnyOf)
{
    TfrmGoogleCaptchaChromium window(QApplication::activeWindow(), AUrl, AContainsAnyOf);
    return window.exec() == QDialog::Accepted;
}

bool TfrmGoogleCaptchaChromium::event(QEvent *e)
{
    // One opening can bring both events; FormActivate acts on the first alone.
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmGoogleCaptchaChromium::FormActivate()
{
    // Activation comes back after every other window the user visits; reloading the captcha
    // then would throw away what the user had typed.
    if (FPageRequested)
        return;
    FPageRequested = true;
    // The dialog is the context object, so the pending call is dropped if the window is destroyed
    // within the delay.
    QTimer::singleShot(BrowserTimings().CaptchaLoadDelayMs, this, [this] {
        frmBrowserChromium->Navigate(FUrl);
        tmrCheckCaptcha->start();
    });
}

void TfrmGoogleCaptchaChromium::tmrCheckCaptchaTimer()
{
    QString source;
    try {
        source = frmBrowserChromium->GetDocumentSource();
    } catch (const std::exception &) {
        // a page too large to read holds no marker the user could have reached
    }
    // An empty list never matches, which leaves the end of the dialog to the user.
    for (const QString &marker : FContainsAnyOf) {
        if (source.contains(marker, Qt::CaseSensitive)) {
            accept();
            return;
        }
    }
    // A check that finishes after the window was closed must not arm the timer again.
    if (isVisible())
        tmrCheckCaptcha->start();
}
