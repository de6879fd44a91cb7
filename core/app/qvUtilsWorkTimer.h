#pragma once
// Delayed work on the main thread without a timer of the caller's own. Timers are pooled: one
// whose work is done serves the next request, so the pool grows only to the largest number of
// pieces of work pending at once.

#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class TWorkTimer
{
public:
    // The work; setting the flag asks to run once more after the same delay.
    using TExecuteWorkProcedure = std::function<void(bool &repeat)>;

    class TExecutionWork : public QTimer
    {
    public:
        // A disabled timer holding the work, its interval the delay in milliseconds.
        TExecutionWork(TExecuteWorkProcedure executeWhat, int delay);
        bool IsIdle() const { return !FExecuteWhat; }
        void SetWork(TExecuteWorkProcedure executeWhat, int delay);

    private:
        void Run();
        TExecuteWorkProcedure FExecuteWhat; // empty while idle
    };

    class TExecutionWorkList
    {
    public:
        // Arms an idle timer of the pool (or a new one) with the work; returns that timer.
        static TExecutionWork *AddWork(TExecuteWorkProcedure executeWhat, int delay);
        static int Count();

    private:
        static std::vector<std::unique_ptr<TExecutionWork>> &Pool();
    };
};

// Runs `work` once after `delay` ms, again after each further delay while it sets its flag.
// An exception from the work is logged and ends the repetition unless the flag was set first.
void ScheduleWork(TWorkTimer::TExecuteWorkProcedure work, int delay);
