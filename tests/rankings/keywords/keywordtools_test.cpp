// The keyword tools: the combination order and its stop rule, the operator warning, the
// service accounts file, and the window headless (suggestions through a local suggestion
// service, accounts, the competitor results, and signing in on a local login page).

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "HeldClosedPort.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "keywords/qvGoogleAccount.h"
#include "keywords/qvKeywordResults.h"
#include "keywords/qvKeywordTools.h"
#include "search/qvKeywordAnalyzer.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSealKeyNotice.h"
#include "persist/qvSecretSeal.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserDocument.h"
#include "browser/qvSubmissionWatch.h"
#include "platform/qvRegistry.h"
#include "web/qvUtilsText.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace qvKeywords;
using qv::test::FakeHttpServer;

namespace {

const QStringList kOrder = {"a x", "a x p", "a x q", "a p", "a q", "b x", "b x p", "b x q", "b p", "b q", "x p", "x q"};

QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

QStringList Generate(const QStringList &l1, const QStringList &l2, const QStringList &l3, int max)
{
    TPhraseList results;
    GenerateCombinations(l1, l2, l3, max, results);
    return results.Texts();
}

} // namespace

// Catches a wrong generation order: stopping after n entries must leave exactly the first n
// combinations of the order, for every n.
TEST(KeywordCombinations, GenerationFollowsTheOrderOfTheLists)
{
    for (int n = 1; n <= kOrder.size(); ++n)
        EXPECT_EQ(Generate({"a", "b"}, {"x"}, {"p", "q"}, n), Sorted(kOrder.mid(0, n))) << n;
    EXPECT_EQ(Generate({" a ", "b"}, {"x "}, {"p", " q"}, 200), Sorted(kOrder));
}

// Catches duplicates counted towards the limit, and generation going on past it.
TEST(KeywordCombinations, TheLimitCountsDistinctEntriesOnly)
{
    EXPECT_EQ(Generate({"a", "A", "b"}, {"x"}, {"p"}, 5), Sorted({"a x", "a x p", "a p", "b x", "b x p"}));
    // What the list held already counts too.
    TPhraseList results;
    results.Add(QStringLiteral("old"));
    GenerateCombinations({"a"}, {"x"}, {"p", "q"}, 3, results);
    EXPECT_EQ(results.Texts(), QStringList({"a x", "a x p", "old"}));
}

// Catches an empty line producing a doubled blank or an empty entry instead of a shorter one.
TEST(KeywordCombinations, AnEmptyLineMakesShorterCombinations)
{
    EXPECT_EQ(Generate({"a"}, {"", "x"}, {"p"}, 200), Sorted({"a", "a p", "a x", "a x p", "p", "x p"}));
}

// Catches a changed order of the warned characters or a single ampersand (a mnemonic).
TEST(KeywordWarning, ListsTheCharactersInTheirOrder)
{
    EXPECT_EQ(SuspiciousKeywordCharsForDisplay(), QStringLiteral("; && ? > < | \\ ! ~ ` @ % ^ * ( ) _ = + { }"));
    EXPECT_TRUE(HasSuspiciousKeywordChar(QStringLiteral("salt & pepper")));
    EXPECT_FALSE(HasSuspiciousKeywordChar(QStringLiteral("salt and pepper")));
}

QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Catches the account file written readable by others, left half written, passwords that do
// not come back, and passwords that anyone with the file and the program can read (the classic
// cipher's key is built into the program).
TEST(ServiceAccounts, FileRoundTripsSealedAndIsPrivate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("google.bin"));
    TServiceAccounts accounts;
    EXPECT_TRUE(accounts.Add(QStringLiteral("me@example.com"), QStringLiteral("s3cret=x")));
    EXPECT_FALSE(accounts.Add(QStringLiteral("ME@example.com"), QStringLiteral("other")));
    ASSERT_TRUE(accounts.Save(file));
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("google.temp"))));
    const QByteArray text = FileBytes(file);
    ASSERT_TRUE(text.startsWith("me@example.com=$qvseal1$")) << text.constData();
    EXPECT_FALSE(text.contains("s3cret")) << text.constData();
    EXPECT_EQ(DecryptString(QString::fromLatin1(text).section(QLatin1Char('='), 1).trimmed()), QString());

    TServiceAccounts loaded;
    loaded.Load(file);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Name(0), QStringLiteral("me@example.com"));
    EXPECT_EQ(loaded.Password(0), QStringLiteral("s3cret=x"));

    // Without the user's key the password reads empty and is kept as it was through a save.
    const QByteArray key = FileBytes(qv::SealKeyFileName());
    ASSERT_TRUE(QFile::remove(qv::SealKeyFileName()));
    TServiceAccounts locked;
    locked.Load(file);
    EXPECT_EQ(locked.Password(0), QString());
    locked.Add(QStringLiteral("new@example.com"), QStringLiteral("new one"));
    ASSERT_TRUE(locked.Save(file));
    EXPECT_TRUE(FileBytes(file).startsWith(text)) << FileBytes(file).constData();
    QFile restored(qv::SealKeyFileName());
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    restored.write(key);
    restored.close();
    loaded.Load(file);
    EXPECT_EQ(loaded.Password(0), QStringLiteral("s3cret=x"));
}

