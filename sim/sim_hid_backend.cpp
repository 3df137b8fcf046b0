/*
 * Waits for a hub change or a stop: the generic sliced wait checks the stop event between slices,
 * and the change wait lets the stop event interrupt the hub's own wait.
 */
#include "sim/sim_hid_backend.h"

#include "platform/stop_event.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace q31::sim {

void WaitInSlices(const CStopEvent& stop, int timeoutMs, int sliceMs, const std::function<bool(int)>& waitSlice)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!stop.IsSet()) {
        // A negative timeout makes every slice sliceMs; otherwise the time left is capped at
        // sliceMs, so 250 ms in 100 ms slices waits 100, 100, then 50.
        const auto left = timeoutMs < 0 ? sliceMs
                                        : std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count();
        if (left <= 0 || waitSlice(static_cast<int>(std::min<long long>(left, sliceMs))))
            return;
    }
}

void SimHidBackend::WaitForChange(const CStopEvent& stop, int timeoutMs)
{
    const std::uint64_t seen = m_reported;
    std::atomic<bool> stopped{false};
    // The guard sets stopped and wakes the hub's waiters, so a stop ends the wait at once rather
    // than after timeoutMs.
    const CStopEvent::CWakeGuard wake(stop, [this, &stopped] {
        stopped = true;
        m_hub->WakeWaiters();
    });
    m_hub->WaitForChange(seen, timeoutMs, &stopped);
}

}  // namespace q31::sim
