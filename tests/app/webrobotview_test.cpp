// The web robot view as the program composes it: the navigation docks it, the page browser and
// the robot fetch send the chosen robot's agent (or the browser's own), the agent goes back to
// the default when the view is hidden, and the report tabs read the robot's copy of the page.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProjectDialogs.h"
#include "qvShellHooks.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TypingInBox.h"
#include "webrobot/qvWebRobotAddresses.h"
#include "webrobot/qvWebRobotView.h"

#include "app/qvInteraction.h"
#include "browser/qvBrowserRuntime.h"
#include "browser/qvUtilsBrowser.h"
#include "browser/WebBrowser2.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatSystem.h"
#include "web/qvUtilsText.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>

using qv::test::FakeHttpServer;
using qvWebRobot::TfrmWebRobotView;

namespace {

// The report tabs write fixed names into the temporary folder. A folder of this program's own
// keeps another copy of it running beside (a Release and a sanitizer build) from replacing or
// removing the reports it reads.
class OwnTemporaryFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString folder = qv::test::TestHome() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(folder));
        setenv("TMPDIR", folder.toLocal8Bit().constData(), 1);
        ASSERT_EQ(GetTempDir(), folder + QLatin1Char('/')) << "asked for before the folder was set";
    }
};
const ::testing::Environment *const kOwnTemporaryFolder = ::testing::AddGlobalTestEnvironment(new OwnTemporaryFolder);

template <class F>
bool WaitUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

const char kPage[] = "<html><head><title>Robots &lt;script&gt; alpha</title>"
                     "<meta name=\"description\" content=\"About robots\"></head>"
                     "<body><div><meta name=\"description\" content=\"Of the body\"></div>"
                     "<p>alpha ab 中文测试</p><a href=\"/next\" rel=\"nofollow\">Next</a>"
                     "<img src=\"/pic.png\"><div style=\"background-image:url(/bg.png)\">x</div></body></html>";

// Serves the page and notes the agent of every request for it.
class RobotSite {
public:
    RobotSite()
    {
        site.server().Get("/page", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            agents.push_back(QString::fromStdString(req.get_header_value("User-Agent")));
            res.set_content(kPage, "text/html; charset=utf-8");
        });
        site.server().Get("/latin", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><head><meta charset=\"windows-1252\"><title>Caf\xe9</title></head>"
                            "<body>Caf\xe9 cr\xe8me</body></html>",
                            "text/html");
        });
        // Only the HTTP header names the character set: "\u0417\u0430\u0433\u043E\u043B\u043E\u0432\u043E\u043A" in windows-1251.
        site.server().Get("/header", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><head><title>\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA</title></head><body>x</body></html>",
                            "text/html; charset=windows-1251");
        });
        site.Start();
    }
    QStringList Agents()
    {
        std::lock_guard lock(mutex);
        return agents;
    }
    FakeHttpServer site;
    std::mutex mutex;
    QStringList agents; // guarded by mutex
};

QString ReadReport(const char *name)
{
    return QString::fromUtf8(qv::test::ReadBytes(QDir(GetTempDir()).filePath(QString::fromLatin1(name))));
}

bool AllImagesGone(QWebEnginePage *page)
{
    auto answer = std::make_shared<QVariant>();
    page->runJavaScript(QStringLiteral("Array.from(document.images).every(i => i.getAttribute('src') === '')"
                                       " && Array.from(document.querySelectorAll('div')).every("
                                       "d => getComputedStyle(d).backgroundImage === 'none')"),
                        QWebEngineScript::ApplicationWorld, [answer](const QVariant &v) { *answer = v; });
    WaitUntil([&] { return answer->isValid(); });
    return answer->toBool();
}