// Catches the accounts of an older "google.bin" lost, or left under the built-in cipher after
// the next save. The lines were written by an older version (the cipher under its built-in pass
// phrase).
TEST(ServiceAccounts, AnOlderFileOpensAndIsSealedAtTheNextSave)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("google.bin"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("me@example.com=bS1aNBM6var9IXZOiZH4mg==\nyou@example.com=oravc/0+uHIcECwikYW4uQ==\n");
    }
    TServiceAccounts accounts;
    accounts.Load(file);
    ASSERT_EQ(accounts.Count(), 2);
    EXPECT_EQ(accounts.Password(0), QStringLiteral("s3cret=x"));
    EXPECT_EQ(accounts.Password(1), QStringLiteral("older one"));
    ASSERT_TRUE(accounts.Save(file));
    const QByteArray text = FileBytes(file);
    EXPECT_FALSE(text.contains("bS1aNBM6var9IXZOiZH4mg==")) << text.constData();
    EXPECT_FALSE(text.contains("oravc/0+uHIcECwikYW4uQ==")) << text.constData();
    EXPECT_EQ(text.count("=$qvseal1$"), 2) << text.constData();

    TServiceAccounts again;
    again.Load(file);
    EXPECT_EQ(again.Password(0), QStringLiteral("s3cret=x"));
    EXPECT_EQ(again.Password(1), QStringLiteral("older one"));
}

// Catches a failed write reported as success.
TEST(ServiceAccounts, AFailedWriteIsReported)
{
    TServiceAccounts accounts;
    accounts.Add(QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_FALSE(accounts.Save(QStringLiteral("/nonexistent-folder/google.bin")));
}

namespace {

class KeywordToolsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::TInteraction interaction;
        interaction.Ask = [this](qv::TAskKind, const QString &, const QString &text) {
            asked << text;
            return answer;
        };
        qv::SetInteraction(interaction);
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        ResetProgramSettings();
    }

    QStringList asked;
    bool answer = true;
};

// Enter as the user presses it: to the widget that has the focus once the box is focused.
void PressEnterIn(QWidget *window, QComboBox *box)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    box->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

QStringList CheckedTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            texts << tree->topLevelItem(i)->text(0);
    return texts;
}

} // namespace

// Catches Enter in the box doing nothing, the warning asked more than once, the keyword changed
// on its way, or the request sent unencoded (the ampersand would end the query).
TEST_F(KeywordToolsWindowTest, AnAmpersandAsksOnceAndYesSendsTheKeyword)
{
    FakeHttpServer service;
    std::mutex mutex;
    QStringList queries;
    service.server().Get("/complete/search", [&](const httplib::Request &req, httplib::Response &res) {
        {
            std::lock_guard lock(mutex);
            queries << QString::fromStdString(req.get_param_value("q"));
        }
        res.set_content(R"(["salt & pepper",["salt & pepper grinder"]])", "text/javascript; charset=utf-8");
    });
    service.Start();
    TRegistryIniFile().WriteString(SettingsSection, QStringLiteral("KeywordSuggestionServer"), service.url(""));

    TfrmKeywordTools tools;
    tools.SetActivePage(kpSuggest);
    tools.cbKeyword->setEditText(QStringLiteral("  salt & pepper "));
    PressEnterIn(&tools, tools.cbKeyword);

    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("; && ?")));
    EXPECT_EQ(tools.cbKeyword->currentText(), QStringLiteral("salt & pepper"));
    {
        std::lock_guard lock(mutex);
        ASSERT_FALSE(queries.isEmpty());
        EXPECT_EQ(queries.first(), QStringLiteral("salt & pepper"));
    }
    EXPECT_TRUE(service.requestsTo("/complete/search").front().target.find("salt%20%26%20pepper") != std::string::npos ||
                service.requestsTo("/complete/search").front().target.find("salt+%26+pepper") != std::string::npos);
    EXPECT_TRUE(CheckedTexts(tools.SuggestTreeRight).contains(QStringLiteral("salt & pepper grinder")));

    // No keeps the suggestions from being asked for.
    answer = false;
    service.clearRequests();
    PressEnterIn(&tools, tools.cbKeyword);
    EXPECT_TRUE(service.requestsTo("/complete/search").empty());
    TRegistryIniFile().DeleteKey(SettingsSection, QStringLiteral("KeywordSuggestionServer"));
}

// Catches an account added twice (with its password replaced) or a message about it.
TEST_F(KeywordToolsWindowTest, AnAccountNameAlreadyListedIsIgnoredSilently)
{
    QTemporaryDir dir;
    {
        TfrmKeywordTools tools;
        tools.AccountFileName = dir.filePath(QStringLiteral("google.bin"));
        const auto add = [&tools](const QString &name, const QString &password) {
            qv::test::WhenShown<TfrmGoogleAccount>([name, password](TfrmGoogleAccount *dialog) {
                dialog->edtEmail->setText(name);
                dialog->edtPassword->setText(password);
                dialog->accept();
            });
            tools.acNewAccountExecute();
        };
        add(QStringLiteral("me@example.com"), QStringLiteral("first"));
        add(QStringLiteral("Me@Example.com"), QStringLiteral("second"));
        EXPECT_EQ(tools.cbAccounts->count(), 1);
        EXPECT_EQ(tools.AccountList.Password(0), QStringLiteral("first"));
        EXPECT_TRUE(asked.isEmpty());
    }
    // The window writes the file as it closes.
    const QString file = dir.filePath(QStringLiteral("google.bin"));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    TServiceAccounts loaded;
    loaded.Load(file);
    EXPECT_EQ(loaded.Password(0), QStringLiteral("first"));
}

