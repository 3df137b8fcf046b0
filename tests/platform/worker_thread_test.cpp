/*
 * Exercises CWorkerThread and CStopEvent: a body that receives the stop event runs until stopped,
 * a stop waits only for its bound, and a body that overruns that bound is left to finish while
 * further starts are refused. An optional abort callback, run after the stop event is set,
 * releases a body blocked somewhere the event cannot reach. The stop event itself is tested for
 * its manual reset, for waking every waiter, for wait guards and for unlimited waits.
 */
#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

bool EndsWithin(const CWorkerThread& worker, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Polls every 5 ms; the final check means a worker that ends right at the deadline still
    // counts as ended.
    while (worker.IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return !worker.IsRunning();
}

}  // namespace

TEST(WorkerThread, StopsWithinItsBoundedWait)
{
    CWorkerThread worker("loop");
    std::atomic<int> rounds = 0;
    ASSERT_TRUE(worker.Start([&](const CStopEvent& stop) {
        // Wait returns true once the stop is set, which ends the loop.
        while (!stop.Wait(1))
            ++rounds;
    }));
    // Gives the body time to run some rounds before the stop.
    std::this_thread::sleep_for(20ms);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(worker.Stop(1000));
    // The stop returns well inside its 1000 ms bound because the body wakes within 1 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 500ms);
    EXPECT_GT(rounds.load(), 0);
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, AWorkerThatOverrunsIsLeftToFinishNotKilled)
{
    // The flag is shared so that it lives on with the body's copy after Stop gives up.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    CWorkerThread worker("slow");
    worker.Start([finished](const CStopEvent& stop) {
        stop.Wait(10000);
        std::this_thread::sleep_for(150ms);  // ignores the stop for a while
        *finished = true;
    });
    // Stop reports false when the body has not ended within 20 ms, and the body keeps running.
    EXPECT_FALSE(worker.Stop(20));
    EXPECT_FALSE(*finished);
    // Waits up to about one second for the overrunning body to finish by itself.
    for (int i = 0; i < 100 && !*finished; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(*finished);
}

TEST(WorkerThread, StartRefusesWhileAWorkerThatOverranItsStopStillRuns)
{
    struct Bodies {
        std::atomic<int> alive = 0;
        std::atomic<bool> overlapped = false;
    };
    auto bodies = std::make_shared<Bodies>();
    const auto body = [bodies](const CStopEvent& stop) {
        // A second body starting before the first has left would raise the count above one.
        if (++bodies->alive > 1)
            bodies->overlapped = true;
        stop.Wait(10000);
        std::this_thread::sleep_for(150ms);  // ignores the stop for a while
        --bodies->alive;
    };
    CWorkerThread worker("slow");
    ASSERT_TRUE(worker.Start(body));
    EXPECT_FALSE(worker.Stop(20));
    // A new start is refused while the body that overran its stop is still running.
    EXPECT_FALSE(worker.Start(body));
    EXPECT_TRUE(worker.IsRunning());
    ASSERT_TRUE(EndsWithin(worker, 2s));
    // Once the old body has ended, a start is accepted again.
    EXPECT_TRUE(worker.Start(body));
    EXPECT_TRUE(worker.Stop(2000));
    EXPECT_FALSE(bodies->overlapped);
}

// A body blocked where its stop event cannot reach it, as in a read without timeout.
struct BlockedBody {
    // Shared so that the copy handed to Start and the test's own object release through the same
    // event.
    std::shared_ptr<CStopEvent> released = std::make_shared<CStopEvent>();
    void operator()(const CStopEvent&) const { released->Wait(10000); }
};

TEST(WorkerThread, StopAbortsWhatTheBodyIsBlockedInAfterSettingTheStopEvent)
{
    CWorkerThread worker("reader");
    const BlockedBody body;
    bool stopWasSet = false;
    ASSERT_TRUE(worker.Start(body, [&] {
        // Checks that the stop event is already set when the abort callback runs.
        stopWasSet = worker.StopEvent().IsSet();
        body.released->Set();
    }));
    EXPECT_TRUE(worker.Stop(2000));
    EXPECT_TRUE(stopWasSet);
    EXPECT_FALSE(worker.IsRunning());
}

TEST(WorkerThread, RequestStopAbortsToo)
{
    CWorkerThread worker("reader");
    const BlockedBody body;
    ASSERT_TRUE(worker.Start(body, [&] { body.released->Set(); }));
    // RequestStop does not wait, but it still sets the stop and runs the abort.
    worker.RequestStop();
    EXPECT_TRUE(EndsWithin(worker, 2s));
}

TEST(WorkerThread, ABodyThatHasReturnedIsNotAborted)
{
    CWorkerThread worker("once");
    int aborts = 0;
    // A body that has returned by itself has nothing to release, so Stop runs no abort.
    ASSERT_TRUE(worker.Start([](const CStopEvent&) {}, [&] { ++aborts; }));
    ASSERT_TRUE(EndsWithin(worker, 2s));
    EXPECT_TRUE(worker.Stop(1000));
    EXPECT_EQ(aborts, 0);
}

TEST(StopEvent, IsManualResetAndWakesEveryWaiter)
{
    CStopEvent event;
    EXPECT_FALSE(event.Wait(1));
    std::atomic<int> woken = 0;
    // Two waiters on one event show that one Set wakes both.
    std::thread a([&] { if (event.Wait(5000)) ++woken; });
    std::thread b([&] { if (event.Wait(5000)) ++woken; });
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(woken, 2);
    EXPECT_TRUE(event.IsSet());
    // The event stays set until Reset, after which a wait times out again.
    event.Reset();
    EXPECT_FALSE(event.Wait(1));
}

TEST(StopEvent, AWakeGuardRunsOnSetOrAtOnceWhenSetAlreadyAndNotOnceItIsGone)
{
    CStopEvent stop;
    int wakes = 0;
    {
        const CStopEvent::CWakeGuard guard(stop, [&wakes] { ++wakes; });
        EXPECT_EQ(wakes, 0);
        stop.Set();
        EXPECT_EQ(wakes, 1);
        // A guard made on an event already set runs its callback at once.
        const CStopEvent::CWakeGuard late(stop, [&wakes] { ++wakes; });
        EXPECT_EQ(wakes, 2);
    }
    // After both guards are gone a new Set runs no callback.
    stop.Reset();
    stop.Set();
    EXPECT_EQ(wakes, 2);
}

TEST(StopEvent, ANegativeTimeoutWaitsUntilSet)
{
    CStopEvent stop;
    std::thread setter([&stop] {
        std::this_thread::sleep_for(30ms);
        stop.Set();
    });
    // A negative timeout waits until the other thread sets the event.
    EXPECT_TRUE(stop.Wait(-1));
    setter.join();
}