class WebRobotView : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::InstallProjectDialogs();
        form = std::make_unique<TfrmMain>();
        form->show();
        form->ShowSection(6, 3);
        view = dynamic_cast<TfrmWebRobotView *>(form->AttachedView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override { qv::Hooks() = qv::ShellHooks(); }

    // Navigates as the user does and waits for the page load and the robot fetch.
    void Visit(const QString &url, int requestsBefore)
    {
        view->cbURL->setEditText(url);
        view->acNavigate->trigger();
        ASSERT_TRUE(WaitUntil([&] { return site.Agents().size() >= requestsBefore + 2 && !view->meFile->text().isEmpty(); }))
            << site.Agents().join(QLatin1Char('|')).toStdString();
    }

    // Opens the project in the view; showing the view again takes up its address.
    void OpenProject(TQVProject &project)
    {
        view->InitProject(&project);
        view->hide();
        view->show();
    }

    RobotSite site;
    std::unique_ptr<TfrmMain> form;
    TfrmWebRobotView *view = nullptr;
};

// Catches the placeholder still docked, an agent that reaches only one of the two requests, the
// empty row sending the robot's text, and an agent left set for the rest of the program.
TEST_F(WebRobotView, BrowserAndRobotFetchSendTheChosenAgent)
{
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Web Robot View"));
    EXPECT_EQ(view->cbUserAgent->count(), 14);
    EXPECT_EQ(view->cbUserAgent->currentText(), QStringLiteral("Googlebot"));
    const QString googlebot = QStringLiteral("Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)");
    EXPECT_EQ(view->edUserAgent->text(), googlebot);

    const QString page = site.site.url(QStringLiteral("/page"));
    Visit(page, 0);
    EXPECT_EQ(site.Agents(), QStringList({googlebot, googlebot}));
    EXPECT_EQ(view->cbURL->itemText(0), page);

    view->cbUserAgent->setCurrentIndex(0);
    EXPECT_TRUE(view->edUserAgent->text().isEmpty());
    Visit(page, 2);
    const QStringList own = site.Agents().mid(2);
    ASSERT_GE(own.size(), 2);
    for (const QString &agent : own)
        EXPECT_EQ(agent, TWebBrowser2::DefaultUserAgent());

    // The robot's agent is set again by the reload the change starts.
    view->cbUserAgent->setCurrentIndex(1);
    EXPECT_TRUE(WaitUntil([&] { return BrowserControlProfile()->httpUserAgent() == googlebot; }));
    form->ShowSection(6, 6);
    EXPECT_EQ(BrowserControlProfile()->httpUserAgent(), TWebBrowser2::DefaultUserAgent());
}

// Catches a typed address completed to a recent one it begins as Return confirmed it: the view
// went to ".../page2" instead of the typed ".../page".
TEST_F(WebRobotView, ATypedAddressIsVisitedAsTyped)
{
    const QString page = site.site.url(QStringLiteral("/page"));
    view->cbURL->insertItem(0, page + QStringLiteral("2"));
    qv::test::TypeInBox(view->cbURL, page);
    qv::test::PressKey(view->cbURL, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return site.Agents().size() >= 2 && !view->meFile->text().isEmpty(); }))
        << "went to " << view->cbURL->currentText().toStdString();
    EXPECT_EQ(view->cbURL->currentText(), page);
    EXPECT_EQ(view->cbURL->itemText(0), page) << "the visited address heads the recent list";
}

