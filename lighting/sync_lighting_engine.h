#pragma once
// The lighting that runs in step on every device, on a thread of its own. It
// writes one record into every light of each device that follows it and
// sleeps, costing nothing, while none does until the next start.
#include "lighting/sync_effect_steps.h"
#include "platform/win_types.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace q31::lighting {

// What the engine needs of a device. Called on the engine's thread.
class ISyncLightTarget {
public:
    virtual ~ISyncLightTarget() = default;
    // Open and following the engine (its effect pause flag set).
    virtual bool FollowsSyncLighting() = 0;
    virtual int SyncLightCount() = 0;
    virtual void SetDevedOzirav(int index, DWORD record) = 0;
};

class CSyncLightingEngine {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<std::uint32_t()>;

    explicit CSyncLightingEngine(Clock clock = SteadyMilliseconds);
    ~CSyncLightingEngine();
    CSyncLightingEngine(const CSyncLightingEngine&) = delete;
    CSyncLightingEngine& operator=(const CSyncLightingEngine&) = delete;

    static std::uint32_t SteadyMilliseconds();

    // The target must stay alive until Stop returns.
    void AddTarget(ISyncLightTarget& target);
    // Starts the same mode with these settings (one value, never half of two)
    // and wakes the thread; the targets' pause flags are the caller's.
    void Begin(const CommonLightSettings& settings);
    CommonLightSettings Settings() const;

    void Start();
    // Sets the stop event and waits for the thread, which ends within one tick.
    void Stop();

    // One pass of the thread's loop at time now: counts the tick and, when the
    // common speed is reached, writes the next frame. True when it wrote one.
    bool Advance(std::uint32_t now);
    bool AnyTargetFollows() const;

private:
    void Run();

    Clock m_clock;
    mutable std::mutex m_mutex;  // settings, targets, the wake and stop flags
    std::condition_variable m_wake;
    CommonLightSettings m_settings;
    std::vector<ISyncLightTarget*> m_targets;
    bool m_begun = false;
    bool m_stop = false;
    // Only the thread (or a test driving Advance instead) touches these.
    SyncEffectState m_state;
    CSyncTicker m_ticker;
    std::thread m_thread;
};

}  // namespace q31::lighting
