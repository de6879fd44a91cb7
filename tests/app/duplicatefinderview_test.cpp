// The duplicate content finder as the program builds it: the navigation docks it, its crawl and
// comparison run with the program's progress dialog, and its status line reaches the main window.

#include "EventWait.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "duplicates/qvDuplicateFinder.h"
#include "FakeHttpServer.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <gtest/gtest.h>

using qv::test::FakeHttpServer;

using qv::test::WaitFor;

namespace {

// Catches the placeholder still docked for the navigation entry, and a comparison that never
// gives the main window back its status line.
TEST(DuplicateFinderInProgram, NavigationOpensTheFinderAndItCompares)
{
    FakeHttpServer site;
    const std::string twin = "<body><p>Twin page text</p></body>";
    for (const char *path : {"/a.html", "/b.html"})
        site.server().Get(path, [twin](const httplib::Request &, httplib::Response &res) { res.set_content(twin, "text/html"); });
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"(<body><a href="a.html">a</a> <a href="b.html">b</a></body>)", "text/html");
    });
    site.Start();

    auto program = StartWithLastProject(QStringLiteral("Twins.sit"), site.url("/"));
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();

    form->ShowSection(6, 12);
    auto *finder = dynamic_cast<qvDuplicateFinder::TfrmDuplicateFinder *>(form->AttachedView());
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->windowTitle(), "Duplicate Content Finder");
    finder->acStartScan->trigger();
    ASSERT_TRUE(WaitFor([&] { return !finder->LinkCheckManager()->Scanning && !finder->Comparing(); }));
    EXPECT_EQ(form->StatusText(1), "Compared documents: 3; Critical: 1"); // the twins, neither the start page
    EXPECT_TRUE(form->isEnabled());
    program.reset();
    qv::SetInteraction({});
}

} // namespace
