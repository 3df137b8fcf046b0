#pragma once
// A manual-reset event: once set it stays set until reset, and every waiter wakes.
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>

class CStopEvent {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is set, false when the timeout passed first; a
    // negative timeout waits without limit.
    bool Wait(int timeoutMs) const;

    // For a wait on something else (a file descriptor, another condition):
    // while the guard lives, wake runs when the event is set - at once when it
    // is set already - on the thread that sets it.
    class CWakeGuard {
    public:
        CWakeGuard(const CStopEvent& event, std::function<void()> wake);
        ~CWakeGuard();
        CWakeGuard(const CWakeGuard&) = delete;
        CWakeGuard& operator=(const CWakeGuard&) = delete;

    private:
        const CStopEvent& m_event;
        std::list<std::function<void()>>::iterator m_entry;
    };

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_set = false;
    // Run under the mutex, so a guard going away never races its wake.
    mutable std::list<std::function<void()>> m_wakes;
};