// Catches service accounts whose passwords read empty for a deleted key file with only a log
// line to say why.
TEST_F(KeywordToolsWindowTest, ADeletedKeyIsNamedWhenTheToolsOpenWithAccountsItSealed)
{
    const QString file = TServiceAccounts::DefaultFileName();
    TServiceAccounts accounts;
    accounts.Add(QStringLiteral("me@example.com"), QStringLiteral("s3cret"));
    ASSERT_TRUE(accounts.Save(file));
    const QByteArray key = FileBytes(qv::SealKeyFileName());
    ASSERT_TRUE(QFile::remove(qv::SealKeyFileName()));

    qv::InstallSealKeyNotice();
    qv::test::WhenShown<TfrmKeywordTools>([](TfrmKeywordTools *tools) { tools->reject(); });
    QStringList keywords;
    ShowKeywordTools(nullptr, keywords, kpServices);
    qv::SetSealKeyNotice({});
    QFile restored(qv::SealKeyFileName());
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(key);
    restored.close();
    QFile::remove(file);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(qv::SealKeyFileName())) << asked[0].toStdString();
}

// Catches the occurrence rule not applied, or not re-applied when the minimum changes.
TEST_F(KeywordToolsWindowTest, CompetitorResultsAreCheckedByTheirCount)
{
    TfrmKeywordTools tools;
    tools.SetActivePage(kpCompetitors);
    tools.seMinOccur->setValue(10);
    tools.KeywordResults.Add(QStringLiteral("three"), 3);
    tools.KeywordResults.Add(QStringLiteral("ten"), 10);
    tools.KeywordResults.Add(QStringLiteral("twenty five"), 25);
    tools.RebuildResults();
    EXPECT_FALSE(tools.SuggestTreeRight->isColumnHidden(1));
    // Sorted by the count, larger first.
    EXPECT_EQ(CheckedTexts(tools.SuggestTreeRight), QStringList({"twenty five", "ten"}));
    EXPECT_EQ(tools.SuggestTreeRight->topLevelItem(2)->text(0), QStringLiteral("three"));
    tools.seMinOccur->setValue(3);
    EXPECT_EQ(CheckedTexts(tools.SuggestTreeRight).size(), 3);
}

// Catches Enter in the competitor address box doing nothing (the key reaches the focused box,
// not its line edit).
TEST_F(KeywordToolsWindowTest, EnterInTheAddressBoxAddsTheCompetitor)
{
    TfrmKeywordTools tools;
    tools.SetActivePage(kpCompetitors);
    tools.cbURL->setEditText(QStringLiteral("http://rival.example/"));
    PressEnterIn(&tools, tools.cbURL);
    EXPECT_EQ(tools.CompetitorList, QStringList({"http://rival.example/"})) << asked.join('|').toStdString();
}

// Catches "Clear All" emptying the competitor addresses with the results.
TEST_F(KeywordToolsWindowTest, ClearAllOnTheCompetitorsPageKeepsTheURLs)
{
    TfrmKeywordTools tools;
    tools.SetActivePage(kpCompetitors);
    tools.AddCompetitorLines({"http://one.example/", "not an address", "https://two.example/page"});
    tools.KeywordResults.Add(QStringLiteral("phrase"), 12);
    tools.RebuildResults();
    tools.acDeleteAll->trigger();
    EXPECT_EQ(tools.SuggestTreeRight->topLevelItemCount(), 0);
    EXPECT_TRUE(tools.KeywordResults.IsEmpty());
    EXPECT_EQ(tools.CompetitorList, QStringList({"http://one.example/", "https://two.example/page"}));
    EXPECT_EQ(tools.CompetirorsTree->topLevelItemCount(), 2);
}

// Catches combinations not reaching the tree, or unchecked.
TEST_F(KeywordToolsWindowTest, CombinationsAreShownChecked)
{
    TfrmKeywordTools tools;
    tools.SetActivePage(kpCombinations);
    tools.seMaxCombinations->setValue(200);
    tools.SynEdit1->setText(QStringLiteral("a\nb\n"));
    tools.SynEdit2->setText(QStringLiteral("x"));
    tools.SynEdit3->setText(QStringLiteral("p\nq"));
    tools.UpdateActions();
    ASSERT_TRUE(tools.acGenerateCombinations->isEnabled());
    tools.acGenerateCombinations->trigger();
    EXPECT_EQ(Sorted(CheckedTexts(tools.SuggestTreeRight)), Sorted(kOrder));
    EXPECT_TRUE(tools.btnOK->isEnabled());
}

