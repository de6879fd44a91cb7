#pragma once
// A request held in a server's thread until the main thread lets it go (60 s at most, a safety
// net only).

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qv::test {

class Gate {
public:
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false; // guarded by mutex_
};

} // namespace qv::test
