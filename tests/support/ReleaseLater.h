// Runs a step once a time has passed, unless the scope ends first: a test that holds a file call back gives
// the release to one, so that a window's thread caught in that call gets its answer and fails the case instead
// of hanging it. Standard C++ only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class ReleaseLater
{
public:
    ReleaseLater(std::function<void()> release, std::chrono::milliseconds after)
        : thread_([this, release = std::move(release), after] {
              std::unique_lock guard(lock_);
              if (!ended_.wait_for(guard, after, [this] { return over_; }))
                  release();
          })
    {
    }
    ~ReleaseLater()
    {
        {
            const std::lock_guard guard(lock_);
            over_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    ReleaseLater(const ReleaseLater&) = delete;
    ReleaseLater& operator=(const ReleaseLater&) = delete;

private:
    std::mutex lock_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread thread_; // last: it starts once the others are there
};
