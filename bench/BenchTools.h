#pragma once
// What the benchmark programs share: the calling thread's CPU time, the resident memory, and
// running another tool on the same work for comparison.

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace qv::bench {

// The benchmark's application (headless unless QT_QPA_PLATFORM says otherwise, test-mode
// folders, program settings at their defaults), made on the first call. Kept to the end of the
// process: destroyed among the exit handlers, after the thread storage the browser engine's
// shared context still needs, it would crash the run.
inline QApplication &BenchApplication(const char *name)
{
    static int argc = 1;
    static QByteArray programName(name);
    static char *argv[] = {programName.data(), nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        auto *created = new QApplication(argc, argv);
        ResetProgramSettings();
        InitSharedFolders();
        return created;
    }();
    return *app;
}

// A program's private home in `home` (HOME and the XDG folders below it), headless unless
// QT_QPA_PLATFORM says otherwise; set before the application exists.
inline void UsePrivateHome(const QDir &home)
{
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toLocal8Bit());
    home.mkpath(QStringLiteral("HOME"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Waits for events as the program's own loop does until done() holds or ms have passed: a main
// thread that polls without waiting takes a core from the workers. The wake timer bounds how
// late the end is seen.
inline bool WaitUntil(const std::function<bool()> &done, int ms = 120000, int wakeMs = 1)
{
    QTimer wake;
    wake.start(wakeMs);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Runs events until none is left waiting (a zero timer posted now has fired twice).
inline void Settle()
{
    for (int round = 0; round < 2; ++round) {
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        while (!fired)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
}

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The resident peak starts again from the current size (Linux: "5" to clear_refs), so that one
// case's peak is not an earlier case's.
inline void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

inline double PeakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024;
}

// The time per item of a run over range(0) items, shown next to its total as "per_item".
inline void CountPerItem(benchmark::State &state)
{
    state.counters["per_item"] = benchmark::Counter(double(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct TToolRun {
    double wallSeconds = 0;
    double cpuSeconds = 0; // user and system time of the tool's process
    long peakKiB = 0;
    QString output;
};

// Runs a program with its output in a file and, when given, its input from one.
inline TToolRun RunTool(const QStringList &command, const QString &outputFile, const QString &inputFile = {})
{
    TToolRun run;
    std::vector<QByteArray> args;
    for (const QString &arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = outputFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const QByteArray in = inputFile.toLocal8Bit();
    if (!inputFile.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        run.output = QStringLiteral("(not installed)");
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The kernel's account of a spawned child starts in this process's memory, and a finished
    // child has no memory to report: its peak is read while it runs.
    const QRegularExpression peak(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    int code = 0;
    rusage usage{};
    while (wait4(pid, &code, WNOHANG, &usage) == 0) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly))
            run.peakKiB = std::max(run.peakKiB, peak.match(QString::fromLatin1(status.readAll())).captured(1).toLong());
        usleep(50000);
    }
    run.wallSeconds = clock.elapsed() / 1000.0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile file(outputFile);
    if (file.open(QIODevice::ReadOnly))
        run.output = QString::fromLocal8Bit(file.readAll());
    return run;
}

// linkchecker with as many threads as the crawl and no pause between requests to the host
// (the site's "LinkChecker" header lifts its per-host pace limit).
inline QString WriteLinkcheckerConfig(const QTemporaryDir &dir, int threads)
{
    const QString name = dir.filePath(QStringLiteral("linkcheckerrc"));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[checking]\nthreads=%1\nmaxrequestspersecond=1000000\n").arg(threads).toUtf8());
    return name;
}

} // namespace qv::bench
