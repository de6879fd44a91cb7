// The site checker as the program builds it: the navigation's four site checker entries reach
// the one window and its tools, its status line reaches the main window, and the Code
// Shrinker's "Upload all" writes a crawled site's pages into the project's folder and sums up
// in a box that fits the screen.

#include "EventWait.h"
#include "FakeHttpServer.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestFiles.h"
#include "WorkbookReader.h"
#include "reports/qvSaveDialog.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"
#include "engines/qvLinkCheckManager.h"
#include "engines/qvPageEngine.h"
#include "sitechecker/qvSiteChecker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QStatusBar>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Catches a site checker entry of the navigation that still shows the placeholder, or tools
// chosen by the wrong view number.
TEST(SiteCheckerInProgram, NavigationReachesTheFourTools)
{
    auto program = StartWithLastProject(QStringLiteral("Site.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();

    const std::pair<int, int> viewsToTabs[] = {{0, 0}, {1, 1}, {7, 2}, {8, 3}};
    for (const auto &[view, tab] : viewsToTabs) {
        form->ShowSection(6, view);
        auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(form->AttachedView());
        ASSERT_NE(checker, nullptr) << view;
        EXPECT_EQ(checker->PageControl->currentIndex(), tab);
        EXPECT_EQ(checker->GetActiveView(), view);
    }
    EXPECT_EQ(form->StatusText(1), "Analyzed URLs: 0; Average original document size: 0.00 KB; "
                                   "Average compressed document size: 0.00 KB");
    // The whole line fits a window 1,024 pixels wide while no hint is shown.
    form->resize(1024, 700);
    QCoreApplication::processEvents();
    QLabel *message = nullptr;
    for (QLabel *label : form->statusBar()->findChildren<QLabel *>())
        if (label->text() == form->StatusText(1))
            message = label;
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->contentsRect().width(), message->fontMetrics().horizontalAdvance(message->text()));
    program.reset();
    qv::SetInteraction({});
}

// Catches "Upload all" of the program's Code Shrinker writing a crawled page over another
// page's real file in the project's folder: the page of a dot-segment link over
// "mini/sub/dot.html" (the link names "/mini/dot.html"), the escaped "/" over the real
// "a%2Fb.html" (the file of "/a%252Fb.html").
TEST(SiteCheckerInProgram, UploadAllWritesEachCrawledPageOnlyToItsOwnFile)
{
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><a href=\"/a%2Fb.html\">1</a> <a href=\"/a%252Fb.html\">2</a> "
                        "<a href=\"/mini/sub/%2E%2E/dot.html\">3</a></body></html>",
                        "text/html");
    });
    // Every other page says which address it was asked for.
    site.server().Get(".+", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content("<html><body>page " + req.target + "</body></html>", "text/html");
    });
    site.Start();
    QTemporaryDir siteFolder;
    const QDir folder(siteFolder.path());
    const QStringList realFiles = {"index.html", "a%2Fb.html", "mini/sub/dot.html", "mini/dot.html"};
    for (const QString &name : realFiles) {
        ASSERT_TRUE(folder.mkpath(QFileInfo(name).path()));
        ASSERT_TRUE(qv::test::WriteBytes(folder.filePath(name), "real"));
    }
    auto program = StartWithSavedProject(QStringLiteral("Upload.sit"), [&](TQVProject &project) {
        project.SetURL(site.url());
        project.SetLocationType(tlLocal);
        project.SetLocalFolder(siteFolder.path());
        project.SetDefaultPage(QStringLiteral("index.html"));
    });
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(6, 8);
    auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(form->AttachedView());
    ASSERT_NE(checker, nullptr);
    checker->acStartScan->trigger();
    ASSERT_TRUE(qv::test::WaitFor([&] { return !checker->GetCheckManager()->Scanning; }));
    ASSERT_NE(checker->GetCheckManager()->FindItemByURL(site.url("/mini/sub/%2E%2E/dot.html")), nullptr);

    QStringList asked;
    qv::SetInteraction({[&asked](qv::TAskKind kind, const QString &, const QString &text) {
                            asked << text;
                            return kind == qv::TAskKind::Confirmation;
                        },
                        {}});
    checker->acShrinkerUploadAll->trigger();

    const auto content = [&](const QString &name) { return qv::test::ReadBytes(folder.filePath(name)); };
    EXPECT_TRUE(content("index.html").contains("/mini/sub/%2E%2E/dot.html")) << content("index.html").constData();
    EXPECT_TRUE(content("a%2Fb.html").contains("page /a%252Fb.html")) << content("a%2Fb.html").constData();
    EXPECT_TRUE(content("mini/dot.html").contains("page /mini/dot.html")) << content("mini/dot.html").constData();
    EXPECT_EQ(content("mini/sub/dot.html"), "real");
    QStringList files;
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << folder.relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files, QStringList({"a%2Fb.html", "index.html", "mini/dot.html", "mini/sub/dot.html"}));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.last().contains(site.url("/a%2Fb.html") + ": its address escapes a \"/\" or NUL"))
        << qPrintable(asked.last());
    EXPECT_TRUE(asked.last().startsWith("Uploaded 3 of 4 files.")) << qPrintable(asked.last());
    program.reset();
    qv::SetInteraction({});
}

