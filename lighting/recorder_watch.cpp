/*
 * Keeps the recorder running on a worker thread. The thread holds a lock-release watcher that it
 * shares with the stop hook, so a stop also wakes a wait on the lock. When the lock is free, the
 * loop starts the recorder, waits for it to settle, greets it, and backs off between tries that
 * fail.
 */
#include "lighting/recorder_watch.h"

#include "lighting/recorder_contract.h"
#include "platform/debug_log.h"
#include "platform/lock_release_watch.h"

#include <algorithm>
#include <memory>

namespace q31::lighting {
namespace {

// Time for a started recorder to take its lock and open its window.
constexpr int kSettleMs = 500;
constexpr int kFirstRetryMs = 1000;
constexpr int kLongestRetryMs = 30000;

}  // namespace

CRecorderWatch::CRecorderWatch(Calls calls)
    : m_calls(std::move(calls))
{
}

CRecorderWatch::~CRecorderWatch()
{
    // Waits up to 1 s for the thread to end; the result of the wait is dropped.
    Stop(1000);
}

void CRecorderWatch::Start()
{
    auto lock = std::make_shared<CLockReleaseWatch>(QString::fromLatin1(kRecorderMutexName));
    // The second function wakes the lock watcher, so that a stop also ends a WaitForClose that is
    // blocking the thread.
    m_worker.Start([this, lock](const CStopEvent& stop) {
        if (lock->IsValid())
            Run(stop, *lock);
        OutputDebugText(QStringLiteral("AudioDaemonThreadPrc stop"));
    }, [lock] { lock->Wake(); });
}

bool CRecorderWatch::Stop(int waitMs)
{
    return m_worker.Stop(waitMs);
}

void CRecorderWatch::Run(const CStopEvent& stop, CLockReleaseWatch& lock)
{
    int retryMs = kFirstRetryMs;
    while (!stop.IsSet()) {
        if (lock.IsHeld()) {
            // The backoff starts again from 1 s after every time the recorder was seen up.
            retryMs = kFirstRetryMs;
            lock.WaitForClose();
            continue;
        }
        m_calls.start();
        if (stop.Wait(kSettleMs))
            break;
        m_calls.connect();
        if (!lock.IsHeld()) {
            if (stop.Wait(retryMs))
                break;
            // Doubles from 1000: 2000, 4000, 8000, 16000, and then 32000 is clamped to 30000.
            retryMs = std::min(retryMs * 2, kLongestRetryMs);
        }
    }
}

}  // namespace q31::lighting
