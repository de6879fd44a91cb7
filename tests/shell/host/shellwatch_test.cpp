// Folder change watcher: start rules, handler calls in the main thread, and Stop.

#include "host/qvShellWatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Pumps events until `done` holds or a generous deadline passes (inotify is asynchronous).
bool PumpUntil(const std::function<bool()> &done, int ms = 5000)
{
    // Each pass handles pending events for at most 20 ms and then asks `done` again, so the wait
    // ends soon after the awaited call instead of running out the whole deadline.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met in the very last pass still counts
    // although the deadline has expired.
    return done();
}

void Write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failed ASSERT returns from this helper only, not from the calling test, and gtest allows
    // it here because the function returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

TEST(ShellWatch, FilterBits)
{
    // The filters of a set are OR-ed into one mask: two filters give two bits, 0x3 here and 0x110
    // below.
    EXPECT_EQ(NotifyFilterBits({TNotifyFilter::nfFileNameChange, TNotifyFilter::nfDirNameChange}), 0x3u);
    EXPECT_EQ(NotifyFilterBits({TNotifyFilter::nfWriteChange, TNotifyFilter::nfSecurityChange}), 0x110u);
}

TEST(ShellWatch, StartsOnlyWithAHandlerAndReportsInTheMainThread)
{
    QTemporaryDir dir;
    TQVShellChangeNotifier notifier;
    notifier.SetRoot(dir.path());
    EXPECT_FALSE(notifier.IsWatching()) << "no handler, no watch";

    int calls = 0;
    QThread *handlerThread = nullptr;
    // Setting the handler is what starts the watch, since the root alone did not. The lambda also
    // stores the thread it runs in, for the comparison with the application's thread.
    notifier.SetOnChange([&] {
        ++calls;
        handlerThread = QThread::currentThread();
    });
    ASSERT_TRUE(notifier.IsWatching());
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());

    // Reset so that the call for the new folder cannot satisfy the second wait.
    calls = 0;
    Write(dir.filePath(QStringLiteral("sub/new.template")), "x");
    EXPECT_TRUE(PumpUntil([&] { return calls > 0; })) << "a new file in a new sub-folder is seen";
}

TEST(ShellWatch, WriteFilterSeesContentChanges)
{
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("store.template")), "one");
    TQVShellChangeNotifier notifier;
    notifier.SetRoot(dir.path());
    // Root and filter are set before the handler, so the watch starts with the write filter in
    // place.
    notifier.SetNotifyFilters({TNotifyFilter::nfWriteChange});
    int calls = 0;
    notifier.SetOnChange([&] { ++calls; });
    // The file keeps its name and its length of three bytes, so the wait depends on the write
    // being noticed.
    Write(dir.filePath(QStringLiteral("store.template")), "two");
    EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
}

TEST(ShellWatch, StopEndsCallsAndMissingRootCallsNothing)
{
    QTemporaryDir dir;
    TQVShellChangeNotifier notifier;
    notifier.SetRoot(dir.path());
    int calls = 0;
    notifier.SetOnChange([&] { ++calls; });
    notifier.SetRoot(dir.path().toUpper()); // same root in another case: nothing changes
    // The first spelling is kept, not the upper-case one.
    EXPECT_EQ(notifier.Root(), dir.path());
    notifier.Stop();
    QDir(dir.path()).mkdir(QStringLiteral("late"));
    // `done` is never true, so this pumps for the full 300 ms and gives a late notification time
    // to arrive. The result is of no interest.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(calls, 0);

    TQVShellChangeNotifier missing;
    missing.SetRoot(dir.filePath(QStringLiteral("does-not-exist")));
    int missingCalls = 0;
    missing.SetOnChange([&] { ++missingCalls; });
    // The folder appears only after the handler was set. A root that was missing at that moment is
    // not picked up later, so the count stays at 0.
    QDir(dir.path()).mkdir(QStringLiteral("does-not-exist"));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(missingCalls, 0);
}
