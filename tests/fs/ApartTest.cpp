// Calls made apart from the caller's thread: the answer is there once the call ends, whoever waits for it, and the
// bell rings once for it unless it was silenced first; a call that has not ended keeps no waiter longer than it
// asked.
#include "Apart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(Apart, TheAnswerAndOneRingComeOnceTheCallEnds)
{
    std::atomic<int> rings = 0;
    auto bell = std::make_shared<fs::Doorbell>([&rings] { ++rings; });
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const auto answer = fs::Apart(
        [released] {
            released.wait();
            return 42;
        },
        bell);
    EXPECT_FALSE(answer->waitFor(20ms));
    EXPECT_FALSE(answer->ready());
    EXPECT_EQ(rings, 0);
    release.set_value();
    answer->wait();
    EXPECT_EQ(answer->value(), 42);
    // The ring follows the answer on the call's thread.
    for (int i = 0; i < 1000 && rings == 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(rings, 1);
}

TEST(Apart, ASilencedBellNeverRingsAndTheAnswerOutlivesItsWaiter)
{
    std::atomic<int> rings = 0;
    auto bell = std::make_shared<fs::Doorbell>([&rings] { ++rings; });
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<fs::Answer<int>> left;
    {
        const auto answer = fs::Apart(
            [released, finished] {
                released.wait();
                *finished = true;
                return 7;
            },
            bell);
        left = answer;
        bell->silence();
    } // the waiter goes first
    release.set_value();
    for (int i = 0; i < 1000 && !left.expired(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(left.expired()); // the call's thread let go of the answer
    EXPECT_EQ(rings, 0);
}

} // namespace
