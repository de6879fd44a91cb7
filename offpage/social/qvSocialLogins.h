#pragma once
// The rules of login capture and form filling, apart from any browser: what a submitted login
// form gives, which saved account it belongs to, and which saved accounts may be filled into a
// page.
//
// Filling and capture are held to the account's origin: the page's scheme, host (letter case
// ignored) and port must equal those of the address the login was captured on, so a login of an
// https page never goes into an http page or a page of another port of the same host, and a
// login sent on another port is a new account, never an update of the saved one.

#include "qvSocialClasses.h"

#include "web/ThisAndThatURL.h" // OriginOf, SameOrigin

#include <QList>
#include <QString>

namespace qvSocial {

// One input element of a submitted form, as the page had it when it was sent.
struct TSubmittedInput {
    QString Type; // the element's type ("text" for a missing or unknown one)
    QString Name;
    QString Id;
    QString Value;
};

// What the capture script reports of a submitted login form.
struct TSubmittedForm {
    QString URL;         // the document's address
    QString Title;       // the document's title
    QString Description; // the content of its first META description
    QList<TSubmittedInput> Inputs;
};

// Reads the capture script's message (JSON); false when it is none.
bool ParseSubmittedForm(const QString &json, TSubmittedForm &form);

struct TCapturedLogin {
    QString UserName;
    QString UserNameField; // the input's name, or its id when it has none
    QString Password;
    QString PasswordField;
};

// The user name and password a form sent: the first text input fills an empty user name and an
// e-mail input always replaces it; the first password input gives the password.
TCapturedLogin ReadLogin(const QList<TSubmittedInput> &inputs);

// The first account of the page's origin with that user name (letter case ignored), or, for
// an empty user name, the first account of the origin; nullptr when there is none.
TSocialAccount *FindSavedAccount(const TSocialWebSiteStorage &store, const QString &URL, const QString &UserName);

// The accounts that may be filled into the page at URL, in store order: none on an ignored host,
// otherwise those captured on the page's origin.
TSocialAccountsArray AccountsToFill(const TSocialWebSiteStorage &store, const QString &URL);

// The chooser's button for an account: the hint is user name and title, trimmed; the caption is
// the same text cut to 60 characters with "..." when it is longer.
QString AccountButtonHint(const TSocialAccount &account);
QString AccountButtonCaption(const TSocialAccount &account);

// The file name of a site's icon in the folder "Icons" of the data folder: its host (ExtractHost)
// + ".ico". Empty for anything but a web address whose host is a valid host name (letters,
// digits, "-" and "." only), so an address can never name a file elsewhere.
QString IconFileNameOf(const QString &URL);

} // namespace qvSocial
