// The social browser on a local site with login pages, driven through the real browser: what a
// submitted login form offers, what the offers store, when saved logins are filled in, and
// that page scripts can neither fake a capture nor draw a login out of another origin.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "social/qvSelectAccount.h"
#include "social/qvSocialBookmarks.h"
#include "social/qvSocialClasses.h"
#include "social/qvSocialPageScripts.h"
#include "social/qvSocialSeal.h"

#include "app/qvInteraction.h"
#include "app/qvSealKeyNotice.h"

#include "browser/WebBrowser2.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineScript>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using qv::test::WaitFor;

namespace {

using namespace qvSocial;
using qv::test::FakeHttpServer;

std::string LoginPage(const std::string &inputs, const std::string &script = {})
{
    return "<html><head><title>Links Login</title><meta name=\"Description\" content=\"Share your links\"></head>"
           "<body><form method=\"post\" action=\"/done\">" + inputs +
           "<input type=\"submit\" value=\"Log in\"></form>" + script + "</body></html>";
}

void ServeSite(FakeHttpServer &site)
{
    const auto page = [&site](const char *path, std::string html) {
        site.server().Get(path, [html](const httplib::Request &, httplib::Response &res) {
            res.set_content(html, "text/html");
        });
    };
    page("/login", LoginPage("<input type=\"text\" name=\"user\"><input type=\"password\" name=\"pass\">"));
    page("/login-email", LoginPage("<input type=\"text\" name=\"nick\"><input type=\"email\" name=\"mail\">"
                                   "<input type=\"password\" name=\"pass\">"));
    page("/login-id", LoginPage("<input type=\"text\" name=\"user\"><input type=\"password\" id=\"pw\">"));
    page("/login-mixed", LoginPage("<input type=\"text\" name=\"user\"><input type=\"email\" name=\"mail\">"
                                   "<input type=\"password\" name=\"pass\">"));
    // A page that tries to make the browser offer a login nobody typed.
    page("/login-fake",
         LoginPage("<input type=\"text\" name=\"user\"><input type=\"password\" name=\"pass\">",
                   "<script>window.addEventListener('load', function () { setTimeout(function () {"
                   " var f = document.forms[0]; f.user.value = 'mallory'; f.pass.value = 'forged';"
                   " try { qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'qvLoginCapture',"
                   "   method: 'Submitted', args: ['{\"url\":\"x\",\"inputs\":[]}'], id: 1})); } catch (e) {}"
                   " try { window.qvLogins.hook(); } catch (e) {}"
                   " f.dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));"
                   " document.title = 'tried'; }, 1500); });</script>"));
    site.server().Post("/done", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>Welcome</title></head><body>in</body></html>", "text/html");
    });
}

class SocialBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServeSite(site);
        site.Start();
        ASSERT_TRUE(dir.isValid());
        store.SetFileName(dir.filePath(QStringLiteral("social.bookmarks")));
        view = TQVCustomForm::Create<TfrmSocialBookmarks>();
        view->SetStore(&store);
        view->TimerLoadForm->setInterval(50);
        view->resize(1000, 700);
        view->show();
        view->activateWindow();
        capture = view->wbBrowser->page()->findChild<TLoginCaptureBridge *>();
        ASSERT_NE(capture, nullptr);
    }
    void TearDown() override
    {
        if (TfrmSelectAccount *chooser = CurrentSelectAccount())
            delete chooser;
        TQVCustomForm::Free(view);
    }

    // Loads a login page of the site and waits until its login forms are hooked. The page a
    // sent form led to is hooked too, and its report (no password inputs) may come only now.
    void Load(const QString &url)
    {
        QSignalSpy hooked(view, &TfrmSocialBookmarks::FormsHooked);
        view->Navigate(url);
        const auto loginFormsHooked = [&] {
            const bool reported = std::any_of(hooked.cbegin(), hooked.cend(),
                                              [](const QList<QVariant> &report) { return report.at(0).toInt() > 0; });
            return reported && view->wbBrowser->url() == QUrl(url);
        };
        ASSERT_TRUE(WaitFor(loginFormsHooked)) << url.toStdString();
    }

    // The page's own script world, as the site sees it, or the view's world, whose scripts
    // (hooking, filling) run in the order the view sent them.
    QVariant PageScript(const QString &script, quint32 world = QWebEngineScript::MainWorld)
    {
        std::optional<QVariant> answer;
        view->wbBrowser->page()->runJavaScript(script, world, [&answer](const QVariant &v) { answer = v; });
        WaitFor([&] { return answer.has_value(); });
        return answer.value_or(QVariant());
    }
    // Returns once the scripts the view sent the page so far have run: a login it filled on
    // hooking the forms is in the inputs then.
    void AfterViewScripts() { ASSERT_EQ(PageScript(QStringLiteral("1"), QWebEngineScript::ApplicationWorld), 1); }
    QString Value(const char *selector)
    {
        return PageScript(QStringLiteral("document.querySelector('%1').value").arg(QString::fromLatin1(selector))).toString();
    }

    // Types the values into the page's inputs and sends the form (to the site's login, or to
    // that of another server) as a user's Enter or button does: requestSubmit fires the browser's
    // own submit event, which the capture sees as it sees a user's, and unlike a synthetic key it
    // cannot be dropped. It runs in a script world of the test's own, out of the page's reach.
    // Returns once the capture has been handled and the answer loaded.
    void Submit(const QList<std::pair<const char *, QString>> &values, FakeHttpServer *server = nullptr)
    {
        FakeHttpServer &to = server ? *server : site;
        for (const auto &[selector, value] : values)
            ASSERT_EQ(PageScript(QStringLiteral("document.querySelector('%1').value = %2; 1")
                                     .arg(QString::fromLatin1(selector), QStringLiteral("'") + value + QStringLiteral("'"))),
                      1)
                << selector;
        to.clearRequests();
        QSignalSpy loaded(view->wbBrowser, &QWebEngineView::loadFinished);
        QSignalSpy captured(capture, &TLoginCaptureBridge::FormSubmitted);
        view->wbBrowser->page()->runJavaScript(
            QStringLiteral("document.querySelector('input[type=password]').form.requestSubmit()"), QWebEngineScript::UserWorld);
        ASSERT_TRUE(WaitFor([&] { return !to.requestsTo("/done").empty(); })) << "the form was not sent";
        ASSERT_TRUE(WaitFor([&] { return loaded.count() > 0; }));
        // The capture's message travels apart from the page and may come after it.
        ASSERT_TRUE(WaitFor([&] { return captured.count() > 0; })) << "the submit was not captured";
    }

    bool CreateBarShown() const { return view->pnlCreatePassword->isVisibleTo(view); }
    bool UpdateBarShown() const { return view->pnlUpdatePassword->isVisibleTo(view); }

    TSocialAccount *Save(const QString &url, const char *user, const char *password, const char *userField = "user",
                         const char *passwordField = "pass")
    {
        TSocialAccount *account = store.GetSocialAccounts()->Add();
        account->SetName(QStringLiteral("Saved"));
        account->SetURL(url);
        account->SetUserName(QString::fromLatin1(user));
        account->SetPassword(QString::fromLatin1(password));
        account->SetUserNameField(QString::fromLatin1(userField));
        account->SetPasswordField(QString::fromLatin1(passwordField));
        return account;
    }
    // The store as its file has it now.
    std::unique_ptr<TSocialWebSiteStorage> Reloaded() const
    {
        auto file = std::make_unique<TSocialWebSiteStorage>();
        file->LoadFromFile(store.GetFileName());
        return file;
    }

    FakeHttpServer site;
    QTemporaryDir dir;
    TSocialWebSiteStorage store;
    TfrmSocialBookmarks *view = nullptr;
    TLoginCaptureBridge *capture = nullptr; // owned by the view's page
};

struct CaptureCase {
    const char *rule;
    const char *page;
    QList<std::pair<const char *, QString>> typed;
    const char *userName, *userNameField, *passwordField;
};

