// The keyword tools as the program composes them: the rankings library installs the keyword
// selection dialog behind "Load from Collection" of the project properties and the keyword
// analyzer behind "Load from URL" of the template editor; the keyword manager opens the tools
// on the service accounts of the user's "google.bin", which sign in on a local login page.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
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
#include <condition_variable>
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

// Catches "Load from URL" without the analyzer, and the page's keywords meta tag not read.
TEST(KeywordToolsInProgram, LoadFromURLReadsThePagesKeywords)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><meta name=\"keywords\" content=\"seo, web design, a\"></head>"
                        "<body>Shop</body></html>",
                        "text/html");
    });
    site.Start();
    TKeywordsTemplateItem list;
    qv::TfrmTemplateEditor editor;
    editor.LoadTemplate(&list, false);
    ASSERT_TRUE(editor.btnFromURL->isEnabled());
    editor.LoadKeywordsFromURL(site.url("/"));
    EXPECT_EQ(editor.KeywordLines(), QStringList({"seo", "web design"}));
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

// Catches Sign In left clickable while it waits for the login page, and a second click that
// starts a sign-in inside the first (which then says "Timeout" or sends the account again).
TEST(KeywordToolsInProgram, SignInRunsOneAtATime)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    QStringList asked;
    qv::SetInteraction({[&asked](qv::TAskKind, const QString &, const QString &text) {
                            asked << text;
                            return false;
                        },
                        {}});
    const auto forget = qScopeGuard([] { qv::SetInteraction({}); }); // before `asked` goes
    g_Timeout = 120; // a safety net only: the test goes on when the server sees the request

    qvKeywords::TfrmKeywordTools *tools = nullptr;
    bool enabledWhileWaiting = true;
    std::atomic<int> logins{0};
    std::mutex mutex;
    std::condition_variable releasedChanged;
    bool released = false; // guarded by mutex
    const auto release = [&] {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        releasedChanged.notify_all();
    };
    QStringList submitted; // guarded by mutex
    qv::test::FakeHttpServer provider;
    provider.server().Get("/ServiceLogin", [&](const httplib::Request &, httplib::Response &res) {
        if (logins++ == 0) {
            // The first request is held while the user clicks Sign In again.
            QMetaObject::invokeMethod(qApp, [&] {
                QToolButton *button = SignInButton(tools);
                enabledWhileWaiting = button->isEnabled();
                release();
                button->click();
            }, Qt::QueuedConnection);
            std::unique_lock lock(mutex); // a bound only as a safety net
            releasedChanged.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
        }
        res.set_content(R"(<html><body><form id="gaia_loginform" action="/submit" method="post">
<input id="Email" name="Email"><input id="Passwd" name="Passwd" type="password"></form></body></html>)",
                        "text/html");
    });
    provider.server().Post("/submit", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard lock(mutex);
        submitted << QString::fromStdString(req.get_param_value("Email") + ":" + req.get_param_value("Passwd"));
        res.set_content("<html><body>signed in</body></html>", "text/html");
    });
    provider.Start();
    TRegistryIniFile().WriteString(SettingsSection, QStringLiteral("AccountLoginServer"), provider.url(QString()));
    qvKeywords::TServiceAccounts accounts;
    accounts.Add(QStringLiteral("me@example.com"), QStringLiteral("pw"));
    ASSERT_TRUE(accounts.Save(qvKeywords::TServiceAccounts::DefaultFileName()));
    qvKeywords::TfrmKeywordManager *manager = ShowKeywordManagerOnAList(*program);
    ASSERT_NE(manager, nullptr);

    bool enabledBefore = false;
    qv::test::WhenShown<qvKeywords::TfrmKeywordTools>([&](qvKeywords::TfrmKeywordTools *shown) {
        tools = shown;
        tools->cbWebService->setCurrentIndex(1); // a service of the program's table
        enabledBefore = SignInButton(tools)->isEnabled();
        if (enabledBefore) {
            SignInButton(tools)->click(); // returns once the account was sent
            qv::test::WaitFor([&] {
                std::lock_guard lock(mutex);
                return !submitted.isEmpty();
            });
        }
        tools->reject();
    });
    manager->acWebServices->trigger();
    release();
    QFile::remove(qvKeywords::TServiceAccounts::DefaultFileName());

    ASSERT_TRUE(enabledBefore);
    EXPECT_FALSE(enabledWhileWaiting);
    EXPECT_EQ(provider.requestsTo("/ServiceLogin").size(), 1u);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(submitted, QStringList({"me@example.com:pw"}));
    }
    program.reset();
}

} // namespace
