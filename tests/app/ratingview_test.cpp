// The site rating view as the program builds it: the navigation's "Website Rating" docks it on
// its rating tab with the open project's site, names the tab in the header, shows when the
// site was last analysed, and closing the project resets its report.

#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "rating/qvRating.h"

#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"

#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Catches the placeholder docked for the rating, the navigation's view number opening the top
// list, a header that does not follow the tab, and a project's close that leaves a rating shown.
TEST(RatingViewInProgram, NavigationDocksTheRatingTabForTheProjectsSite)
{
    auto program = StartWithLastProject(QStringLiteral("Rated.sit"), "http://127.0.0.1:9/shop/index.html");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(1, 2);
    auto *view = dynamic_cast<qvRating::TfrmRating *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PageControl->currentIndex(), qvRating::TfrmRating::tabRating);
    EXPECT_EQ(view->edtSiteURL->currentText(), "http://127.0.0.1:9/");
    EXPECT_EQ(form->HeaderText(), "Analysis & Errors Recognition: Website Rating");
    EXPECT_EQ(form->StatusText(1), "Last analyzed on: N/A");

    view->PageControl->setCurrentIndex(qvRating::TfrmRating::tabCompare);
    EXPECT_EQ(form->HeaderText(), "Analysis & Errors Recognition: Compare Websites");

    view->PageControl->setCurrentIndex(qvRating::TfrmRating::tabRating);
    QFile::remove(view->ReportFileName());
    form->CloseProject();
    EXPECT_TRUE(QFile::exists(view->ReportFileName()));
    const QUrl report = QUrl::fromLocalFile(view->ReportFileName());
    const QDeadlineTimer deadline(60000);
    while (view->wbRating->url() != report && !deadline.hasExpired())
        PumpEventsFor(20);
    EXPECT_EQ(view->wbRating->url(), report);
    program.reset();
    qv::SetInteraction({});
}

} // namespace