// Catches inputs read from the wrong elements, a field name missing for an id-only input, an
// offer without the page's title, and an account stored before the user agreed.
TEST_F(SocialBrowserTest, ASubmittedLoginIsOfferedWithItsInputsAndStoredOnCreate)
{
    const QList<CaptureCase> cases{
        {"text and password", "/login", {{"[name=user]", "anna"}, {"[name=pass]", "s3cret"}}, "anna", "user", "pass"},
        {"text then e-mail", "/login-email",
         {{"[name=nick]", "an"}, {"[name=mail]", "anna@example.com"}, {"[name=pass]", "s3cret"}},
         "anna@example.com", "mail", "pass"},
        {"an id-only password", "/login-id", {{"[name=user]", "anna"}, {"#pw", "s3cret"}}, "anna", "user", "pw"},
    };
    for (const CaptureCase &c : cases) {
        Load(site.url(QString::fromLatin1(c.page)));
        Submit(c.typed);
        ASSERT_TRUE(WaitFor([&] { return CreateBarShown(); })) << c.rule;
        const TSocialAccount *waiting = view->WaitingAccount();
        ASSERT_NE(waiting, nullptr) << c.rule;
        EXPECT_EQ(waiting->GetUserName(), QString::fromLatin1(c.userName)) << c.rule;
        EXPECT_EQ(waiting->GetUserNameField(), QString::fromLatin1(c.userNameField)) << c.rule;
        EXPECT_EQ(waiting->GetPassword(), "s3cret") << c.rule;
        EXPECT_EQ(waiting->GetPasswordField(), QString::fromLatin1(c.passwordField)) << c.rule;
        EXPECT_EQ(waiting->GetURL(), site.url(QString::fromLatin1(c.page))) << c.rule;
        EXPECT_EQ(waiting->GetComments(), "Share your links") << c.rule;
        EXPECT_GT(waiting->GetCreated(), 0) << c.rule;
        EXPECT_EQ(view->edtCreatePassword->text(), "Links Login") << c.rule;
        EXPECT_TRUE(view->lblCreatePassword->text().contains(QString::fromLatin1(c.userName))) << c.rule;
        EXPECT_EQ(store.GetSocialAccounts()->Count(), 0) << c.rule;
        view->btnCreateNotNowClick();
    }

    Load(site.url(QStringLiteral("/login")));
    Submit({{"[name=user]", "anna"}, {"[name=pass]", "s3cret"}});
    ASSERT_TRUE(WaitFor([&] { return CreateBarShown(); }));
    view->edtCreatePassword->setText(QStringLiteral("  My links  "));
    view->btnCreatePassword->click();
    EXPECT_FALSE(CreateBarShown());
    const auto file = Reloaded();
    ASSERT_EQ(file->GetSocialAccounts()->Count(), 1);
    EXPECT_EQ(file->GetSocialAccounts()->GetItem(0)->GetName(), "My links");
    EXPECT_EQ(file->GetSocialAccounts()->GetItem(0)->GetPassword(), "s3cret");
}

// Catches a bar for a password that did not change, an update stored without the click, and
// another user's login taken for an update.
TEST_F(SocialBrowserTest, ASavedLoginIsOfferedForUpdateOnlyWhenItsPasswordChanged)
{
    const QString login = site.url(QStringLiteral("/login"));
    Save(login, "anna", "s3cret");
    store.SaveToFile();

    Load(login);
    Submit({{"[name=user]", "ANNA"}, {"[name=pass]", "s3cret"}});
    EXPECT_FALSE(CreateBarShown());
    EXPECT_FALSE(UpdateBarShown());

    Load(login);
    Submit({{"[name=user]", "anna"}, {"[name=pass]", "n3w"}});
    ASSERT_TRUE(WaitFor([&] { return UpdateBarShown(); }));
    EXPECT_FALSE(CreateBarShown());
    EXPECT_EQ(Reloaded()->GetSocialAccounts()->GetItem(0)->GetPassword(), "s3cret");
    view->btnUpdatePassword->click();
    EXPECT_FALSE(UpdateBarShown());
    EXPECT_EQ(Reloaded()->GetSocialAccounts()->GetItem(0)->GetPassword(), "n3w");

    Load(login);
    Submit({{"[name=user]", "bert"}, {"[name=pass]", "other"}});
    ASSERT_TRUE(WaitFor([&] { return CreateBarShown(); }));
    EXPECT_FALSE(UpdateBarShown());
    EXPECT_EQ(view->edtCreatePassword->text(), "Links Login");
}