// Catches a report tab left empty, page texts written as markup, a META of the body read as the
// page's description, a cloud with wrong weights or cut CJK words, relative link addresses, and
// pictures shown in the robot view.
TEST_F(WebRobotView, ReportTabsReadTheRobotsCopy)
{
    Visit(site.site.url(QStringLiteral("/page")), 0);
    EXPECT_TRUE(view->meFile->text().contains(QString::fromUtf8("中文测试"))) << "decoded once as UTF-8";
    EXPECT_TRUE(AllImagesGone(view->wbWorking->page()));

    view->PageControl->setCurrentIndex(2);
    const QString content = ReadReport("qv_content.html");
    EXPECT_TRUE(content.contains(QStringLiteral("<td>Robots &lt;script&gt; alpha</td>"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("<td>About robots</td>")));

    view->PageControl->setCurrentIndex(3);
    const QString keywords = ReadReport("qv_keywords.html");
    EXPECT_TRUE(keywords.contains(QStringLiteral("<span style=\"font-size:18px\"; title=\"Density=")));
    EXPECT_TRUE(keywords.contains(QStringLiteral("> alpha </span>"))) << keywords.toStdString();
    EXPECT_TRUE(keywords.contains(QString::fromUtf8("> 中文测试 </span>")));
    EXPECT_FALSE(keywords.contains(QStringLiteral("> ab </span>")));

    view->PageControl->setCurrentIndex(4);
    const QString links = ReadReport("qv_links.html");
    EXPECT_TRUE(links.contains(QStringLiteral("<td style=\"color:#ff0000\">nofollow</td>"))) << links.toStdString();
    EXPECT_TRUE(links.contains(QStringLiteral("<a href=\"%1\"").arg(site.site.url(QStringLiteral("/next")))));
}

// Catches the robot's copy taken in another character set than the page declares, or than the
// HTTP header names where the page declares none.
TEST_F(WebRobotView, RobotCopyIsDecodedByThePagesCharset)
{
    view->cbURL->setEditText(site.site.url(QStringLiteral("/latin")));
    view->acNavigate->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !view->meFile->text().isEmpty(); }));
    EXPECT_TRUE(view->meFile->text().contains(QString::fromUtf8("<title>Café</title>"))) << view->meFile->text().toStdString();
    view->PageControl->setCurrentIndex(2);
    EXPECT_TRUE(ReadReport("qv_content.html").contains(QString::fromUtf8("<td>Café crème</td>")));

    view->cbURL->setEditText(site.site.url(QStringLiteral("/header")));
    view->acNavigate->trigger();
    ASSERT_TRUE(WaitUntil([&] { return view->meFile->text().contains(QLatin1String("<body>x</body>")); }));
    EXPECT_TRUE(view->meFile->text().contains(QString::fromUtf8("<title>Заголовок</title>"))) << view->meFile->text().toStdString();
}

// Catches the robot view and the open report tab keeping the first page after a move to
// another page: only the source followed.
TEST_F(WebRobotView, MovingToAnotherPageRenewsEveryTab)
{
    Visit(site.site.url(QStringLiteral("/page")), 0);
    view->PageControl->setCurrentIndex(2);
    ASSERT_TRUE(ReadReport("qv_content.html").contains(QStringLiteral("About robots")));

    view->cbURL->setEditText(site.site.url(QStringLiteral("/latin")));
    view->acNavigate->trigger();
    ASSERT_TRUE(WaitUntil([&] { return view->meFile->text().contains(QStringLiteral("crème")); }));
    QString shown;
    ASSERT_TRUE(WaitUntil([&] {
        QString html;
        GetBrowserHTML(view->wbWorking, html);
        shown = html;
        return html.contains(QStringLiteral("crème"));
    })) << shown.toStdString();
    EXPECT_TRUE(ReadReport("qv_content.html").contains(QString::fromUtf8("<td>Café crème</td>")))
        << ReadReport("qv_content.html").toStdString();

}

// Catches the analyzer's page addresses ignored for an open project, and the pane's settings
// not kept.
TEST_F(WebRobotView, ProjectAddressesAndSettings)
{
    const QString home = site.site.url(QStringLiteral("/page")), other = site.site.url(QStringLiteral("/a.html"));
    qvWebRobot::SetPageAddressesProvider([&] { return QStringList{home, other}; });
    TQVProject project;
    project.SetURL(home);
    OpenProject(project);
    qvWebRobot::SetPageAddressesProvider({});
    ASSERT_EQ(view->cbURL->count(), 2);
    EXPECT_EQ(view->cbURL->itemText(1), other);
    EXPECT_EQ(view->cbURL->currentText(), home);
    view->CloseProject();

    view->acDetails->trigger();
    EXPECT_FALSE(view->dpDetails->isVisible());
    view->SaveSettings();
    view->acDetails->trigger();
    view->LoadSettings();
    EXPECT_FALSE(view->acDetails->isChecked());
    EXPECT_FALSE(view->dpDetails->isVisible());
}

