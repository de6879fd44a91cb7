// The keyword tools as the program composes them: the rankings library installs the keyword
// selection dialog behind "Load from Collection" of the project properties and the keyword
// analyzer behind "Load from URL" of the template editor; the keyword manager opens the tools
// on the service accounts of the user's "google.bin", which sign in on a local login page.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "Gate.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "keywords/qvKeywordManager.h"
#include "keywords/qvKeywordResults.h"
#include "keywords/qvKeywordTools.h"
#include "model/qvClassesTemplates.h"
#include "platform/qvRegistry.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "qvShellHooks.h"
#include "search/qvSelectBox.h"
#include "templates/qvTemplateProperties.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace {

// Catches a button the program leaves without the dialog, a dialog that does not read the
// program's keyword list store, and unticked keywords taken over.
TEST(KeywordToolsInProgram, LoadFromCollectionReplacesTheKeywordsOfTheProperties)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TKeywordsTemplatesStorage *store = qv::SharedStores()->Keywords;
    auto *list = static_cast<TKeywordsTemplateItem *>(store->GetTemplates()->Add());
    list->SetName(QStringLiteral("Shop"));
    list->StringsToKeywordItems({"shoes", "red shoes", "boots"});

    QString keywords;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&keywords](qv::TfrmProjectProperties *dialog) {
        dialog->Editor->memKeywords->setPlainText(QStringLiteral("old"));
        qv::test::WhenShown<qvKeywords::TfrmKeywordsFromBox>([](qvKeywords::TfrmKeywordsFromBox *box) {
            box->lvKeywords->item(1)->setCheckState(Qt::Unchecked);
            box->btnOK->click();
        });
        dialog->Editor->btnAddCollection->click();
        keywords = dialog->Editor->memKeywords->toPlainText();
        dialog->reject();
    });
    TQVProject project;
    qv::Hooks().projectProperties(&project, qv::test::TestHome() + QStringLiteral("/Keys.sit"));
    EXPECT_EQ(keywords, QStringLiteral("shoes\nboots"));
    program.reset();
    qv::SetInteraction({});
}

// Catches "Load from URL" without the analyzer, the page's keywords META not read (found by the
// text of its start tag, it was missed with its attributes in another order or others beside
// them), the first of two read where every other reader takes the last, and its keywords taken
// otherwise than a browser reads the value: references as written, "+" or "%25" decoded, the
// no-break spaces of a keyword trimmed off.
TEST(KeywordToolsInProgram, LoadFromURLReadsThePagesKeywords)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    const struct {
        const char *meta; // the page's keywords META, the page in UTF-8
        QStringList keywords;
    } rows[] = {
        {R"(<meta name="keywords" content="seo, web design, a">)", {"seo", "web design"}},
        {R"(<meta content="seo, web design" name="keywords">)", {"seo", "web design"}},
        {R"(<meta name="keywords" lang="en" content="garden, tools">)", {"garden", "tools"}},
        {R"(<meta data-hid="keywords" name="Keywords" content="shop">)", {"shop"}},
        {R"(<meta name="keywords" content="C++ &amp; C# tools + 100%25 cotton">)", {"C++ & C# tools + 100%25 cotton"}},
        {"<meta name=\"keywords\" content=\"Tom &amp; Jerry \xC2\xA9 2024, &quot;quoted&quot;\">",
         {QStringLiteral("Tom & Jerry \u00A9 2024"), "\"quoted\""}},
        {"<meta name=\"keywords\" content=\"&nbsp;&nbsp;&nbsp;x, \xC2\xA0y\xC2\xA0 \">",
         {QStringLiteral("\u00A0\u00A0\u00A0x"), QStringLiteral("\u00A0y\u00A0")}},
        // Of two, the one the crawl, the web robot and Import from Website read: the last.
        {R"(<meta name="keywords" content="old, first"><meta name="Keywords" content="seo, shop">)", {"seo", "shop"}},
    };
    qv::test::FakeHttpServer site;
    for (size_t i = 0; i < std::size(rows); ++i)
        site.server().Get("/" + std::to_string(i), [meta = std::string(rows[i].meta)](const httplib::Request &,
                                                                                        httplib::Response &res) {
            res.set_content("<html><head>" + meta + "</head><body>Shop</body></html>", "text/html; charset=utf-8");
        });
    site.Start();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].meta);
        TKeywordsTemplateItem list;
        qv::TfrmTemplateEditor editor;
        editor.LoadTemplate(&list, false);
        ASSERT_TRUE(editor.btnFromURL->isEnabled());
        editor.LoadKeywordsFromURL(site.url(QStringLiteral("/%1").arg(i)));
        EXPECT_EQ(editor.KeywordLines(), rows[i].keywords);
    }
    program.reset();
    qv::SetInteraction({});
}

