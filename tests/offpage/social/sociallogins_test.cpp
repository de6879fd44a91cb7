// The rules of login capture and filling: what a submitted form gives, which saved account it
// meets, which accounts may be filled into a page, the chooser's texts and the icon file names.

#include "QStringPrinter.h"

#include "social/qvSocialLogins.h"

#include "app/qvUtilsFolders.h"

#include <gtest/gtest.h>

namespace {

using namespace qvSocial;

TSubmittedInput Input(const char *type, const char *name, const char *id, const char *value)
{
    return {QString::fromLatin1(type), QString::fromLatin1(name), QString::fromLatin1(id), QString::fromUtf8(value)};
}

struct LoginCase {
    const char *rule;
    QList<TSubmittedInput> inputs;
    const char *userName, *userNameField, *password, *passwordField;
};

// Catches a user name taken from the wrong input, an e-mail input that does not win, an
// id-only input left without field name, and a later password that replaces the first.
TEST(SocialLogins, ReadLoginTakesUserAndPasswordByTheInputRules)
{
    const QList<LoginCase> cases{
        {"text and password", {Input("text", "user", "", "anna"), Input("password", "pass", "", "s3cret")},
         "anna", "user", "s3cret", "pass"},
        {"an e-mail input replaces an earlier text input",
         {Input("text", "nick", "", "anna"), Input("EMAIL", "mail", "", "anna@example.com"), Input("password", "p", "", "x")},
         "anna@example.com", "mail", "x", "p"},
        {"a second text input does not replace the first",
         {Input("text", "user", "", "anna"), Input("TEXT", "city", "", "Rome"), Input("password", "p", "", "x")},
         "anna", "user", "x", "p"},
        {"an input without name is named by its id",
         {Input("text", "", "login", "anna"), Input("Password", "", "pw", "x")}, "anna", "login", "x", "pw"},
        {"the first password wins", {Input("password", "old", "", "one"), Input("password", "new", "", "two")},
         "", "", "one", "old"},
        {"hidden and submit inputs count for nothing",
         {Input("hidden", "token", "", "t"), Input("submit", "go", "", "Go"), Input("password", "p", "", "x")}, "", "",
         "x", "p"},
        {"an empty password gives none", {Input("text", "user", "", "anna"), Input("password", "p", "", "")}, "anna",
         "user", "", ""},
    };
    for (const LoginCase &c : cases) {
        const TCapturedLogin login = ReadLogin(c.inputs);
        EXPECT_EQ(login.UserName, QString::fromUtf8(c.userName)) << c.rule;
        EXPECT_EQ(login.UserNameField, QString::fromLatin1(c.userNameField)) << c.rule;
        EXPECT_EQ(login.Password, QString::fromLatin1(c.password)) << c.rule;
        // An empty password leaves its field unset as well, because the next one may still fill it.
        if (*c.password)
            EXPECT_EQ(login.PasswordField, QString::fromLatin1(c.passwordField)) << c.rule;
    }
}

// Catches a message of another shape taken for a form, and a form's parts misread.
TEST(SocialLogins, ParseSubmittedFormReadsTheScriptsMessageOnly)
{
    TSubmittedForm form;
    ASSERT_TRUE(ParseSubmittedForm(
        R"({"url":"http://a.example/login","title":"Log in","description":"Links","inputs":[{"type":"text","name":"u","id":"","value":"anna"}]})",
        form));
    EXPECT_EQ(form.URL, "http://a.example/login");
    EXPECT_EQ(form.Title, "Log in");
    EXPECT_EQ(form.Description, "Links");
    ASSERT_EQ(form.Inputs.size(), 1);
    EXPECT_EQ(form.Inputs[0].Value, "anna");
    for (const char *other : {"", "[]", "{\"url\":\"x\"}", "not json", "{\"inputs\":3}"})
        EXPECT_FALSE(ParseSubmittedForm(QString::fromLatin1(other), form)) << other;
}

struct OriginCase {
    const char *page, *account;
    bool same;
};

// Catches a saved login filled into another scheme, another port or another host, and a host
// compared with its letter case.
TEST(SocialLogins, FillingNeedsTheSameSchemeHostAndPort)
{
    const QList<OriginCase> cases{
        {"https://a.example/login", "https://a.example/other?x=1", true},
        {"https://A.Example/login", "https://a.example/", true},
        {"http://a.example:80/", "http://a.example/", true},
        {"https://a.example:443/", "https://a.example/", true},
        {"http://a.example/login", "https://a.example/login", false},
        {"https://a.example/login", "http://a.example/login", false},
        {"http://127.0.0.1:8080/login", "http://127.0.0.1:8081/login", false},
        {"http://a.example:8080/", "http://a.example/", false},
        {"http://www.a.example/", "http://a.example/", false},
        {"http://a.example.evil.example/", "http://a.example/", false},
        {"ftp://a.example/", "ftp://a.example/", false},
        {"file:///tmp/login.html", "file:///tmp/login.html", false},
        {"", "", false},
    };
    for (const OriginCase &c : cases)
        EXPECT_EQ(SameOrigin(QString::fromLatin1(c.page), QString::fromLatin1(c.account)), c.same)
            << c.page << " / " << c.account;
    EXPECT_EQ(OriginOf(QStringLiteral("HTTPS://Shop.Example:8443/a")), "https://shop.example:8443");
    EXPECT_EQ(OriginOf(QStringLiteral("http://shop.example:80/a")), "http://shop.example");
}

class SocialAccountsTest : public ::testing::Test {
protected:
    TSocialAccount *Add(const char *url, const char *user, const char *password = "pw")
    {
        TSocialAccount *account = store.GetSocialAccounts()->Add();
        account->SetURL(QString::fromLatin1(url));
        account->SetUserName(QString::fromLatin1(user));
        account->SetPassword(QString::fromLatin1(password));
        return account;
    }
    TSocialWebSiteStorage store;
};

// Catches a match on another site, a user name compared with its case, an empty user name
// that does not fall back to the origin's first account, and a login sent on another port or
// scheme of the host taken for the saved account (its password would be overwritten).
TEST_F(SocialAccountsTest, FindSavedAccountMeetsTheOriginsAccountByUserName)
{
    TSocialAccount *other = Add("http://other.example/", "anna");
    TSocialAccount *first = Add("http://links.example/login", "anna");
    TSocialAccount *second = Add("http://Links.example:80/other", "bert");
    Add("https://links.example/", "carl");
    Add("http://links.example:8702/login", "dora");
    Add("http://www.links.example/login", "emil");
    const QString page = QStringLiteral("http://links.example/login");
    EXPECT_EQ(FindSavedAccount(store, page, QStringLiteral("ANNA")), first);
    EXPECT_EQ(FindSavedAccount(store, page, QStringLiteral("bert")), second);
    EXPECT_EQ(FindSavedAccount(store, page, QString()), first);
    for (const char *elsewhere : {"carl", "dora", "emil", "fritz"})
        EXPECT_EQ(FindSavedAccount(store, page, QString::fromLatin1(elsewhere)), nullptr) << elsewhere;
    EXPECT_EQ(FindSavedAccount(store, QStringLiteral("http://links.example:8701/login"), QStringLiteral("dora")), nullptr);
    EXPECT_EQ(FindSavedAccount(store, QStringLiteral("http://other.example/x"), QString()), other);
}

// Catches accounts of an ignored host still filled, and accounts of another origin offered.
TEST_F(SocialAccountsTest, AccountsToFillAreThoseOfThePagesOriginUnlessTheHostIsIgnored)
{
    TSocialAccount *one = Add("http://links.example/login", "anna");
    Add("https://links.example/login", "bert");
    TSocialAccount *two = Add("http://links.example/other", "carl");
    Add("http://links.example:8080/login", "dora");
    const QString page = QStringLiteral("http://links.example/login");
    EXPECT_EQ(AccountsToFill(store, page), TSocialAccountsArray({one, two}));
    store.AddIgnoredSite(QStringLiteral("Links.example"));
    EXPECT_TRUE(AccountsToFill(store, page).isEmpty());
    EXPECT_EQ(AccountsToFill(store, QStringLiteral("http://links.example:8080/")).size(), 0);
}

// Catches a caption not cut at 60 characters, a hint that is cut or keeps outer blanks.
TEST_F(SocialAccountsTest, ChooserButtonsCutLongCaptionsAndKeepTheWholeHint)
{
    TSocialAccount *account = Add("http://a.example/", " anna.with.a.rather.long.address@example.com");
    account->SetName(QStringLiteral("The Links Example Bookmark Service "));
    const QString whole = QStringLiteral(" anna.with.a.rather.long.address@example.com - The Links Example Bookmark Service ");
    EXPECT_EQ(AccountButtonCaption(*account), whole.left(60) + "...");
    EXPECT_EQ(AccountButtonHint(*account), whole.trimmed());
    account->SetName(QStringLiteral("Links"));
    EXPECT_EQ(AccountButtonCaption(*account), " anna.with.a.rather.long.address@example.com - Links");
}

// Catches an icon file name made from a host that is no host name, which could name a file
// outside the icon folder.
TEST(SocialLogins, IconFilesAreNamedOnlyAfterValidHostNames)
{
    EXPECT_EQ(IconFileNameOf(QStringLiteral("https://www.Links.example:8443/login")),
              DataFolder + "Icons/Links.example.ico");
    EXPECT_EQ(IconFileNameOf(QStringLiteral("http://127.0.0.1:9000/")), DataFolder + "Icons/127.0.0.1.ico");
    for (const char *bad : {"", "no address at all", "../../etc/passwd", "file:///etc/passwd", "http://[::1]/",
                            "http://a..example/", "javascript:alert(1)"})
        EXPECT_EQ(IconFileNameOf(QString::fromLatin1(bad)), QString()) << bad;
}

} // namespace
