#pragma once
// The social browser's hands in the page: a script that runs in the program's own script world
// (isolated from the page's scripts, which can neither call it nor see what it sends) and in
// the main frame only. It watches the login forms the window hooks, reports each one the user
// submits over a web channel that exists in that world alone, and fills saved logins into the
// page's inputs after checking the page's origin once more.

#include <QObject>
#include <QString>

class QWebEnginePage;

namespace qvSocial {

class TSocialAccount;

// The receiving end of the capture script: one per page.
class TLoginCaptureBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Called by the capture script with the submitted form (JSON, see ParseSubmittedForm).
    Q_INVOKABLE void Submitted(const QString &json);

signals:
    void FormSubmitted(const QString &json);
};

// Installs the login script and its channel on the page; the bridge's FormSubmitted reports
// every submitted hooked login form. The bridge belongs to the page.
TLoginCaptureBridge *InstallLoginScript(QWebEnginePage *page);

// Script that hooks the document's forms holding a password input and answers how many
// password inputs it saw.
QString HookLoginFormsCall();
// Script that fills the account into the document's login inputs (matched by name) when the
// document's origin is still the account's; it answers how many inputs it filled.
QString FillLoginFormCall(const TSocialAccount &account);

} // namespace qvSocial
