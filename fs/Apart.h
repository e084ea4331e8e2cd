// File calls made apart from the window's thread. A file system may answer slowly or never (a network share
// gone away, a hung user-space daemon), and a thread waiting in such a call cannot even be killed; so every call
// that reaches a file system runs on a thread of its own, and the window's thread only takes the answers. Each
// toolkit hears of an answer its own way (a queued call in Qt, a posted message on Windows) through a Doorbell.
// Standard C++ only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace fs {

// How long an event waits for its file call before the window shows that it waits. Calls that answer within it,
// as almost every call does, are shown exactly as if they had been made on the window's thread: no extra step
// and nothing drawn in between. Well inside the tenth of a second within which a window seems to answer at once.
inline constexpr std::chrono::milliseconds AnswerWait{50};

// Tells the window that an answer is there, from whichever thread has it, for as long as the window wants to
// hear: a call may outlive the window, and its answer then goes nowhere.
class Doorbell
{
public:
    explicit Doorbell(std::function<void()> ring) : ring_(std::move(ring)) {}

    // Any thread. Nothing once silenced.
    void ring() const
    {
        const std::lock_guard guard(lock_);
        if (ring_)
            ring_();
    }
    // The window's thread, before the window goes: once this returns, the bell never rings again.
    void silence()
    {
        const std::lock_guard guard(lock_);
        ring_ = nullptr;
    }

private:
    mutable std::mutex lock_;
    std::function<void()> ring_;
};

// The answer of one call made apart, shared by the thread that makes it and whoever waits for it, so that
// either may go first.
template <class T>
class Answer
{
public:
    bool ready() const
    {
        const std::lock_guard guard(lock_);
        return value_.has_value();
    }
    // Waits at most `limit` for the answer; whether it is there.
    template <class Duration>
    bool waitFor(Duration limit) const
    {
        std::unique_lock guard(lock_);
        return arrived_.wait_for(guard, limit, [this] { return value_.has_value(); });
    }
    // Waits for as long as the call takes.
    void wait() const
    {
        std::unique_lock guard(lock_);
        arrived_.wait(guard, [this] { return value_.has_value(); });
    }
    // Once ready.
    T& value()
    {
        const std::lock_guard guard(lock_);
        return *value_;
    }

    void set(T value)
    {
        {
            const std::lock_guard guard(lock_);
            value_ = std::move(value);
        }
        arrived_.notify_all();
    }

private:
    mutable std::mutex lock_;
    mutable std::condition_variable arrived_;
    std::optional<T> value_;
};

// Runs `call` on a thread of its own, which nothing joins: a call the file system never answers holds only
// that thread. Its answer waits in the returned Answer, and `bell` (may be null) rings once it is there.
template <class Call>
auto Apart(Call call, std::shared_ptr<const Doorbell> bell) -> std::shared_ptr<Answer<decltype(call())>>
{
    auto answer = std::make_shared<Answer<decltype(call())>>();
    std::thread([answer, call = std::move(call), bell = std::move(bell)]() mutable {
        answer->set(call());
        if (bell != nullptr)
            bell->ring();
    }).detach();
    return answer;
}

} // namespace fs
