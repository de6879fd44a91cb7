// A crawl view's crawl in the fetch progress window, driven by its engine's events.

#include "QStringPrinter.h"

#include "engines/qvCrawlProgress.h"
#include "engines/qvLinkCheckManager.h"
#include "projects/qvFetchURL.h"
#include "web/qvUtilsText.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qvSiteMapTypes;

// Catches a window that does not open with the view's caption, does not follow the pages, or
// is still open (the view still disabled) when the view's own end steps run; and handlers
// that stay with the engine after the view has let go.
TEST(CrawlProgress, WindowFollowsTheCrawlOfItsView)
{
    TLinkCheckManager manager;
    QWidget view;
    view.setWindowTitle(QStringLiteral("Tool"));
    int started = 0;
    bool closedFirst = false;
    qvCrawler::ShowCrawlProgress(
        manager, &view, QStringLiteral("Scanning..."), [&] { ++started; },
        [&] {
            const qv::TfrmFetchURL *window = qv::SharedFetchWindow();
            closedFirst = (!window || !window->isVisible()) && view.isEnabled();
        });

    manager.OnScanStarted(&manager);
    EXPECT_EQ(started, 1);
    qv::TfrmFetchURL *window = qv::SharedFetchWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tool"));
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Scanning..."));
    EXPECT_EQ(window->FParent, &view) << "Cancel goes to the view";

    manager.OnURLProcessed(&manager, QStringLiteral("http://a.test/page.html"));
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("http://a.test/page.html"));
    EXPECT_GT(window->ProgressBar1->value(), 0);

    manager.OnScanCompleted(&manager);
    EXPECT_TRUE(closedFirst);

    qvCrawler::DetachCrawlEvents(manager);
    EXPECT_FALSE(manager.OnScanStarted || manager.OnURLProcessed || manager.OnScanCompleted || manager.OnUpdateTreeNode);
}

namespace {

// A view's crawl whose window has opened with the crawl's start.
class OpenCrawlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvCrawler::ShowCrawlProgress(manager, &view, QString(), [] {}, [] {});
        manager.OnScanStarted(&manager);
        window = qv::SharedFetchWindow();
        ASSERT_NE(window, nullptr);
    }
    TLinkCheckManager manager;
    QWidget view;
    qv::TfrmFetchURL *window = nullptr;
};

} // namespace

// Catches a bar that sits at its first value while the crawl finds more pages than it has done
// (one page of one known is half the bar; a bar that never moves back then waits for the end).
TEST_F(OpenCrawlWindow, BarShowsThePagesDoneOfThePagesKnownNow)
{
    const auto pageDone = [&](int known) {
        while (manager.GetXMLUrlItems()->Count() < known)
            manager.NewNode(QStringLiteral("http://a.test/%1.html").arg(manager.GetXMLUrlItems()->Count()), nullptr);
        manager.OnURLProcessed(&manager, QStringLiteral("http://a.test/"));
        return window->ProgressBar1->value();
    };
    EXPECT_EQ(pageDone(1), 50);   // 1 of 1 (of known + 1)
    EXPECT_EQ(pageDone(99), 2);   // 2 of 99
    EXPECT_EQ(pageDone(99), 3);   // 3 of 99
    EXPECT_EQ(pageDone(100), 4);  // 4 of 100
    manager.OnScanCompleted(&manager);
    EXPECT_EQ(qv::SharedFetchWindow(), nullptr);
}

// Catches a window that grows with the address it names: a page address of a few thousand
// characters made the site scanner's window 16,163 pixels wide, its Cancel beyond the screen.
TEST_F(OpenCrawlWindow, WindowKeepsItsWidthForALongAddress)
{
    window->layout()->activate();
    const int width = window->width();

    manager.OnURLProcessed(&manager, QStringLiteral("http://a.test/") + QString(3000, u'p'));
    window->layout()->activate(); // as the next pump of events does
    EXPECT_EQ(window->width(), width);
    EXPECT_TRUE(window->rect().contains(window->btnCancel->geometry()));
    EXPECT_EQ(window->lblStatus->text().size(), kShownTextChars);
    manager.OnScanCompleted(&manager);
}