namespace {

struct TStoredPaneCase {
    const char *section, *name, *splitter;
    int index, page, size;
};

const TStoredPaneCase kStoredPanes[] = {
    {"Keywords\\Tools\\Services", "PageControl5Width", "PageControl5", 0, kpServices, 410},
    {"Keywords\\Tools\\Competitors", "CompetirorsTreeWidth", "CompetirorsSplit", 0, kpCompetitors, 330},
    {"Keywords\\Tools\\Combinations", "pnlCombinationsHeight", "CombinationsSplit", 0, kpCombinations, 190},
    {"Keywords\\Tools\\Combinations", "PageControl1Width", "CombinationLists", 0, kpCombinations, 300},
    {"Keywords\\Tools\\Combinations", "PageControl3Width", "CombinationLists", 2, kpCombinations, 320},
};

int StoredSize(const TStoredPaneCase &pane)
{
    return TRegistryIniFile().ReadInteger(QString::fromLatin1(pane.section), QString::fromLatin1(pane.name), -1);
}

// Drags the splitter's first handle by `by` pixels, as the user does.
void DragHandle(QSplitter *split, int by)
{
    QSplitterHandle *handle = split->handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + (split->orientation() == Qt::Horizontal ? QPoint(by, 0) : QPoint(0, by));
    const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

// Catches pane sizes written but never read back, and a page never shown overwriting the
// stored size of its panes with whatever its unshown splitter holds.
TEST_F(KeywordToolsWindowTest, PaneSizesComeBackFromTheRegistry)
{
    for (const TStoredPaneCase &pane : kStoredPanes)
        TRegistryIniFile().WriteInteger(QString::fromLatin1(pane.section), QString::fromLatin1(pane.name), pane.size);
    for (int page : {kpServices, kpCompetitors, kpCombinations}) {
        TfrmKeywordTools tools;
        tools.resize(1100, 800);
        tools.SetActivePage(page);
        tools.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tools));
        for (const TStoredPaneCase &pane : kStoredPanes) {
            if (pane.page != page)
                continue;
            auto *split = tools.findChild<QSplitter *>(QString::fromLatin1(pane.splitter));
            ASSERT_NE(split, nullptr) << pane.splitter;
            EXPECT_EQ(split->sizes().value(pane.index), pane.size) << pane.name;
        }
    }
    for (const TStoredPaneCase &pane : kStoredPanes)
        EXPECT_EQ(StoredSize(pane), pane.size) << pane.name;

    // A dragged pane keeps its new size.
    int dragged = 0;
    {
        TfrmKeywordTools tools;
        tools.resize(1100, 800);
        tools.SetActivePage(kpCompetitors);
        tools.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tools));
        auto *split = tools.findChild<QSplitter *>(QStringLiteral("CompetirorsSplit"));
        DragHandle(split, 40);
        dragged = split->sizes().value(0);
    }
    EXPECT_EQ(dragged, 330 + 40);
    EXPECT_EQ(StoredSize(kStoredPanes[1]), dragged);
}

// Catches Extract Keywords enabled without a text selection, or the phrases of the whole page
// (not of the selection) reaching the results.
TEST_F(KeywordToolsWindowTest, ExtractKeywordsTakesThePhrasesOfTheBrowserSelection)
{
    FakeHttpServer site;
    site.server().Get("/page", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><p id=\"chosen\">cheap holiday cottages in cornwall</p>"
                        "<p>unrelated garden furniture</p></body></html>",
                        "text/html");
    });
    site.Start();
    g_Timeout = qv::test::kLoadTimeout;
    TfrmKeywordTools tools;
    tools.SetActivePage(kpServices);
    tools.show();
    tools.NavigateServicePage(site.url("/page"));
    tools.UpdateActions();
    EXPECT_FALSE(tools.acExtractKeywords->isEnabled());

    qv::RunBrowserScript(*tools.wbKeys,
                         QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('chosen')); true"));
    // The view learns of the selection a moment later.
    qv::test::WaitFor([&] {
        tools.UpdateActions();
        return tools.acExtractKeywords->isEnabled();
    });
    ASSERT_TRUE(tools.acExtractKeywords->isEnabled());
    tools.KeywordResults.Add(QStringLiteral("kept entry"));
    tools.acExtractKeywords->trigger();

    const QStringList results = tools.KeywordResults.Texts();
    EXPECT_TRUE(results.contains(QStringLiteral("kept entry")));
    EXPECT_TRUE(results.contains(QStringLiteral("cottages"))) << results.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(results.contains(QStringLiteral("cornwall"))) << results.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(results.filter(QStringLiteral("garden")).isEmpty()) << results.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CheckedTexts(tools.SuggestTreeRight).size(), results.size());
}

namespace {

const char kLoginPage[] = R"(<html><body>
<form id="gaia_loginform" action="/submit" method="post">
<input id="Email" name="Email"><input id="Passwd" name="Passwd" type="password"></form>%1</body></html>)";

const QString kService = QStringLiteral("http://service.example/tool?a=1&b=2");

