#pragma once
// Keeps the recorder running: whenever its lock is free, the recorder is
// started and greeted. The watch sleeps on the lock until it is released,
// and ends at once when stopped. A recorder that does not come up is tried
// again after 1 s, then 2, 4 ... up to 30 s.
#include "platform/worker_thread.h"

#include <functional>

class CLockReleaseWatch;

namespace q31::lighting {

class CRecorderWatch {
public:
    struct Calls {
        // Both run on the watch's thread: hand them on to the owner's thread.
        std::function<void()> start;
        std::function<void()> connect;
    };

    explicit CRecorderWatch(Calls calls);
    ~CRecorderWatch();

    void Start();
    // True when the thread ended within the wait.
    bool Stop(int waitMs);

private:
    void Run(const CStopEvent& stop, CLockReleaseWatch& lock);

    Calls m_calls;
    CWorkerThread m_worker{"audio daemon"};
};

}  // namespace q31::lighting