// The program's keyword manager shown on a keyword list, where the keyword tools open.
qvKeywords::TfrmKeywordManager *ShowKeywordManagerOnAList(qv::TProgram &program)
{
    auto *list = static_cast<TKeywordsTemplateItem *>(qv::SharedStores()->Keywords->GetTemplates()->Add());
    list->SetName(QStringLiteral("Shop"));
    TfrmMain *form = program.MainForm();
    form->ShowSection(3, 0);
    auto *manager = dynamic_cast<qvKeywords::TfrmKeywordManager *>(form->AttachedView());
    if (manager)
        manager->FormShow();
    return manager;
}

// Catches the program's keyword tools misreading the accounts of an older "google.bin", or
// leaving their passwords under the cipher whose key is built into the program.
TEST(KeywordToolsInProgram, AccountsOfAnOlderFileAreSealedWhenTheToolsClose)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    const QString file = GetUserDataFolder() + QStringLiteral("google.bin");
    {
        QFile old(file); // as an older version wrote it: the password is "s3cret=x"
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("me@example.com=bS1aNBM6var9IXZOiZH4mg==\n");
    }
    qvKeywords::TfrmKeywordManager *manager = ShowKeywordManagerOnAList(*program);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->acWebServices->isEnabled());
    QString account, password;
    qv::test::WhenShown<qvKeywords::TfrmKeywordTools>([&](qvKeywords::TfrmKeywordTools *tools) {
        account = tools->cbAccounts->currentText();
        password = tools->AccountList.Password(0);
        tools->reject();
    });
    manager->acWebServices->trigger();
    EXPECT_EQ(account, QStringLiteral("me@example.com"));
    EXPECT_EQ(password, QStringLiteral("s3cret=x"));
    QFile sealed(file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray text = sealed.readAll();
    EXPECT_TRUE(text.startsWith("me@example.com=$qvseal1$")) << text.constData();
    EXPECT_FALSE(text.contains("bS1aNBM6var9IXZOiZH4mg==")) << text.constData();
    program.reset();
    qv::SetInteraction({});
}

QToolButton *SignInButton(qvKeywords::TfrmKeywordTools *tools)
{
    for (QToolButton *button : tools->findChildren<QToolButton *>())
        if (button->defaultAction() == tools->acSignIn)
            return button;
    return nullptr;
}

using qv::test::Gate;

// The account provider's login server: its login page (sent with `headers`, after `beforeAnswer`
// ran in the server's thread) and the accounts sent to it, as "name:password".
class LoginServer {
public:
    explicit LoginServer(std::function<void()> beforeAnswer = {}, httplib::Headers headers = {})
    {
        http.server().Get("/ServiceLogin", [=](const httplib::Request &, httplib::Response &res) {
            if (beforeAnswer)
                beforeAnswer();
            for (const auto &[name, value] : headers)
                res.set_header(name, value);
            res.set_content(R"(<html><body><form id="gaia_loginform" action="/submit" method="post">
<input id="Email" name="Email"><input id="Passwd" name="Passwd" type="password"></form></body></html>)",
                            "text/html");
        });
        http.server().Post("/submit", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex_);
            submitted_ << QString::fromStdString(req.get_param_value("Email") + ":" + req.get_param_value("Passwd"));
            res.set_content(answer, "text/html");
        });
    }
    QStringList Submitted()
    {
        std::lock_guard lock(mutex_);
        return submitted_;
    }
    void ClearSubmitted()
    {
        std::lock_guard lock(mutex_);
        submitted_.clear();
    }
    // Waits for an account to arrive.
    QStringList WaitForSubmitted()
    {
        qv::test::WaitFor([this] { return !Submitted().isEmpty(); });
        return Submitted();
    }

    qv::test::FakeHttpServer http;
    std::string answer = "<html><body>signed in</body></html>"; // to the account; set before Start