// Catches an empty user name compared with any but the site's first account.
TEST_F(SocialBrowserTest, AnEmptyUserNameIsComparedWithTheSitesFirstAccount)
{
    const QString login = site.url(QStringLiteral("/login"));
    TSocialAccount *first = Save(login, "anna", "one");
    Save(login, "bert", "two");
    Load(login);
    Submit({{"[name=user]", ""}, {"[name=pass]", "two"}}); // bert's password, but no user name
    ASSERT_TRUE(WaitFor([&] { return UpdateBarShown(); }));
    EXPECT_EQ(view->AccountToUpdate(), first);
}

// Catches an offer that stays or stores something when nobody answers it.
TEST_F(SocialBrowserTest, AnUnansweredOfferGoesAwayAndStoresNothing)
{
    view->TimerCreatePassword->setInterval(400);
    // The short offer may come and go while the form is still being sent: its timer tells.
    QSignalSpy expired(view->TimerCreatePassword, &QTimer::timeout);
    Load(site.url(QStringLiteral("/login")));
    Submit({{"[name=user]", "anna"}, {"[name=pass]", "s3cret"}});
    ASSERT_TRUE(WaitFor([&] { return expired.count() > 0; })) << "no offer was made";
    EXPECT_FALSE(CreateBarShown());
    EXPECT_EQ(view->WaitingAccount(), nullptr);
    EXPECT_EQ(store.GetSocialAccounts()->Count(), 0);
    EXPECT_FALSE(QFile::exists(store.GetFileName()));
}

// Catches a saved login not filled in, filled into the wrong inputs, or several accounts
// filled without asking.
TEST_F(SocialBrowserTest, OneSavedLoginIsFilledAtOnceAndSeveralGiveAChooser)
{
    const QString login = site.url(QStringLiteral("/login-mixed"));
    Save(login, "anna", "s3cret");
    Load(login);
    EXPECT_TRUE(WaitFor([&] { return Value("[name=pass]") == "s3cret"; }));
    EXPECT_EQ(Value("[name=user]"), "anna");
    EXPECT_EQ(Value("[name=mail]"), ""); // another name: left alone
    EXPECT_EQ(CurrentSelectAccount(), nullptr);

    Save(login, "bert", "two");
    Load(login);
    ASSERT_TRUE(WaitFor([] { return CurrentSelectAccount() != nullptr; }));
    TfrmSelectAccount *chooser = CurrentSelectAccount();
    const QList<QAbstractButton *> buttons = chooser->AccountButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), "bert - Saved");
    EXPECT_EQ(Value("[name=pass]"), "");
    buttons[1]->click();
    EXPECT_TRUE(WaitFor([&] { return Value("[name=pass]") == "two"; }));
    EXPECT_EQ(Value("[name=user]"), "bert");
    EXPECT_TRUE(WaitFor([] { return CurrentSelectAccount() == nullptr; }));
}

// Catches "Never for this site" that keeps filling the host's saved login in, or that stores
// the declined account.
TEST_F(SocialBrowserTest, NeverForThisSiteStopsFillingOnTheHost)
{
    const QString login = site.url(QStringLiteral("/login"));
    Save(login, "anna", "s3cret");
    Load(login);
    ASSERT_TRUE(WaitFor([&] { return Value("[name=pass]") == "s3cret"; }));
    Submit({{"[name=user]", "bert"}, {"[name=pass]", "other"}});
    ASSERT_TRUE(WaitFor([&] { return CreateBarShown(); }));
    view->btnNever->click();
    EXPECT_FALSE(CreateBarShown());
    const auto file = Reloaded();
    EXPECT_EQ(file->GetIgnoredSites(), QStringList{"127.0.0.1"});
    EXPECT_EQ(file->GetSocialAccounts()->Count(), 1);

    Load(login);
    AfterViewScripts();
    EXPECT_EQ(Value("[name=pass]"), "");
}

// Catches a login captured on one port of a host filled into a page of another port.
TEST_F(SocialBrowserTest, ALoginOfOnePortIsNotFilledOnAnother)
{
    FakeHttpServer other;
    ServeSite(other);
    other.Start();
    Save(site.url(QStringLiteral("/login")), "anna", "s3cret");
    Load(other.url(QStringLiteral("/login")));
    AfterViewScripts();
    EXPECT_EQ(Value("[name=pass]"), "");
    EXPECT_EQ(Value("[name=user]"), "");
    EXPECT_EQ(CurrentSelectAccount(), nullptr);
}

