// Shared progress windows: the bar rule, the job messages and the unattended suppression.

#include "app/qvRunMode.h"
#include "dialogs/qvAnalysProgress.h"
#include "dialogs/qvProgressBarRule.h"
#include "host/qvShellHost.h"
#include "projects/qvFetchURL.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Records the job messages posted to it.
class JobOwner : public QObject {
public:
    // One pair per job event, type first and wParam second, in the order they were delivered.
    QList<QPair<int, int>> received;
    // Job events are consumed here by returning true; others go on to QObject, so that timers and
    // deferred deletes keep working.
    bool event(QEvent *e) override
    {
        // The type is checked before the static_cast below, which has no check of its own and is
        // valid only for a TJobEvent.
        if (e->type() == WM_JOB_PAUSE || e->type() == WM_JOB_CANCEL) {
            received.append({int(e->type()), static_cast<TJobEvent *>(e)->wParam()});
            return true;
        }
        return QObject::event(e);
    }
};

// Keeps unattended mode on for a scope. The destructor sets it to false rather than to its former
// value, so a nested guard would end the mode for the outer one too.
struct UnattendedGuard {
    explicit UnattendedGuard(bool on) { SetUnattended(on); }
    ~UnattendedGuard() { SetUnattended(false); }
};

} // namespace