private:
    std::mutex mutex_;
    QStringList submitted_; // guarded by mutex_
};

// The program's keyword manager opens the keyword tools on a list, with the account
// "me@example.com" (password "pw") in "google.bin" and the account provider at loginServer;
// `use` works the tools, which are closed after it. What the program tells the user goes to
// `told`.
void WithTheProgramsKeywordTools(const QString &loginServer, QStringList &told,
                                 const std::function<void(qvKeywords::TfrmKeywordTools *)> &use,
                                 const std::function<void()> &beforeOpening = {})
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    qv::SetInteraction({[&told](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return false;
                        },
                        {}});
    const auto forget = qScopeGuard([] { qv::SetInteraction({}); }); // before `told` goes
    g_Timeout = qv::test::kLoadTimeout; // the tests go on when the servers see the requests
    TRegistryIniFile().WriteString(SettingsSection, QStringLiteral("AccountLoginServer"), loginServer);
    qvKeywords::TServiceAccounts accounts;
    accounts.Add(QStringLiteral("me@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(accounts.Save(qvKeywords::TServiceAccounts::DefaultFileName()));
    const auto removeAccounts = qScopeGuard([] { QFile::remove(qvKeywords::TServiceAccounts::DefaultFileName()); });
    if (beforeOpening)
        beforeOpening();
    qvKeywords::TfrmKeywordManager *manager = ShowKeywordManagerOnAList(*program);
    ASSERT_NE(manager, nullptr);
    qv::test::WhenShown<qvKeywords::TfrmKeywordTools>([&](qvKeywords::TfrmKeywordTools *tools) {
        use(tools);
        tools->reject();
    });
    manager->acWebServices->trigger();
    program.reset();
}

// Chooses a service of the program's table and clicks Sign In, which returns once the provider
// answered the account or the sign-in told why not; false when Sign In could not be clicked.
bool SignInOnAService(qvKeywords::TfrmKeywordTools *tools)
{
    tools->cbWebService->setCurrentIndex(1);
    QToolButton *button = SignInButton(tools);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// Catches Sign In left clickable while it waits for the login page, and a second click that
// starts a sign-in inside the first (which then says "Timeout" or sends the account again).
TEST(KeywordToolsInProgram, SignInRunsOneAtATime)
{
    qvKeywords::TfrmKeywordTools *tools = nullptr;
    bool enabledWhileWaiting = true;
    std::atomic<int> logins{0};
    Gate secondClick;
    LoginServer provider([&] {
        if (logins++ > 0)
            return;
        // The first request is held while the user clicks Sign In again.
        QMetaObject::invokeMethod(qApp, [&] {
            QToolButton *button = SignInButton(tools);
            enabledWhileWaiting = button->isEnabled();
            secondClick.Open();
            button->click();
        }, Qt::QueuedConnection);
        secondClick.Wait();
    });
    provider.http.Start();
    QStringList told;
    bool clicked = false;
    WithTheProgramsKeywordTools(provider.http.url(QString()), told, [&](qvKeywords::TfrmKeywordTools *shown) {
        tools = shown;
        clicked = SignInOnAService(tools);
        if (clicked)
            provider.WaitForSubmitted();
    });
    secondClick.Open();

    ASSERT_TRUE(clicked);
    EXPECT_FALSE(enabledWhileWaiting);
    EXPECT_EQ(provider.http.requestsTo("/ServiceLogin").size(), 1u);
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(provider.Submitted(), QStringList({"me@example.com:pw"}));
}

// Signs in through the program at the provider written each way in turn; the provider is to
// get the account every time, and the user no word.
void ExpectEveryWritingFilled(LoginServer &provider, const QStringList &writings)
{
    for (const QString &writing : writings) {
        const QString written = writing.arg(provider.http.port());
        SCOPED_TRACE(written.toStdString());
        QStringList told;
        bool clicked = false;
        WithTheProgramsKeywordTools(written, told, [&](qvKeywords::TfrmKeywordTools *tools) {
            clicked = SignInOnAService(tools);
            if (clicked)
                provider.WaitForSubmitted();
        });
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(provider.Submitted(), QStringList({"me@example.com:pw"}));
        provider.ClearSubmitted();
    }
}

// Catches a login server at an IPv6 address never filled in: its origin was compared without
// the brackets its page reports.
TEST(KeywordToolsInProgram, SignInFillsAProviderAtAnIPv6Address)
{
    LoginServer provider;
    try {
        provider.http.Start("::1", 0);
    } catch (const std::exception &e) {
        GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
    }
    ExpectEveryWritingFilled(provider, {QStringLiteral("http://[::1]:%1"), QStringLiteral("http://[0:0:0:0:0:0:0:1]:%1/")});
}

// Catches a provider written with its scheme's default port taken for a redirect elsewhere:
// its page's address leaves the port out.
TEST(KeywordToolsInProgram, SignInFillsAProviderWrittenWithItsDefaultPort)
{
    LoginServer provider;
    try {
        provider.http.Start("127.0.0.81", 80);
    } catch (const std::exception &e) {
        GTEST_SKIP() << "port 80 is not to be had here: " << e.what();
    }
    ExpectEveryWritingFilled(provider, {QStringLiteral("HTTP://127.0.0.81:80")});
}

// Catches a provider whose answer posts a form on to the service by script at once (a single
// sign-on step) told that the sign-in page went on before the provider answered: its answer
// came, and the user ends up signed in at the service without a word.
TEST(KeywordToolsInProgram, AnAnswerThatPostsOnToTheServiceSignsInWithoutAWord)
{
    qv::test::FakeHttpServer service;
    service.server().Post("/acs", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body>signed in at the service</body></html>", "text/html");
    });
    service.Start();
    LoginServer provider;
    provider.answer = QStringLiteral("<html><body><form id=\"on\" action=\"%1\" method=\"post\"></form>"
                                     "<script>document.getElementById('on').submit();</script></body></html>")
                          .arg(service.url("/acs"))
                          .toStdString();
    provider.http.Start();
    QStringList told;
    bool clicked = false, atTheService = false;
    WithTheProgramsKeywordTools(provider.http.url(QString()), told, [&](qvKeywords::TfrmKeywordTools *tools) {
        clicked = SignInOnAService(tools);
        atTheService = qv::test::WaitFor([&] { return tools->wbKeys->url() == QUrl(service.url("/acs")); });
    });
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(provider.Submitted(), QStringList({"me@example.com:pw"}));
    EXPECT_TRUE(atTheService);
}

// Catches another service chosen while a sign-in waits for its page ending in the warning that
// the sign-in page was redirected: the user went elsewhere, and is told that the sign-in was
// left for it.
TEST(KeywordToolsInProgram, ChoosingAnotherServiceDuringASignInLeavesItAndSaysSo)
{
    qv::test::FakeHttpServer service;
    service.server().Get("/tool", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body>a keyword service</body></html>", "text/html");
    });
    service.Start();
    qvKeywords::TfrmKeywordTools *tools = nullptr;
    Gate chosen;
    LoginServer provider([&] {
        QMetaObject::invokeMethod(qApp, [&] {
            const int local = tools->cbWebService->findText(QStringLiteral("Local keyword service"));
            tools->cbWebService->setCurrentIndex(local);
            emit tools->cbWebService->activated(local);
            chosen.Open();
        }, Qt::QueuedConnection);
        chosen.Wait();
    });
    provider.http.Start();
    QStringList told;
    QString shownAfter;
    WithTheProgramsKeywordTools(
        provider.http.url(QString()), told,
        [&](qvKeywords::TfrmKeywordTools *shown) {
            tools = shown;
            ASSERT_TRUE(SignInOnAService(tools));
            qv::test::WaitFor([&] { return tools->wbKeys->url().path() == QLatin1String("/tool"); });
            shownAfter = tools->wbKeys->url().toString();
        },
        [&] {
            auto &table = qv::DM->cdKeywordTools;
            table.Append();
            table.SetField(QStringLiteral("Name"), QStringLiteral("Local keyword service"));
            table.SetField(QStringLiteral("URL"), service.url("/tool"));
            table.Post();
        });
    chosen.Open();

    EXPECT_EQ(told, QStringList({"The sign-in was left because another service was opened: the account was not filled in."}));
    EXPECT_EQ(shownAfter, service.url("/tool"));
    EXPECT_TRUE(provider.Submitted().isEmpty());
}

} // namespace