// Catches a login sent on another port of the host taken for the saved account: the update
// offer would overwrite its password, and the new port's login would never be kept.
TEST_F(SocialBrowserTest, ALoginOnAnotherPortIsANewAccount)
{
    FakeHttpServer other;
    ServeSite(other);
    other.Start();
    Save(site.url(QStringLiteral("/login")), "alice", "first");
    store.SaveToFile();
    Load(other.url(QStringLiteral("/login")));
    Submit({{"[name=user]", "alice"}, {"[name=pass]", "second"}}, &other);
    ASSERT_TRUE(WaitFor([&] { return CreateBarShown(); }));
    EXPECT_FALSE(UpdateBarShown());
    view->btnCreatePassword->click();
    const auto file = Reloaded();
    ASSERT_EQ(file->GetSocialAccounts()->Count(), 2);
    EXPECT_EQ(file->GetSocialAccounts()->GetItem(0)->GetPassword(), "first");
    EXPECT_EQ(file->GetSocialAccounts()->GetItem(0)->GetURL(), site.url(QStringLiteral("/login")));
    EXPECT_EQ(file->GetSocialAccounts()->GetItem(1)->GetPassword(), "second");
    EXPECT_EQ(file->GetSocialAccounts()->GetItem(1)->GetURL(), other.url(QStringLiteral("/login")));
}

// Catches a capture a page script can post itself: over the channel, through the capture
// script's functions, or with a submit event of its own making.
TEST_F(SocialBrowserTest, APageScriptCannotPostACapture)
{
    QSignalSpy captured(capture, &TLoginCaptureBridge::FormSubmitted);
    Load(site.url(QStringLiteral("/login-fake")));
    ASSERT_TRUE(WaitFor([&] { return PageScript(QStringLiteral("document.title")).toString() == "tried"; }));
    EXPECT_EQ(PageScript(QStringLiteral("typeof window.qvLogins + '/' + typeof qt")).toString(), "undefined/undefined");
    // The capture's messages arrive in the order they were sent: once the user's own login is
    // in, a forged one sent before it would be in too.
    Submit({{"[name=user]", "anna"}, {"[name=pass]", "s3cret"}});
    ASSERT_EQ(captured.count(), 1) << "first capture: " << captured.value(0).value(0).toString().toStdString();
    ASSERT_TRUE(WaitFor([&] { return CreateBarShown(); }));
    ASSERT_NE(view->WaitingAccount(), nullptr);
    EXPECT_EQ(view->WaitingAccount()->GetUserName(), "anna");
}

// Catches passwords that cannot be opened dropped without a word, a warning repeated at every
// docking, and a missing key file the program's notice would name left unnamed.
TEST_F(SocialBrowserTest, PasswordsSealedUnderAnotherKeyAreToldOnce)
{
    Save(site.url(QStringLiteral("/login")), "anna", "s3cret");
    store.SaveToFile();
    const QByteArray key = [] {
        QFile file(SealKeyFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::remove(SealKeyFileName())); // as for a file of another user, or a lost key
    store.GetSocialAccounts()->Clear();
    store.LoadFromFile();
    ASSERT_EQ(store.LockedPasswords(), 1);

    // Without the program's key notice (tools), and with it.
    for (const bool notice : {false, true}) {
        if (notice)
            qv::InstallSealKeyNotice();
        QStringList warnings;
        qv::SetInteraction({[&warnings](qv::TAskKind kind, const QString &, const QString &text) {
                                if (kind == qv::TAskKind::Warning)
                                    warnings << text;
                                return true;
                            },
                            {}});
        TfrmSocialBookmarks *docked = TQVCustomForm::Create<TfrmSocialBookmarks>();
        docked->SetStore(&store);
        docked->Attach(0);
        docked->Deattach();
        docked->Attach(0);
        TQVCustomForm::Free(docked);
        qv::SetInteraction({});
        qv::SetSealKeyNotice({});
        ASSERT_EQ(warnings.size(), 1) << notice;
        const QString expected = notice ? SealKeyFileName() : QStringLiteral(": 1.");
        EXPECT_TRUE(warnings[0].contains(expected)) << warnings[0].toStdString();
    }
    QFile file(SealKeyFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(key);
}

} // namespace