// Scripts a login page runs to move itself on to another address (%1): 50 ms after it loaded,
// or as soon as it finds its inputs filled, that is right after the account was sent.
const char kMoveOnAfterLoading[] =
    "<script>addEventListener('load', function () { setTimeout(function () { location.href = '%1'; }, 50); });</script>";
const char kMoveOnWhenFilled[] = "<script>var watch = setInterval(function () { if (document.getElementById('Email')."
                                 "value) { clearInterval(watch); location.href = '%1'; } }, 1);</script>";

// A login page of the provider on 127.0.0.1, another host on 127.0.0.2 that a redirect can
// lead to, and the service on another port of 127.0.0.1, to which the provider sends the user
// once signed in and a login page may move itself on. The first two record what is submitted
// to them.
class SignInTest : public KeywordToolsWindowTest {
protected:
    void SetUp() override
    {
        KeywordToolsWindowTest::SetUp();
        g_Timeout = qv::test::kLoadTimeout;
        Serve(provider);
        provider.server().Get("/ServiceLogin", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(mutex);
                continueParam = QString::fromStdString(req.get_param_value("continue"));
                followupParam = QString::fromStdString(req.get_param_value("followup"));
                extraParam = req.has_param("b");
            }
            switch (mode) {
            case Mode::Normal:
                res.set_content(QString::fromLatin1(kLoginPage).arg(QString()).toStdString(), "text/html");
                break;
            case Mode::NeverAnswers:
                Hold();
                res.set_content("<html></html>", "text/html");
                break;
            case Mode::Held: // the login page, once the test released it
                QMetaObject::invokeMethod(qApp, [this] { whileHeld(); }, Qt::QueuedConnection);
                Hold();
                res.set_content(QString::fromLatin1(kLoginPage).arg(QString()).toStdString(), "text/html");
                break;
            case Mode::OnlyInteractive:
                res.set_content(QString::fromLatin1(kLoginPage).arg(QStringLiteral("<img src=\"/slow.png\">")).toStdString(), "text/html");
                break;
            case Mode::Elsewhere:
                res.set_redirect(elsewhere.urlStd("/login"));
                break;
            case Mode::FillFails: // the password input takes no text: the fill script fails there
                res.set_content(QString::fromLatin1(kLoginPage)
                                    .arg(QString())
                                    .replace(QLatin1String("type=\"password\""), QLatin1String("type=\"file\""))
                                    .toStdString(),
                                "text/html");
                break;
            case Mode::MovesOnAfterLoading:
            case Mode::MovesOnWhenFilled: {
                const char *script = mode == Mode::MovesOnAfterLoading ? kMoveOnAfterLoading : kMoveOnWhenFilled;
                const QString moveOn = QString::fromLatin1(script).arg(service.url(QStringLiteral("/moved")));
                res.set_content(QString::fromLatin1(kLoginPage).arg(moveOn).toStdString(), "text/html");
                break;
            }
            case Mode::SendsToAClosedPort:
                res.set_content(QString::fromLatin1(kLoginPage)
                                    .arg(QString())
                                    .replace(QLatin1String("action=\"/submit\""),
                                             QStringLiteral("action=\"http://127.0.0.1:%1/submit\"").arg(closedPort.port))
                                    .toStdString(),
                                "text/html");
                break;
            case Mode::NoDocument: // loads, then takes its document element away
                res.set_content("<html><body onload=\"document.removeChild(document.documentElement)\">x</body></html>",
                                "text/html");
                break;
            }
        });
        provider.server().Get("/slow.png", [this](const httplib::Request &, httplib::Response &res) {
            Hold();
            res.status = 404;
        });
        Serve(elsewhere);
        elsewhere.server().Get("/login", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(QString::fromLatin1(kLoginPage).arg(QString()).toStdString(), "text/html");
        });
        const auto servicePage = [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><body>service</body></html>", "text/html");
        };
        for (const char *page : {"/signedin", "/moved"})
            service.server().Get(page, servicePage);
        service.server().Post("/acs", servicePage);
        provider.Start();
        elsewhere.Start("127.0.0.2", provider.port());
        service.Start();
        TRegistryIniFile().WriteString(SettingsSection, QStringLiteral("AccountLoginServer"), provider.url(""));
    }
    void TearDown() override
    {
        released = true;
        TRegistryIniFile().DeleteKey(SettingsSection, QStringLiteral("AccountLoginServer"));
        KeywordToolsWindowTest::TearDown();
    }

    void Serve(FakeHttpServer &server)
    {
        server.server().Post("/submit", [this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(mutex);
                submitted << QStringLiteral("%1:%2").arg(QString::fromStdString(req.get_param_value("Email")),
                                                         QString::fromStdString(req.get_param_value("Passwd")));
            }
            if (answerHeld) {
                QMetaObject::invokeMethod(qApp, [this] { whileHeld(); }, Qt::QueuedConnection);
                Hold();
            }
            // A page that moves itself on gets no answer before it did: the answer cannot win.
            if (mode == Mode::MovesOnAfterLoading || mode == Mode::MovesOnWhenFilled)
                HoldUntil([this] { return !service.requestsTo("/moved").empty(); });
            // Signed in, the provider sends the user on to the service, as a real one does: by a
            // redirect, or by a page whose script posts a form to the service at once.
            if (answerPostsOn)
                res.set_content(QStringLiteral("<html><body><form id=\"on\" action=\"%1\" method=\"post\">"
                                               "<input name=\"token\" value=\"t\"></form>"
                                               "<script>document.getElementById('on').submit();</script></body></html>")
                                    .arg(service.url(QStringLiteral("/acs")))
                                    .toStdString(),
                                "text/html");
            else
                res.set_redirect(service.urlStd("/signedin"));
        });
    }
    // Signs in with the window shown on its services page, as the command does.
    static void SignInOnServicesPage(TfrmKeywordTools &tools, const QString &name, const QString &password)
    {
        tools.show();
        tools.SetActivePage(kpServices);
        tools.SignIn(name, password, kService);
    }
    // What the login page's password input holds; a page without it says so.
    static QString PasswordOnPage(TfrmKeywordTools &tools)
    {
        return qv::RunBrowserScript(*tools.wbKeys, QStringLiteral("var p = document.getElementById('Passwd');"
                                                                  " p ? p.value : 'no login page'"))
            .toString();
    }
    // Keeps a request open until the test ends (at most 60 s, past any wait of the window).
    void Hold()
    {
        HoldUntil([] { return false; });
    }
    // Keeps a request open until done says so or the test ends.
    void HoldUntil(const std::function<bool()> &done)
    {
        for (int i = 0; i < 600 && !released && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    QStringList Submitted()
    {
        // The submission reaches the server after the form was sent.
        qv::test::WaitFor([&] {
            std::lock_guard lock(mutex);
            return !submitted.isEmpty();
        });
        std::lock_guard lock(mutex);
        return submitted;
    }

    enum class Mode {
        Normal, NeverAnswers, Held, OnlyInteractive, Elsewhere, NoDocument, FillFails, MovesOnAfterLoading,
        MovesOnWhenFilled, SendsToAClosedPort
    };
    std::atomic<Mode> mode{Mode::Normal};
    std::atomic<bool> answerHeld{false}; // the submission is held like the login page in Mode::Held
    std::atomic<bool> answerPostsOn{false}; // the provider's answer posts a form on to the service
    std::function<void()> whileHeld; // runs in the main thread while a request is held
    std::atomic<bool> released{false};
    FakeHttpServer provider, elsewhere, service;
    qv::test::HeldClosedPort closedPort; // where a login form may send the account
    std::mutex mutex;
    QStringList submitted; // guarded by mutex
    QString continueParam, followupParam; // guarded by mutex
    bool extraParam = false;              // guarded by mutex
};

} // namespace