// Catches truncation or half-up rounding and bars that move back.
TEST(ProgressBarRule, RoundsHalvesToEvenAndNeverMovesBack)
{
    // The expected values follow 100 * position / (max + 1), so a finished job stops short of 100:
    // 100 of 100 gives 10000 / 101 = 99.0099, shown as 99.
    struct Row { int position, max, expected; } rows[] = {
        {50, 100, 50},  // 49.5 -> 50 (even)
        {1, 1, 50},     // Max + 1 keeps the bar below 100
        {100, 100, 99}, // 99.0099
        {1, 7, 12},     // 12.5 -> 12 (even)
        {3, 7, 38},     // 37.5 -> 38 (even)
        {0, 0, 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(BarPercent(r.position, r.max), r.expected) << r.position << "/" << r.max;
    // Here max + 1 is 0, and the result is the marker -1 instead of a percentage.
    EXPECT_EQ(BarPercent(5, -1), -1) << "division by zero is no number";
    EXPECT_EQ(AdvanceBar(50, 10, 100), 50);
    EXPECT_EQ(AdvanceBar(10, 50, 100), 50);
}

// Follows the shared window through a whole cycle: hide without a window, show, update, show
// again, hide. The pointer w may be used only until the last hide.
TEST(FetchProgress, BarKeepsHighestValueAndHideFreesWindow)
{
    ASSERT_TRUE(HideFetchProgress()) << "without a window Hide does nothing and succeeds";
    ASSERT_TRUE(ShowFetchProgress(nullptr, QStringLiteral("Job"), QStringLiteral("start")));
    TfrmFetchURL *w = SharedFetchWindow();
    ASSERT_NE(w, nullptr);
    UpdateFetchProgress(QStringLiteral("half"), 50, 100);
    // The new position would give 10, yet only the label follows it; the bar stays at 50.
    UpdateFetchProgress(QStringLiteral("back"), 10, 100);
    EXPECT_EQ(w->ProgressBar1->value(), 50);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("back"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Job"));

    // A second show reuses the window and starts the bar at 0 again.
    ASSERT_TRUE(ShowFetchProgress(nullptr, QStringLiteral("Job 2"), QString()));
    EXPECT_EQ(SharedFetchWindow(), w);
    EXPECT_EQ(w->ProgressBar1->value(), 0);

    EXPECT_TRUE(HideFetchProgress());
    EXPECT_EQ(SharedFetchWindow(), nullptr);
}

// Checks both sides of the owner: it is disabled while the window is up, and FParent decides who
// gets the cancel event.
TEST(FetchProgress, DisablesOwnerAndCancelPostsToIt)
{
    QWidget owner;
    JobOwner receiver;
    ASSERT_TRUE(ShowFetchProgress(&owner, QStringLiteral("Job"), QString()));
    EXPECT_FALSE(owner.isEnabled());
    SharedFetchWindow()->FParent = &receiver; // the view that owns the job
    SharedFetchWindow()->btnCancel->click();
    EXPECT_TRUE(SharedFetchWindow()->FAborted);
    // The click sets FAborted at once, but the event is only posted. No event loop runs in the
    // test, so it has to be delivered by hand before received is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.received.size(), 1);
    EXPECT_EQ(receiver.received[0].first, int(WM_JOB_CANCEL));
    // The owner widget goes back into FParent before the hide, since the test expects that hide to
    // enable it again.
    SharedFetchWindow()->FParent = &owner;
    HideFetchProgress();
    EXPECT_TRUE(owner.isEnabled());
}

TEST(AnalysisProgress, LinesBarsAndPauseToggle)
{
    JobOwner owner;
    ShowAnalysisProgress(&owner, QStringLiteral("one"), QStringLiteral("two"));
    TfrmAnalysProgress *w = SharedAnalysisProgress();
    ASSERT_NE(w, nullptr);

    // The second bar gets 3 of 7, which is 300 / 8 = 37.5 and rounds to the even 38.
    UpdateAnalysisProgress(QString(), QStringLiteral("Tom & Jerry"), 50, 100, 3, 7, false);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("one")) << "empty Status1 keeps the line";
    EXPECT_EQ(w->lblStatus2->text(), QStringLiteral("Tom & Jerry")) << "plain text shows & literally";
    EXPECT_EQ(w->ProgressBar1->value(), 50);
    EXPECT_EQ(w->ProgressBar2->value(), 38);

    UpdateAnalysisProgress(QString(), QString(), -1, 100, -1, 0, false);
    EXPECT_EQ(w->ProgressBar1->value(), 50) << "-1 leaves the bar alone";
    UpdateAnalysisProgress(QString(), QString(), 10, 100, -1, 0, false);
    EXPECT_EQ(w->ProgressBar1->value(), 50) << "without Force1 the bar never moves back";
    // With Force1 the same position is taken as it is: 1000 / 101 = 9.9, shown as 10.
    UpdateAnalysisProgress(QString(), QString(), 10, 100, -1, 0, true);
    EXPECT_EQ(w->ProgressBar1->value(), 10) << "Force1 moves it back";

    w->btnPause->click();
    EXPECT_EQ(w->btnPause->text(), QStringLiteral("Continue"));
    w->btnPause->click();
    EXPECT_EQ(w->btnPause->text(), QStringLiteral("Pause"));
    w->btnCancel->click();
    QCoreApplication::processEvents();
    // wParam tells the two pause clicks apart: 1 asks for a pause, 0 for going on. Cancel carries
    // 0.
    const QList<QPair<int, int>> expected = {
        {int(WM_JOB_PAUSE), 1}, {int(WM_JOB_PAUSE), 0}, {int(WM_JOB_CANCEL), 0}};
    EXPECT_EQ(owner.received, expected);

    HideAnalysisProgress();
    EXPECT_EQ(SharedAnalysisProgress(), nullptr);
}

// Catches Pause and Cancel disabled along with the main window they belong to.
TEST(AnalysisProgress, ButtonsStayUsableWhileTheMainWindowIsDisabled)
{
    QWidget main;
    SetMainWindow(&main);
    JobOwner owner;
    ShowAnalysisProgress(&owner, QStringLiteral("one"), QStringLiteral("two"));
    ASSERT_NE(SharedAnalysisProgress(), nullptr);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(SharedAnalysisProgress()->btnPause->isEnabled());
    EXPECT_TRUE(SharedAnalysisProgress()->btnCancel->isEnabled());
    HideAnalysisProgress();
    EXPECT_TRUE(main.isEnabled());
    // The main window lives on this test's stack, so the global pointer is cleared before it is
    // destroyed.
    SetMainWindow(nullptr);
}

// Catches the wrapped instruction clipped: a window owned by the main window starts from a
// child's default height and was sized before the label's wrapped height was known, so its
// first and last lines were cut off. Checked at the program's default font and a larger one.
TEST(AnalysisProgress, InstructionIsShownWhole)
{
    QWidget main; // the window belongs to the main window, as in the program
    SetMainWindow(&main);
    // The application font is shared by the whole process; it is kept here and put back after the
    // loop for the tests that follow.
    const QFont standard = QApplication::font();
    for (const qreal scale : {1.0, 1.5}) {
        QFont font = standard;
        // Scaled from the standard font, not from the one set in the previous pass, so the factors
        // do not multiply.
        font.setPointSizeF(standard.pointSizeF() * scale);
        QApplication::setFont(font);
        JobOwner owner;
        ShowAnalysisProgress(&owner, QStringLiteral("http://127.0.0.1/docs/library/unittest.mock-examples.html"),
                             QStringLiteral("Scanning website"));
        TfrmAnalysProgress *w = SharedAnalysisProgress();
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        const QLabel *label = w->lblMainInstruction;
        // Guards the checks below: with text that fits on one line they would pass without testing
        // any wrapping.
        ASSERT_GT(label->heightForWidth(label->width()), label->fontMetrics().lineSpacing()) << "the text wraps";
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "scale " << scale;
        EXPECT_GE(label->y(), 0) << "scale " << scale;
        EXPECT_TRUE(w->rect().contains(w->btnCancel->geometry())) << "scale " << scale;
        // Hiding drops the shared window, so the next pass builds a new one under its own font.
        HideAnalysisProgress();
    }
    QApplication::setFont(standard);
    SetMainWindow(nullptr);
}

TEST(FetchProgress, CancelStaysUsableWhileTheMainWindowIsDisabled)
{
    QWidget main;
    SetMainWindow(&main);
    ASSERT_TRUE(ShowFetchProgress(nullptr, QStringLiteral("Job"), QString()));
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(SharedFetchWindow()->btnCancel->isEnabled());
    HideFetchProgress();
    EXPECT_TRUE(main.isEnabled());
    SetMainWindow(nullptr);
}

// Unattended, both kinds of window stay uncreated, and the fetch calls report false, even a hide
// without a window, which otherwise returns true.
TEST(ProgressWindows, InertInUnattendedRuns)
{
    UnattendedGuard unattended(true);
    EXPECT_FALSE(ShowFetchProgress(nullptr, QStringLiteral("Job"), QString()));
    EXPECT_EQ(SharedFetchWindow(), nullptr);
    EXPECT_FALSE(HideFetchProgress());
    ShowAnalysisProgress(nullptr, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(SharedAnalysisProgress(), nullptr);
}
