#pragma once
// The hand-over of live light frames from the light thread, which computes
// them, to the device's worker, which sends them. At most one send is waiting
// at a time: frames that come meanwhile replace the waiting one, so a device
// that does not answer costs the worker one pending frame and the light
// thread nothing.
#include "devices/live_frame.h"
#include "devices/stream_pacing.h"

#include <cstddef>
#include <mutex>

namespace q31::devices {

class CLiveFrameStream {
public:
    // The preview's newest frame. True when a send must be queued: none is
    // waiting and the pacing wants this frame sent.
    bool Offer(const LiveFrame& frame, std::size_t length, DWORD now);
    // On the worker: sends the newest frame with send(data, length) -> taken,
    // outside the lock, and notes its fate at the time the send returned.
    // True when a newer frame came during the send and is wanted too: the
    // caller queues another send, so other work on the worker goes between.
    template <class Send>
    bool SendNewest(Send send)
    {
        LiveFrame frame;
        std::size_t length = 0;
        {
            std::lock_guard lock(m_mutex);
            frame = m_pending;
            length = m_pendingLength;
        }
        const bool taken = send(frame.data(), length);
        return Finished(frame, length, taken);
    }

    // The device holds the newest frame: nothing waits to be sent and no
    // refusal waits for its rest to end. Still lights need nothing more.
    bool Settled() const;

    // The device may have lost what it took: the next frame goes out at once.
    void Forget();

private:
    bool Finished(const LiveFrame& frame, std::size_t length, bool taken);

    mutable std::mutex m_mutex;
    CStreamPacing m_pacing;
    LiveFrame m_pending{};
    std::size_t m_pendingLength = 0;
    bool m_sendQueued = false;
    // A frame came while the queued one was being sent.
    bool m_newerWaiting = false;
};

}  // namespace q31::devices