// Catches the summary of an "Upload all" that left out a section of 337 pages naming each in
// the box itself, 4,930 pixels tall with its OK out of reach, and a confirmation that counted
// the pages instead of the files: the box keeps to the screen and its details hold every page.
TEST(SiteCheckerInProgram, UploadAllSummaryOfHundredsOfPagesFitsTheScreen)
{
    constexpr int kSectionPages = 337;
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        std::string links;
        for (int i = 1; i <= kSectionPages; ++i)
            links += "<a href=\"/section/p" + std::to_string(i) + ".html\">" + std::to_string(i) + "</a> ";
        res.set_content("<html><body>" + links + "</body></html>", "text/html");
    });
    site.server().Get(".+", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content("<html><body>page " + req.target + "</body></html>", "text/html");
    });
    site.Start();
    // A file where the section's folder should be: none of its pages can be written.
    QTemporaryDir siteFolder;
    ASSERT_TRUE(qv::test::WriteBytes(QDir(siteFolder.path()).filePath("section"), "a file"));
    auto program = StartWithSavedProject(QStringLiteral("Section.sit"), [&](TQVProject &project) {
        project.SetURL(site.url());
        project.SetLocationType(tlLocal);
        project.SetLocalFolder(siteFolder.path());
        project.SetDefaultPage(QStringLiteral("index.html"));
        project.SetMaxScanPages(1000);
    });
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(6, 8);
    auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(form->AttachedView());
    ASSERT_NE(checker, nullptr);
    // No pause between one worker's pages: the crawl of a polite second each takes minutes.
    qvSiteMapTypes::TPageEngine::Default()->SetSlotHoldMs(0);
    const auto politeAgain = qScopeGuard([] { qvSiteMapTypes::TPageEngine::Default()->SetSlotHoldMs(1000); });
    checker->acStartScan->trigger();
    ASSERT_TRUE(qv::test::WaitFor([&] { return !checker->GetCheckManager()->Scanning; }));
    ASSERT_EQ(checker->GetCheckManager()->GetXMLUrlItems()->Count(), kSectionPages + 1);

    // The program's own message boxes, answered as soon as they are up.
    qv::InstallWindowInteraction();
    QStringList confirmations;
    QString summary, details;
    QRect box, screen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible())
            return;
        if (QAbstractButton *yes = shown->button(QMessageBox::Yes)) {
            confirmations << shown->text();
            yes->click();
            return;
        }
        summary = shown->text();
        details = shown->detailedText();
        box = shown->frameGeometry();
        screen = shown->screen()->availableGeometry();
        shown->button(QMessageBox::Ok)->click();
    });
    answer.start(10);
    checker->acShrinkerUploadAll->trigger();
    answer.stop();

    EXPECT_EQ(confirmations, QStringList{"1 file(s) of the site will be replaced by their compressed copies. Continue?"});
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Uploaded 1 of %1 files.").arg(kSectionPages + 1))) << qPrintable(summary);
    EXPECT_TRUE(summary.contains(QStringLiteral("and %1 more").arg(kSectionPages - 10))) << qPrintable(summary);
    EXPECT_TRUE(screen.contains(box)) << "box " << box.width() << "x" << box.height() << " on a screen of "
                                      << screen.width() << "x" << screen.height();
    for (int i = 1; i <= kSectionPages; ++i)
        ASSERT_TRUE(details.contains(site.url(QStringLiteral("/section/p%1.html").arg(i)) + QStringLiteral(": ")))
            << "page " << i << " missing from the details";
    EXPECT_EQ(qv::test::ReadBytes(QDir(siteFolder.path()).filePath("section")), "a file");
    program.reset();
    qv::SetInteraction({});
}

// Catches the program's crawl list exported to a workbook with a page title longer than a
// workbook cell holds: the cell stayed empty without a word. It is written cut, and one message
// names its cell.
TEST(SiteCheckerInProgram, WorkbookExportCutsALongTitleAndSaysWhichCell)
{
    const std::string title(40000, 'T');
    qv::test::FakeHttpServer site;
    site.server().Get("/", [&title](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>" + title + "</title></head><body>long</body></html>", "text/html");
    });
    site.Start();
    auto program = StartWithLastProject(QStringLiteral("LongTitle.sit"), site.url());
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(6, 0);
    auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(form->AttachedView());
    ASSERT_NE(checker, nullptr);
    checker->acStartScan->trigger();
    ASSERT_TRUE(qv::test::WaitFor([&] { return !checker->GetCheckManager()->Scanning; }));

    QTemporaryDir dir;
    const QString file = dir.filePath("links.xlsx");
    qv::SetSaveDialogDelegate([&file](qv::TSaveDialog &dialog) {
        dialog.FileName = file;
        return true;
    });
    QStringList told;
    qv::SetInteraction({[&told](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return true;
                        },
                        {}});
    checker->acExportExcel->trigger();
    qv::SetSaveDialogDelegate({});
    qv::SetInteraction({});

    ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'|'));
    EXPECT_TRUE(told[0].startsWith("1 cell(s) were longer than a workbook cell holds (32,767 characters) and were "
                                   "written cut:\n"))
        << qPrintable(told[0]);
    if (!qv::test::HaveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps installs it)";
    const QJsonObject cells = qv::test::ReadWorkbook(file)["cells"].toObject();
    QString titleCell;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toString().startsWith(QStringLiteral("TTTT")))
            titleCell = it.key();
    ASSERT_FALSE(titleCell.isEmpty()) << "the title's cell is empty";
    EXPECT_EQ(cells[titleCell].toString().size(), 32767);
    EXPECT_EQ(cells[titleCell].toString().count(u'T'), 32767);
    EXPECT_TRUE(told[0].endsWith(u'\n' + titleCell)) << qPrintable(titleCell);
    program.reset();
}

} // namespace