// Catches the account not filled in, and a service address that adds parameters of its own.
TEST_F(SignInTest, FillsTheLoginFormAndEncodesTheServiceAddress)
{
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me@example.com"), QStringLiteral("p&ss word"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Submitted(), QStringList({"me@example.com:p&ss word"}));
    std::lock_guard lock(mutex);
    EXPECT_EQ(continueParam, kService);
    EXPECT_EQ(followupParam, kService);
    EXPECT_FALSE(extraParam);
}

// Catches a wait without end, a page that never became usable reported as loaded, and the
// time-out told as the bare English word "Timeout" whatever the user's language.
TEST_F(SignInTest, APageThatStaysBelowInteractiveIsToldInTheUsersLanguage)
{
    mode = Mode::NeverAnswers;
    g_Timeout = 6;
    g_Language = 2;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_EQ(asked, QStringList({"Die Anmeldeseite wurde nicht innerhalb von 6 Sekunden geladen: Es wurde nichts "
                                  "ausgefüllt."}));
    released = true;
}

// Catches a page whose images never end counted as a failure: it is stopped and filled.
TEST_F(SignInTest, APageThatReachesOnlyInteractiveIsStoppedAndFilled)
{
    mode = Mode::OnlyInteractive;
    TfrmKeywordTools tools;
    // The login page's wait runs out soon once the page is interactive (the window reads the
    // time-out on each step of its wait); from the stop on, the long one is back.
    QTimer shortWait;
    bool shortened = false;
    QObject::connect(&shortWait, &QTimer::timeout, [&] {
        const bool interactive = tools.wbKeys && tools.wbKeys->ReadyState() == READYSTATE_INTERACTIVE;
        if (!shortened && interactive) {
            shortened = true;
            g_Timeout = 1;
        } else if (shortened && !interactive) {
            shortWait.stop();
            g_Timeout = qv::test::kLoadTimeout;
        }
    });
    shortWait.start(20);
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Submitted(), QStringList({"me:pw"}));
    released = true;
}

// Catches a sign-in that ends without a word when the loaded page holds no HTML document.
TEST_F(SignInTest, APageWithoutADocumentSaysSo)
{
    mode = Mode::NoDocument;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains("no HTML document")) << asked.first().toStdString();
}

