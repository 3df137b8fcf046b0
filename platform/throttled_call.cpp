/*
 * Runs the call at once when a whole interval has passed since the last run; otherwise it arms a
 * single-shot timer for the rest of the interval, and requests made while that timer runs add
 * nothing.
 */
#include "platform/throttled_call.h"

CThrottledCall::CThrottledCall(std::chrono::milliseconds interval, std::function<void()> call)
    : m_interval(interval), m_call(std::move(call))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Run(); });
}

void CThrottledCall::Request()
{
    if (m_timer.isActive())
        return;
    // Before the first run, the time since counts as a whole interval, so that request runs at
    // once. With an interval of 200 ms and a run 50 ms ago, the timer waits 150 ms.
    const auto since = std::chrono::milliseconds(m_sinceRun.isValid() ? m_sinceRun.elapsed() : m_interval.count());
    if (since >= m_interval)
        Run();
    else
        m_timer.start(m_interval - since);
}

void CThrottledCall::Flush()
{
    if (m_timer.isActive())
        Run();
}

void CThrottledCall::Run()
{
    // Stopped here, so a Flush or a direct run leaves no timed run still owed.
    m_timer.stop();
    m_sinceRun.start();
    m_call();
}
