// The program's side of the recorder, seen by a stand-in recorder on the bus.
#include "lighting/recorder_contract.h"
#include "lighting/recorder_link.h"
#include "lighting/recorder_watch.h"
#include "platform/bus_endpoint.h"
#include "platform/named_mutex.h"
#include "platform/registered_message.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace q31::lighting;

namespace {

// Takes what the program sends as the recorder would, and keeps it.
struct StandInRecorder {
    std::vector<int> commands;
    std::vector<LPARAM> values;
    std::vector<QByteArray> styleRecords;
    q31::bus::CBusEndpoint endpoint{[this](const q31::bus::BusDelivery& delivery) {
        if (delivery.isCopyData) {
            if (delivery.dwData == kStyleColourRecord)
                styleRecords.push_back(delivery.data);
        } else if (delivery.message == MessageNumberForName(kRecorderMessageName)) {
            commands.push_back(int(delivery.wParam));
            values.push_back(delivery.lParam);
        }
        return LRESULT(1);
    }};
    bool Open() { return endpoint.Open(QString::fromLatin1(kRecorderClass), QString::fromLatin1(kRecorderTitle)); }
};

}  // namespace

TEST(RecorderLink, GreetsAndSaysGoodbyeInTheirOrdersAndCapturesOnlyWhenWanted)
{
    CRecorderLink link(4242);
    // No recorder yet: nothing is known and nothing goes anywhere.
    EXPECT_FALSE(link.Connect());
    link.SetCaptureWanted(true);
    link.SetCaptureWanted(false);

    StandInRecorder recorder;
    ASSERT_TRUE(recorder.Open());
    ASSERT_TRUE(link.Connect());
    // No music effect on show: it is told to stop again at once.
    EXPECT_EQ(recorder.commands, (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(recorder.values, (std::vector<LPARAM>{4242, 0, 0, 0}));

    recorder.commands.clear();
    link.SetCaptureWanted(true);
    link.SetCaptureWanted(true);
    link.SetCaptureWanted(false);
    link.SendColourChannel(1, 77);
    link.SendColourChannel(3, 1);  // no such channel
    EXPECT_EQ(recorder.commands, (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(recorder.values.back(), 77);

    // With a music effect on show, the greeting ends with capturing.
    link.SetCaptureWanted(true);
    recorder.commands.clear();
    ASSERT_TRUE(link.Connect());
    EXPECT_EQ(recorder.commands, (std::vector<int>{0, 3, 1}));

    link.SendStyleColour(QByteArray(kStyleColourBytes, '\x01'));
    ASSERT_EQ(recorder.styleRecords.size(), 1u);
    EXPECT_EQ(recorder.styleRecords[0], QByteArray(kStyleColourBytes, '\x01'));

    recorder.commands.clear();
    link.Shutdown();
    EXPECT_EQ(recorder.commands, (std::vector<int>{2, 4, 5}));
    EXPECT_FALSE(link.IsKnown());
}

TEST(RecorderLink, ARecorderThatWentAwayIsForgotten)
{
    CRecorderLink link(1);
    auto recorder = std::make_unique<StandInRecorder>();
    ASSERT_TRUE(recorder->Open());
    ASSERT_TRUE(link.Connect());
    recorder.reset();
    link.SetCaptureWanted(true);
    EXPECT_FALSE(link.IsKnown());
    link.SendStyleColour(QByteArray(kStyleColourBytes, '\0'));
    EXPECT_FALSE(link.IsKnown());
}

namespace {

// What the watch asks for, as it happens on its thread.
struct WatchCalls {
    std::mutex lock;
    std::condition_variable changed;
    int starts = 0;
    int connects = 0;
    std::function<void()> onStart;

    CRecorderWatch::Calls Calls()
    {
        return {[this] {
                    if (onStart)
                        onStart();
                    const std::lock_guard hold(lock);
                    ++starts;
                    changed.notify_all();
                },
                [this] {
                    const std::lock_guard hold(lock);
                    ++connects;
                    changed.notify_all();
                }};
    }
    bool WaitFor(int wantedStarts, int wantedConnects)
    {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10),
                                [&] { return starts >= wantedStarts && connects >= wantedConnects; });
    }
};

}  // namespace

TEST(RecorderWatch, StartsTheRecorderWheneverItsLockIsFreeAndEndsAtOnce)
{
    WatchCalls calls;
    // The "recorder" takes its lock when started, as the real one does.
    std::optional<CNamedMutex> recorderLock;
    std::mutex recorderMutex;
    calls.onStart = [&] {
        const std::lock_guard hold(recorderMutex);
        recorderLock.emplace(QString::fromLatin1(kRecorderMutexName));
    };
    CRecorderWatch watch(calls.Calls());
    watch.Start();
    ASSERT_TRUE(calls.WaitFor(1, 1));

    // It ends: the watch wakes on the release and starts another one.
    {
        const std::lock_guard hold(recorderMutex);
        recorderLock.reset();
    }
    ASSERT_TRUE(calls.WaitFor(2, 2));
    {
        const std::lock_guard hold(calls.lock);
        EXPECT_EQ(calls.starts, 2);
    }
    // Stopping wakes it from its wait on the held lock.
    EXPECT_TRUE(watch.Stop(1000));
}

TEST(RecorderWatch, ARecorderThatDoesNotComeUpIsTriedAgainLaterAndLater)
{
    WatchCalls calls;
    CRecorderWatch watch(calls.Calls());
    watch.Start();
    // First try at once, the next after 0.5 s to settle and 1 s more.
    ASSERT_TRUE(calls.WaitFor(2, 2));
    EXPECT_TRUE(watch.Stop(1000));
    const std::lock_guard hold(calls.lock);
    EXPECT_EQ(calls.starts, 2) << "a failed start is not retried at once";
}