// Catches the password handed to whatever host a redirect leads to, and the user left on that
// host's page without a word of why nothing was filled in.
TEST_F(SignInTest, ALoginPageRedirectedElsewhereIsNamedAndGetsNothing)
{
    mode = Mode::Elsewhere;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(elsewhere.url(QString()))) << asked.first().toStdString();
    EXPECT_EQ(tools.wbKeys->url().host(), QStringLiteral("127.0.0.2"));
    // The form is filled and sent before SignIn returns, and its answer replaces the page only
    // later: until then the inputs hold what was filled in.
    EXPECT_EQ(PasswordOnPage(tools), "");
    std::lock_guard lock(mutex);
    EXPECT_TRUE(submitted.isEmpty());
}

// Catches a sign-in that ends without a word when the fill gets no answer from the page, as
// when the page moves on to another one under it; here the script fails on the password input.
TEST_F(SignInTest, AFillWithoutAnAnswerIsTold)
{
    mode = Mode::FillFails;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith("The sign-in page did not answer")) << asked.first().toStdString();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(submitted.isEmpty());
}

// Catches a sign-in that ends without a word when the login page sends itself on to another
// page right after the account went out, cutting the submission off before the provider
// answered it: the fill answered that the form was sent, but the user is not signed in.
TEST_F(SignInTest, ALoginPageThatMovesOnBeforeTheAnswerIsNamed)
{
    mode = Mode::MovesOnWhenFilled;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("The sign-in page went on to %1 before the account provider answered "
                                                 "the sign-in: you may not be signed in. Sign in again if the page "
                                                 "does not show you signed in.")
                                      .arg(service.url(QString()))}));
}

// Catches the same for a page that moves on 50 ms after it loaded, which on a busy machine
// may come before the page is checked, before the fill or after the account went out: the
// sign-in either reaches the service or tells why not, whenever the move comes.
TEST_F(SignInTest, ALoginPageThatMovesOnAfterLoadingNeverEndsTheSignInWithoutAWord)
{
    mode = Mode::MovesOnAfterLoading;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    if (asked.isEmpty())
        EXPECT_EQ(tools.wbKeys->url(), QUrl(service.url(QStringLiteral("/signedin"))));
    else
        EXPECT_EQ(asked.size(), 1) << asked.join(QLatin1Char('|')).toStdString();
}

// Catches a provider whose answer page posts a form on to the service at once (a single
// sign-on step) told as a page that went on before the provider answered: the answer came and
// was shown, and the user is signed in.
TEST_F(SignInTest, AnAnswerThatPostsOnToTheServiceCountsAsTheAnswer)
{
    answerPostsOn = true;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Submitted(), QStringList({"me:pw"}));
    EXPECT_TRUE(qv::test::WaitFor([&] { return tools.wbKeys->url() == QUrl(service.url(QStringLiteral("/acs"))); }))
        << tools.wbKeys->url().toString().toStdString();
}

// Catches a sent account whose answer failed (nothing listens where the form sends it) ending
// the sign-in without a word.
TEST_F(SignInTest, ASignInWhoseAnswerFailsIsTold)
{
    mode = Mode::SendsToAClosedPort;
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_EQ(asked, QStringList({"The account provider did not answer the sign-in (net::ERR_CONNECTION_REFUSED): you "
                                  "may not be signed in. Sign in again if the page does not show you signed in."}));
}

// Catches Back while the provider has not answered the sent account told as a sign-in that
// filled nothing in, or not told at all.
TEST_F(SignInTest, GoingBackBeforeTheAnswerSaysTheUserMayNotBeSignedIn)
{
    TfrmKeywordTools tools;
    tools.show();
    tools.SetActivePage(kpServices);
    tools.wbKeys->Navigate(elsewhere.url(QStringLiteral("/login")));
    ASSERT_TRUE(qv::test::WaitFor([&] { return tools.wbKeys->ReadyState() == READYSTATE_COMPLETE; }));
    answerHeld = true;
    whileHeld = [&tools] { tools.actGoBack->trigger(); };
    tools.SignIn(QStringLiteral("me"), QStringLiteral("pw"), kService);
    EXPECT_EQ(asked, QStringList({"The sign-in was left because another page was opened before the account provider "
                                  "answered it: you may not be signed in."}));
}

// Catches a closed window that goes on waiting for its page (and says "Timeout" long after it
// went), and an account filled into the page that arrives once it was closed.
TEST_F(SignInTest, ClosingTheWindowEndsTheWaitSilently)
{
    mode = Mode::Held;
    TfrmKeywordTools tools;
    whileHeld = [&tools] { tools.close(); };
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_FALSE(tools.isVisible());
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();

    // The login page that comes now stays as it came.
    released = true;
    ASSERT_TRUE(qv::test::WaitFor([&] {
        return tools.wbKeys->ReadyState() == READYSTATE_COMPLETE && tools.wbKeys->url().path() == "/ServiceLogin";
    }));
    EXPECT_EQ(PasswordOnPage(tools), "");
    std::lock_guard lock(mutex);
    EXPECT_TRUE(submitted.isEmpty());
}

