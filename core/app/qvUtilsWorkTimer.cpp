/*
 * Runs pieces of work later on pooled single-shot timers. ScheduleWork hands the work to AddWork,
 * which loads an idle timer or adds a new one and starts it; on timeout Run calls the work, then
 * either starts the same timer again or empties its stored function. That empty function is what
 * marks a timer as free for AddWork.
 */
#include "app/qvUtilsWorkTimer.h"

#include "app/qvInteraction.h"

#include <QCoreApplication>

#include <exception>

TWorkTimer::TExecutionWork::TExecutionWork(TExecuteWorkProcedure executeWhat, int delay)
    : FExecuteWhat(std::move(executeWhat))
{
    setSingleShot(true);
    setInterval(delay);
    connect(this, &QTimer::timeout, this, [this] { Run(); });
}

void TWorkTimer::TExecutionWork::SetWork(TExecuteWorkProcedure executeWhat, int delay)
{
    FExecuteWhat = std::move(executeWhat);
    setInterval(delay);
}

void TWorkTimer::TExecutionWork::Run()
{
    stop();
    bool repeat = false;
    // Exceptions never cross the event loop: report here, then decide on the flag as it stands.
    try {
        // The function stays stored while it runs, so this timer does not count as idle and a
        // ScheduleWork call from inside the work takes another timer instead of overwriting the
        // function being executed.
        FExecuteWhat(repeat);
    } catch (const qv::EAbort &) {
        // A cancelled step reports nothing.
    } catch (const std::exception &error) {
        qv::AskUser(qv::TAskKind::Error, QString(), QString::fromUtf8(error.what()));
    } catch (...) {
        qv::AskUser(qv::TAskKind::Error, QString(), QStringLiteral("Unknown error"));
    }
    if (repeat)
        start();
    else
        FExecuteWhat = nullptr;
}

std::vector<std::unique_ptr<TWorkTimer::TExecutionWork>> &TWorkTimer::TExecutionWorkList::Pool()
{
    static std::vector<std::unique_ptr<TExecutionWork>> pool;
    // As a static, this registers the clean-up once, on the first call.
    static const bool cleanup = [] {
        // The timers must go while the application object still exists.
        qAddPostRoutine([] { pool.clear(); });
        return true;
    }();
    Q_UNUSED(cleanup);
    return pool;
}

TWorkTimer::TExecutionWork *TWorkTimer::TExecutionWorkList::AddWork(TExecuteWorkProcedure executeWhat,
                                                                    int delay)
{
    auto &pool = Pool();
    TExecutionWork *timer = nullptr;
    for (const auto &candidate : pool) {
        if (candidate->IsIdle()) {
            timer = candidate.get();
            timer->SetWork(std::move(executeWhat), delay);
            break;
        }
    }
    if (!timer) {
        // Growing the vector moves only the unique_ptrs, so timers handed out earlier keep their
        // addresses. With two timers busy, a third request makes the pool three.
        pool.push_back(std::make_unique<TExecutionWork>(std::move(executeWhat), delay));
        timer = pool.back().get();
    }
    timer->start();
    return timer;
}

int TWorkTimer::TExecutionWorkList::Count() { return int(Pool().size()); }

void ScheduleWork(TWorkTimer::TExecuteWorkProcedure work, int delay)
{
    TWorkTimer::TExecutionWorkList::AddWork(std::move(work), delay);
}
