#include "devices/live_frame_stream.h"

#include "devices/effect_steps.h"

namespace q31::devices {

bool CLiveFrameStream::Offer(const LiveFrame& frame, std::size_t length, DWORD now)
{
    std::lock_guard lock(m_mutex);
    if (m_sendQueued) {
        m_pending = frame;
        m_pendingLength = length;
        m_newerWaiting = true;
        return false;
    }
    if (!m_pacing.ShouldSend(frame, length, now))
        return false;
    m_pending = frame;
    m_pendingLength = length;
    m_sendQueued = true;
    return true;
}

void CLiveFrameStream::Forget()
{
    std::lock_guard lock(m_mutex);
    m_pacing.Forget();
}

bool CLiveFrameStream::Settled() const
{
    std::lock_guard lock(m_mutex);
    return !m_sendQueued && m_pacing.HoldsFrame();
}

bool CLiveFrameStream::Finished(const LiveFrame& frame, std::size_t length, bool taken)
{
    std::lock_guard lock(m_mutex);
    // The rest after a refused frame counts from when the refusal came back, not from the send.
    const DWORD now = TickCountMs();
    m_pacing.Sent(frame, length, taken, now);
    // Still lights offer their last frame once; if it came during a send it would be lost.
    m_sendQueued = m_newerWaiting && m_pacing.ShouldSend(m_pending, m_pendingLength, now);
    m_newerWaiting = false;
    return m_sendQueued;
}

}  // namespace q31::devices
