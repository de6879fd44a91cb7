// The back-link analyzer as the program builds it: the navigation's section docks it for the
// reopened project, a retrieval from the (local) link-metrics service is checked at once, the
// status bar counts the outcome, saving the project writes the list beside it, the summary page
// counts it and the report tab writes its report and shows its history.

#include "FakeHttpServer.h"
#include "FakeLinkMetricsService.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"

#include "EventWait.h"
#include "ModalDriver.h"

#include "backlinks/qvBackLinks.h"
#include "backlinks/qvFilterCondition.h"
#include "backlinks/qvImportBacklinks.h"
#include "dialogs/qvInputQueryDlg.h"
#include "engines/qvPageEngine.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "web/qvWebSettings.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using qv::test::FakeHttpServer;

// Catches the placeholder still docked for section 4, a retrieval that does not reach the
// program's list or check it, counts that miss the status bar, a list not saved with a
// project whose address lacks its final "/", and a history list nobody can see.
TEST(BackLinksInProgram, NavigationDocksTheAnalyzerWhichRetrievesChecksAndSaves)
{
    FakeHttpServer site;
    site.server().Get("/links.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><a href=\"http://target.test/\">Target</a></body></html>", "text/html");
    });
    site.Start();
    auto program = StartWithLastProject(QStringLiteral("Back.sit"), QStringLiteral("http://target.test"));
    ASSERT_NE(program, nullptr);
    qv::test::FakeLinkMetricsService service;
    service.SetLinksAnswer("[{\"uu\":\"127.0.0.1:" + std::to_string(site.port()) + "/links.html\",\"upa\":30}]");
    service.Start();
    // The rank lookups ask the site, which has no such pages: nothing leaves the machine.
    g_PageRankServer = site.url().chopped(1);
    g_TrafficRankServer = g_PageRankServer;
    qvSiteMapTypes::TPageEngine::Default()->SetSlotHoldMs(0);
    TfrmMain *form = program->MainForm();
    form->ShowSection(4, 1);
    auto *view = dynamic_cast<qvBackLinks::TfrmBackLinks *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(form->HeaderText(), "Backlinks: Backlinks List");

    view->Action(QStringLiteral("acGetLinks"))->trigger();
    const QDeadlineTimer deadline(60000);
    while ((view->LinkCheckManager->Scanning || form->StatusText(1).endsWith("Not analyzed: 1")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->StatusText(1), "Total links: 1; Missing backlinks: 0; NoFollow: 0; Broken URLs: 0; Not analyzed: 0");
    EXPECT_FALSE(form->Filtered());

    form->SaveProject();
    const QString list = GetProjectDataFolder(CurrentProject()) + QStringLiteral("backlinks.dat");
    EXPECT_TRUE(QFile::exists(list));

    form->ShowSection(4, 0);
    EXPECT_EQ(form->AttachedView(), view);
    EXPECT_EQ(form->HeaderText(), "Backlinks: Summary");
    EXPECT_EQ(view->lvStatistics->topLevelItem(0)->text(1), "1");
    EXPECT_EQ(CurrentProject()->GetSummary()->Backlinks, 1);

    // Turning to the report tab writes and shows a report in the project's folder.
    form->ShowSection(4, 1);
    ASSERT_TRUE(view->isVisible());
    view->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(view->Report()->ShownFile().startsWith(GetProjectDataFolder(CurrentProject()) +
                                                       QStringLiteral("Reports/backlinks_")))
        << view->Report()->ShownFile().toStdString();
    EXPECT_EQ(view->Report()->History()->count(), 1);
    // "History" shows the list beside the report, not 0 pixels wide.
    view->Report()->acViewHistory->trigger();
    QCoreApplication::processEvents();
    EXPECT_GE(view->Report()->History()->width(), 120);
    view->PageControl->setCurrentIndex(0);

    program.reset();
    qvSiteMapTypes::TPageEngine::Default()->SetSlotHoldMs(1000);
    ResetWebSettings();
    qv::SetInteraction({});
}

