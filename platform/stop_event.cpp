/*
 * Keeps one flag under a mutex: Set raises it, runs every registered wake under that lock and then
 * wakes each Wait, while Reset only lowers it. A CWakeGuard's wake runs at once when the flag is
 * already up, so a Set just before the guard exists is never missed.
 */
#include "platform/stop_event.h"

#include <chrono>

void CStopEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
        for (const auto& wake : m_wakes)
            wake();
    }
    // Notified outside the lock, so woken waiters need not block on it straight away.
    m_changed.notify_all();
}

CStopEvent::CWakeGuard::CWakeGuard(const CStopEvent& event, std::function<void()> wake) : m_event(event)
{
    std::lock_guard lock(m_event.m_mutex);
    m_entry = m_event.m_wakes.insert(m_event.m_wakes.end(), std::move(wake));
    if (m_event.m_set)
        (*m_entry)();
}

CStopEvent::CWakeGuard::~CWakeGuard()
{
    std::lock_guard lock(m_event.m_mutex);
    m_event.m_wakes.erase(m_entry);
}

void CStopEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CStopEvent::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool CStopEvent::Wait(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs < 0) {
        m_changed.wait(lock, [this] { return m_set; });
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
}