// Catches the view putting a project address that no request carries into its address box and
// loading it, without a word that it is too long.
TEST_F(WebRobotView, AProjectAddressTooLongForARequestIsRefused)
{
    QStringList told;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return false;
                        },
                        {}});
    const QString tooLong = site.site.url(QStringLiteral("/page")) + QString(2 * 1024 * 1024, u'p');
    TQVProject project;
    project.SetURL(tooLong);
    OpenProject(project);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The address \"" + CutForDisplay(tooLong) + "\" is too long")) << qPrintable(told[0].left(80));
    EXPECT_TRUE(view->cbURL->currentText().isEmpty()) << view->cbURL->currentText().size() << " characters";
    view->CloseProject();
    qv::SetInteraction({});
}

// Catches a long project address cut to what a line field keeps (32,767 characters) in the
// address box, and the page of the cut address loaded: an address a request carries is held
// whole.
TEST_F(WebRobotView, ALongProjectAddressIsHeldWholeInTheAddressBox)
{
    const QString address = site.site.url(QStringLiteral("/page?q=")) + QString(40000, u'q');
    TQVProject project;
    project.SetURL(address);
    OpenProject(project);
    EXPECT_TRUE(view->cbURL->currentText() == address) << view->cbURL->currentText().size() << " characters";
    view->CloseProject();
}

// Catches Enter in the address box doing nothing, a local page listed without its scheme, the
// source pane's edit popup missing, and CloseProject leaving the page behind.
TEST_F(WebRobotView, LocalFileSourceAndClosing)
{
    const QString path = qv::test::WriteTestFile(QStringLiteral("local.html"),
                                                 "<html><body>Local robots page<img src=\"pic.png\"></body></html>");
    view->cbURL->setEditText(QStringLiteral("file://") + path);
    QTest::keyClick(view->cbURL, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return view->meFile->text().contains(QLatin1String("Local robots page")); }));
    EXPECT_EQ(view->cbURL->itemText(0), QStringLiteral("file://") + path);
    EXPECT_TRUE(AllImagesGone(view->wbWorking->page()));

    emit view->meFile->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(form->EditPopup()->isVisible());
    form->EditPopup()->hide();

    view->CloseProject();
    EXPECT_EQ(view->cbURL->count(), 0);
    EXPECT_TRUE(view->meFile->text().isEmpty());
}

// Catches the report tabs' browsers living on after the project closed (each keeps its page's
// engine state in the program's memory) or not coming back for the next project's reports.
TEST_F(WebRobotView, ReportBrowsersAreMadeOnUseAndFreedOnClose)
{
    EXPECT_EQ(view->wbContent, nullptr);
    Visit(site.site.url(QStringLiteral("/page")), 0);
    view->PageControl->setCurrentIndex(2);
    view->PageControl->setCurrentIndex(4);
    ASSERT_NE(view->wbContent, nullptr);
    ASSERT_NE(view->wbLinks, nullptr);
    EXPECT_EQ(view->wbKeywords, nullptr) << "a tab never shown makes no browser";
    EXPECT_TRUE(WaitUntil([&] { return view->wbLinks->url().fileName() == QLatin1String("qv_links.html"); }));

    form->CloseProject();
    EXPECT_EQ(view->wbContent, nullptr);
    EXPECT_EQ(view->wbLinks, nullptr);

    form->ShowSection(6, 3); // the close went back to the start page
    Visit(site.site.url(QStringLiteral("/page")), site.Agents().size());
    view->PageControl->setCurrentIndex(2);
    ASSERT_NE(view->wbContent, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return view->wbContent->url().fileName() == QLatin1String("qv_content.html"); }));
    EXPECT_TRUE(view->PageControl->widget(2)->isAncestorOf(view->wbContent));
}

} // namespace