// Catches the program's "Add Backlink" dialog typed into in front of its "http://" (the field
// shown from its start kept the cursor there), which gave "127.0.0.1/...htmlhttp://".
TEST(BackLinksInProgram, AddBacklinkTakesTheAddressTypedAfterItsPrefix)
{
    FakeHttpServer site;
    site.server().Get("/blog99.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><a href=\"http://target.test/\">Target</a></body></html>", "text/html");
    });
    site.Start();
    auto program = StartWithLastProject(QStringLiteral("Add.sit"), QStringLiteral("http://target.test"));
    ASSERT_NE(program, nullptr);
    g_PageRankServer = site.url().chopped(1);
    g_TrafficRankServer = g_PageRankServer;
    QGuiApplication::clipboard()->clear();
    TfrmMain *form = program->MainForm();
    form->ShowSection(4, 1);
    auto *view = dynamic_cast<qvBackLinks::TfrmBackLinks *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    const QString typed = QStringLiteral("127.0.0.1:%1/blog99.html").arg(site.port());
    qv::test::WhenShown<qv::TfrmInputQuery>([typed](qv::TfrmInputQuery *dialog) {
        QLineEdit *field = dialog->edtInput->lineEdit();
        ASSERT_TRUE(qv::test::WaitFor([field] { return field->hasFocus(); }));
        QTest::keyClicks(field, typed);
        dialog->btnOK->click();
    });
    view->Action(QStringLiteral("acAddURL"))->trigger();
    ASSERT_EQ(view->Model->rowCount(), 1);
    EXPECT_EQ(view->LinkCheckManager->GetXMLUrlItems()->GetItem(0)->Loc, QStringLiteral("http://") + typed);
    EXPECT_EQ(site.requestsTo("/blog99.html").size(), 1u) << "checked at once";
    program.reset();
    ResetWebSettings();
    qv::SetInteraction({});
}

// Opens nothing: keeps the address the program asked the desktop to open.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
    Q_INVOKABLE void Open(const QUrl &url) { Urls << url; }
};

// Catches F1 that opens no help in the program's window, and a docked view whose help opens
// the page without its topic.
TEST(BackLinksInProgram, F1OpensTheTopicOfTheDockedView)
{
    auto program = StartWithLastProject(QStringLiteral("Help.sit"), QStringLiteral("http://target.test"));
    ASSERT_NE(program, nullptr);
    OpenedAddresses opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "Open");
    const auto noHandler = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    TfrmMain *form = program->MainForm();
    form->activateWindow();
    for (const auto &[view, topic] : {std::pair{0, "topic-91"}, std::pair{1, "topic-63"}}) {
        form->ShowSection(4, view);
        opened.Urls.clear();
        QTest::keyClick(form, Qt::Key_F1);
        ASSERT_EQ(opened.Urls.size(), 1) << "view " << view;
        EXPECT_EQ(opened.Urls.first().fileName(), "Help.html");
        EXPECT_EQ(opened.Urls.first().fragment(), topic);
    }
    program.reset();
    qv::SetInteraction({});
}

// Catches an import wizard or filter panel missing from the program's view, imported entries
// that do not reach its grid and status bar, and a filter the main window does not mark.
TEST(BackLinksInProgram, ImportWizardFillsTheListAndTheFilterNarrowsIt)
{
    auto program = StartWithLastProject(QStringLiteral("Import.sit"), QStringLiteral("http://target.test"));
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(4, 1);
    auto *view = dynamic_cast<qvBackLinks::TfrmBackLinks *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("links.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("http://one.test/a.html\nhttp://two.test/b.html\n");
    out.close();
    qv::test::WhenShown<qvBackLinks::TfrmImportWizard>([file](qvBackLinks::TfrmImportWizard *wizard) {
        wizard->edtSource->setText(file);
        wizard->btnNextClick();
        wizard->btnNextClick();
    });
    view->Action(QStringLiteral("acImportLinks"))->trigger();
    EXPECT_EQ(view->Model->rowCount(), 2);
    EXPECT_TRUE(form->StatusText(1).startsWith("Total links: 2;")) << form->StatusText(1).toStdString();

    view->Action(QStringLiteral("acFilter"))->trigger();
    EXPECT_FALSE(view->pnlFilter->isHidden());
    view->Filters().first()->SetValue(QStringLiteral("two.test"));
    view->Action(QStringLiteral("acApplyFilter"))->trigger();
    EXPECT_EQ(view->Model->rowCount(), 1);
    EXPECT_TRUE(form->Filtered());
    view->Action(QStringLiteral("acCancelFilter"))->trigger();
    EXPECT_FALSE(form->Filtered());
    program.reset();
}

} // namespace

#include "backlinksanalyzer_test.moc"
