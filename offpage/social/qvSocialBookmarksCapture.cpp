// The social browser's login work: hooking and filling a loaded page's login forms, reading a
// submitted one, and the two offers with their bars, buttons and timers.

#include "qvSocialBookmarks.h"

#include "qvFavorites.h"
#include "qvSelectAccount.h"
#include "qvSocialFavIcon.h"
#include "qvSocialLogins.h"
#include "qvSocialPageScripts.h"

#include "browser/WebBrowser2.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesTypes.h"
#include "web/ThisAndThatURL.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWebEngineScript>

namespace qvSocial {

namespace {

QString SocialBookmarksCaptureText(const char *key) { return qv::qvText(QStringLiteral("qvSocialBookmarks"), QString::fromLatin1(key)); }

} // namespace

// Runs when the form delay has passed. The script answers later with the number of password inputs
// it found, and only a page with at least one gets a saved login filled in; FormsHooked is emitted
// in both cases.
void TfrmSocialBookmarks::HookLoginForms()
{
    TimerLoadForm->stop();
    // The answer may come after the window has been deleted, hence the guarded pointer. The
    // address is taken now, so the accounts are matched to the page that was asked, not to one
    // opened meanwhile.
    const QPointer<TfrmSocialBookmarks> self(this);
    const QString url = wbBrowser->url().toString();
    wbBrowser->page()->runJavaScript(HookLoginFormsCall(), QWebEngineScript::ApplicationWorld,
                                     [self, url](const QVariant &passwordInputs) {
                                         // No answer: the page went with its window.
                                         if (!self || self->FDestroying)
                                             return;
                                         if (passwordInputs.toInt() > 0)
                                             self->AutoFillAccount(url);
                                         emit self->FormsHooked(passwordInputs.toInt());
                                     });
}

void TfrmSocialBookmarks::AutoFillAccount(const QString &url)
{
    const TSocialWebSiteStorage *store = Store();
    if (!store)
        return;
    const TSocialAccountsArray matches = AccountsToFill(*store, url);
    if (matches.size() == 1)
        FillLoginForm(*matches.first());
    else if (matches.size() > 1)
        ShowSelectAccount(matches, this, [self = QPointer<TfrmSocialBookmarks>(this)](TSocialAccount &account) {
            // The choice may be made after this window has gone.
            if (self)
                self->FillLoginForm(account);
        });
}

void TfrmSocialBookmarks::FillLoginForm(const TSocialAccount &account)
{
    // The script itself checks the page's origin again: the page may have changed meanwhile.
    wbBrowser->page()->runJavaScript(FillLoginFormCall(account), QWebEngineScript::ApplicationWorld);
}

void TfrmSocialBookmarks::FormSubmitted(const QString &json)
{
    TSubmittedForm form;
    if (!FDestroying && ParseSubmittedForm(json, form))
        CaptureLogin(form);
}

// Decides what a submitted login leads to. Without a password nothing happens. For a saved user
// name, an unchanged password is ignored and a different one brings the update offer. An unknown
// login becomes a new account that waits outside the store until the user agrees.
void TfrmSocialBookmarks::CaptureLogin(const TSubmittedForm &form)
{
    const TCapturedLogin login = ReadLogin(form.Inputs);
    TSocialWebSiteStorage *store = Store();
    if (login.Password.isEmpty() || !store)
        return;
    if (TSocialAccount *saved = FindSavedAccount(*store, form.URL, login.UserName)) {
        if (saved->GetPassword() != login.Password)
            OfferUpdatePassword(saved, login.Password);
        return;
    }
    auto account = std::make_unique<TSocialAccount>();
    account->SetURL(form.URL);
    account->SetName(form.Title);
    account->SetUserName(login.UserName);
    account->SetUserNameField(login.UserNameField);
    account->SetPassword(login.Password);
    account->SetPasswordField(login.PasswordField);
    account->SetCreated(NowAsDayNumber());
    account->SetComments(form.Description);
    // Must come before the move below, which leaves this pointer empty.
    DownloadFavIcon(*account);
    OfferCreateAccount(std::move(account));
}

void TfrmSocialBookmarks::OfferCreateAccount(std::unique_ptr<TSocialAccount> account)
{
    FCreateAccount = std::move(account); // an account still waiting is dropped
    // Reads from FCreateAccount, because the parameter is empty after the move.
    lblCreatePassword->setText(qv::FormatText(SocialBookmarksCaptureText("IDS_10"), {FCreateAccount->GetUserName()}));
    // Restarted for each offer, so one that replaces another gets its full 15 seconds.
    TimerCreatePassword->start();
    edtCreatePassword->setText(FCreateAccount->GetName());
    pnlCreatePassword->show();
}

void TfrmSocialBookmarks::OfferUpdatePassword(TSocialAccount *account, const QString &password)
{
    // The store keeps ownership. The guarded pointer turns null if the account is deleted while
    // the offer is open, and btnUpdatePasswordClick then changes nothing.
    FUpdateAccount = account;
    FUpdatePassword = password;
    lblUpdatePassword->setText(qv::FormatText(SocialBookmarksCaptureText("IDS_11"), {account->GetUserName()}));
    TimerUpdatePassword->start();
    pnlUpdatePassword->show();
}

// The common end of a create offer, whether by button or timeout. It deletes the captured account,
// so whatever is to be kept must be copied out before.
void TfrmSocialBookmarks::HideCreateBar()
{
    TimerCreatePassword->stop();
    pnlCreatePassword->hide();
    FCreateAccount.reset();
}

void TfrmSocialBookmarks::HideUpdateBar()
{
    TimerUpdatePassword->stop();
    pnlUpdatePassword->hide();
    FUpdateAccount.clear();
    FUpdatePassword.clear();
}

void TfrmSocialBookmarks::btnCreatePasswordClick()
{
    // Stopped first, so that the offer cannot run out and delete FCreateAccount while this handler
    // still uses it, for instance during the notice of a failed save.
    TimerCreatePassword->stop();
    TSocialWebSiteStorage *store = Store();
    if (FCreateAccount && store) {
        const QString name = edtCreatePassword->text().trimmed();
        // A blank name is not taken over; the account then keeps the name it was captured with.
        if (!name.isEmpty())
            FCreateAccount->SetName(name);
        // The store gets its own copy, and HideCreateBar deletes the captured one. The list is
        // refreshed before saving, so the new account shows there even if the file cannot be
        // written.
        store->GetSocialAccounts()->Add()->Assign(*FCreateAccount);
        Favorites->LoadAccounts();
        SaveStore();
    }
    HideCreateBar();
}

void TfrmSocialBookmarks::btnCreateNotNowClick() { HideCreateBar(); }

void TfrmSocialBookmarks::btnNeverClick()
{
    TimerCreatePassword->stop();
    TSocialWebSiteStorage *store = Store();
    if (FCreateAccount && store) {
        // Stores the host rather than the full address, so the entry is not tied to this one page.
        // The captured login itself is discarded.
        store->AddIgnoredSite(ExtractHost(FCreateAccount->GetURL()));
        SaveStore();
    }
    HideCreateBar();
}

void TfrmSocialBookmarks::btnUpdatePasswordClick()
{
    TimerUpdatePassword->stop();
    if (FUpdateAccount) {
        // SetPassword drops the old sealed text and marks the new password as unsealed, so the
        // save that follows seals it.
        FUpdateAccount->SetPassword(FUpdatePassword);
        SaveStore();
    }
    HideUpdateBar();
}

void TfrmSocialBookmarks::btnUpdateNotNowClick() { HideUpdateBar(); }

} // namespace qvSocial
