#pragma once
// Waits, without looking again and again, for a named mutex that another
// process holds to be released: the lock file's descriptor is closed when its
// holder ends or lets go, and the watch hears of that close.
#include <QString>

class CLockReleaseWatch {
public:
    explicit CLockReleaseWatch(const QString& mutexName);
    ~CLockReleaseWatch();
    CLockReleaseWatch(const CLockReleaseWatch&) = delete;
    CLockReleaseWatch& operator=(const CLockReleaseWatch&) = delete;

    // False when the lock file cannot be watched (the runtime folder is unusable).
    bool IsValid() const { return m_lockFd >= 0 && m_notifyFd >= 0 && m_wakeFd >= 0; }
    bool IsHeld() const;
    // Returns when the lock file was closed by someone (true; the lock may
    // still be held: ask IsHeld), or when Wake was called (false).
    bool WaitForClose();
    // Ends a WaitForClose from another thread; the next one returns at once too.
    void Wake();

private:
    int m_lockFd = -1;
    int m_notifyFd = -1;
    int m_wakeFd = -1;
};