// Catches Back during a sign-in's wait ending in the warning that the sign-in page was
// redirected: the user went to another page, and is told that the sign-in was left for it.
TEST_F(SignInTest, GoingBackDuringTheWaitLeavesTheSignInAndSaysSo)
{
    mode = Mode::Held;
    TfrmKeywordTools tools;
    tools.show();
    tools.SetActivePage(kpServices);
    for (const char *page : {"/login", "/login?again"}) {
        tools.wbKeys->Navigate(elsewhere.url(QString::fromLatin1(page)));
        ASSERT_TRUE(qv::test::WaitFor([&] { return tools.wbKeys->ReadyState() == READYSTATE_COMPLETE; }));
    }
    ASSERT_TRUE(qv::test::WaitFor([&] { return tools.actGoBack->isEnabled(); }));
    whileHeld = [&tools] { tools.actGoBack->trigger(); };
    tools.SignIn(QStringLiteral("me"), QStringLiteral("pw"), kService);
    EXPECT_EQ(asked, QStringList({"The sign-in was left because another page was opened in the browser: the account "
                                  "was not filled in."}));
    released = true;
    ASSERT_TRUE(qv::test::WaitFor([&] { return tools.wbKeys->url() == QUrl(elsewhere.url("/login")); }));
    std::lock_guard lock(mutex);
    EXPECT_TRUE(submitted.isEmpty());
}

// Catches a provider setting that is no web address sending the user to a page named as a
// redirect, instead of saying what is wrong with the setting.
TEST_F(SignInTest, AProviderThatIsNoWebAddressIsNamedAndNothingIsLoaded)
{
    TRegistryIniFile().WriteString(SettingsSection, QStringLiteral("AccountLoginServer"), QStringLiteral("accounts.example"));
    TfrmKeywordTools tools;
    SignInOnServicesPage(tools, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_EQ(asked, QStringList({"The account provider's address \"accounts.example\" is not an http or https address: "
                                  "nothing was filled in."}));
    EXPECT_TRUE(provider.requestsTo("/ServiceLogin").empty());
}

// Catches a fill the page refused told without the page's place, or with its query, user or
// fragment (which may carry tokens), a fill the page never answered (it was moving on to
// another page) or a page without the sign-in form ending the sign-in without a word, and a
// sent fill told at all. A page refuses when it is no longer of the provider's origin at the
// moment of filling, after the window checked it: the page's own check in the form filling
// shows the refusal, this the telling.
TEST(KeywordToolsSignIn, ARefusedOrUnansweredFillIsTold)
{
    using Outcome = qv::TFormFillOutcome;
    const auto refused = [](const char *place) {
        return QStringLiteral("The sign-in form was not filled in because the page no longer belongs to the account "
                              "provider: it is now at %1.")
            .arg(QString::fromLatin1(place));
    };
    struct Row {
        Outcome outcome;
        const char *origin, *url;
        QString told; // empty: nothing is told
    };
    const Row rows[] = {
        {Outcome::OtherOrigin, "http://127.0.0.2:81", "http://127.0.0.2:81/login?token=1", refused("http://127.0.0.2:81")},
        {Outcome::OtherOrigin, "null", "http://me:pw@127.0.0.1:81/ServiceLogin?token=1#f",
         refused("http://127.0.0.1:81/ServiceLogin")},
        {Outcome::NoAnswer, "", "",
         "The sign-in page did not answer when the account was to be filled in, perhaps because it was moving on to "
         "another page: the sign-in may not have been sent. Sign in again if the page does not show you signed in."},
        {Outcome::NoForm, "http://127.0.0.1:81", "http://127.0.0.1:81/ServiceLogin?token=1",
         "The sign-in page at http://127.0.0.1:81 holds no sign-in form: nothing was filled in."},
        {Outcome::Submitted, "http://127.0.0.1:81", "http://127.0.0.1:81/ServiceLogin", QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.outcome));
        EXPECT_EQ(SignInFillMessage({row.outcome, QString::fromLatin1(row.origin), QString::fromLatin1(row.url)}), row.told);
    }
}

// Catches a sent account whose answer never came (the page went elsewhere, the answer failed
// or took longer than the time-out) ending the sign-in without a word, a place named with its
// path and query (which may carry tokens), the time-out told by the English word "Timeout"
// instead of a sentence of the text table, and an answered sign-in told at all.
TEST(KeywordToolsSignIn, ASentAccountWithoutAnAnswerIsTold)
{
    using Outcome = qv::TSubmissionOutcome;
    const QString signInAgain = QStringLiteral(": you may not be signed in. Sign in again if the page does not show you "
                                               "signed in.");
    struct Row {
        qv::TSubmission submission;
        QString told; // empty: nothing is told
    };
    const Row rows[] = {
        {{Outcome::WentElsewhere, QUrl("http://127.0.0.1:82/moved?token=1"), QString()},
         "The sign-in page went on to http://127.0.0.1:82 before the account provider answered the sign-in" + signInAgain},
        {{Outcome::Failed, QUrl(), "net::ERR_CONNECTION_RESET"},
         "The account provider did not answer the sign-in (net::ERR_CONNECTION_RESET)" + signInAgain},
        {{Outcome::Waiting, QUrl(), QString()},
         "The account provider did not answer the sign-in within 30 seconds" + signInAgain},
        {{Outcome::Answered, QUrl(), QString()}, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.submission.Outcome));
        EXPECT_EQ(SignInAnswerMessage(row.submission, 30), row.told);
    }
}
