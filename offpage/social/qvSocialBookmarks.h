#pragma once
// "Tools: Social Websites": a docked browser for social bookmark sites, directories and any
// other site with a login. One second after a page has loaded the window hooks its login
// forms and fills a saved login in (one account at once, several through a chooser). When the
// user submits a hooked form with a password, a bar above the page offers to save the login as
// a new account, or to update the password of the saved one; each offer goes away unanswered
// after 15 seconds.

#include "qvSocialClasses.h"

#include "app/qvBaseForm.h"

#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TWebBrowser2;

namespace qv {
class ViewRegistry;
}

namespace qvSocial {

class TfrmFavorites;
struct TSubmittedForm;

class TfrmSocialBookmarks : public TQVCustomForm
{
    Q_OBJECT
public:
    explicit TfrmSocialBookmarks(QWidget *parent = nullptr);
    ~TfrmSocialBookmarks() override;

    bool Attach(int AView) override;
    bool Deattach() override;

    // The store the window reads and saves: the program's shared one unless one was set.
    TSocialWebSiteStorage *Store() const;
    void SetStore(TSocialWebSiteStorage *store) { FStore = store; }

    // Go: the address box's text.
    void acGoExecute();
    void Navigate(const QString &url);
    // Favorites: placed at the browser's right edge and shown, or hidden.
    void acFavoritesExecute(bool show);
    void UpdateActions();

    // A hooked login form was submitted (the capture script's report).
    void CaptureLogin(const TSubmittedForm &form);
    // Fills the saved logins of the page's origin into the page: one at once, several through
    // the chooser; nothing on an ignored host.
    void AutoFillAccount(const QString &url);
    void FillLoginForm(const TSocialAccount &account);

    void OfferCreateAccount(std::unique_ptr<TSocialAccount> account);
    void OfferUpdatePassword(TSocialAccount *account, const QString &password);
    // The bars' buttons.
    void btnCreatePasswordClick();
    void btnCreateNotNowClick();
    void btnNeverClick();
    void btnUpdatePasswordClick();
    void btnUpdateNotNowClick();

    // What waits for an answer (for the window's tests).
    const TSocialAccount *WaitingAccount() const { return FCreateAccount.get(); }
    const TSocialAccount *AccountToUpdate() const { return FUpdateAccount.data(); }

    TWebBrowser2 *wbBrowser = nullptr;
    QComboBox *cbURL = nullptr;
    QAction *acBack = nullptr, *acForward = nullptr, *acRefresh = nullptr, *acGo = nullptr, *acStop = nullptr;
    QAction *acFavorites = nullptr;
    QFrame *pnlCreatePassword = nullptr;
    QLabel *lblCreatePassword = nullptr;
    QLineEdit *edtCreatePassword = nullptr;
    QPushButton *btnCreatePassword = nullptr, *btnCreateNotNow = nullptr, *btnNever = nullptr;
    QFrame *pnlUpdatePassword = nullptr;
    QLabel *lblUpdatePassword = nullptr;
    QPushButton *btnUpdatePassword = nullptr, *btnUpdateNotNow = nullptr;
    QTimer *TimerLoadForm = nullptr;
    QTimer *TimerCreatePassword = nullptr;
    QTimer *TimerUpdatePassword = nullptr;
    TfrmFavorites *Favorites = nullptr; // owned (child window)

signals:
    // The loaded page's login forms were hooked (after its saved login, if any, was sent in).
    void FormsHooked(int passwordInputs);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    QFrame *CreateCreateBar();
    QFrame *CreateUpdateBar();
    void ConnectBrowser();
    void PlaceFavorites();
    void UrlChanged(const QUrl &url);
    void HookLoginForms();
    void FormSubmitted(const QString &json);
    void HideCreateBar();
    void HideUpdateBar();
    bool SaveStore();
    void TellLockedPasswords();

    TSocialWebSiteStorage *FStore = nullptr; // not owned; nullptr: the shared store
    std::unique_ptr<TSocialAccount> FCreateAccount; // captured, not in the store yet
    QPointer<TSocialAccount> FUpdateAccount;        // of the store
    QString FUpdatePassword;
    bool FBusy = false;
    bool FDestroying = false;
    bool FToldLocked = false;
};

// Registers the window for its navigation entry and the store's factory for the shared stores.
void RegisterSocialBookmarks(qv::ViewRegistry &registry);

} // namespace qvSocial
