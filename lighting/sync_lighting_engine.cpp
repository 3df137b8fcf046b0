/*
 * Runs the sync lighting on its own thread. While no target follows, the thread sleeps on the
 * condition variable; otherwise it wakes every 16 ms to call Advance with the clock. Begin
 * replaces the settings under the mutex and sets m_begun, which wakes a sleeping thread. Stop sets
 * m_stop and joins the thread. Advance copies the settings once per pass.
 */
#include "lighting/sync_lighting_engine.h"

#include "platform/debug_log.h"

#include <chrono>

namespace q31::lighting {

CSyncLightingEngine::CSyncLightingEngine(Clock clock) : m_clock(std::move(clock)) {}

CSyncLightingEngine::~CSyncLightingEngine()
{
    Stop();
}

std::uint32_t CSyncLightingEngine::SteadyMilliseconds()
{
    using namespace std::chrono;
    // Truncated to 32 bits, so the value wraps about every 49.7 days; the steps compare times by
    // unsigned difference.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CSyncLightingEngine::AddTarget(ISyncLightTarget& target)
{
    const std::lock_guard lock(m_mutex);
    m_targets.push_back(&target);
}

void CSyncLightingEngine::Begin(const CommonLightSettings& settings)
{
    {
        const std::lock_guard lock(m_mutex);
        m_settings = settings;
        m_begun = true;
    }
    m_wake.notify_all();
}

CommonLightSettings CSyncLightingEngine::Settings() const
{
    const std::lock_guard lock(m_mutex);
    return m_settings;
}

void CSyncLightingEngine::Start()
{
    // A second Start while the thread runs is ignored; after Stop has joined the thread, Start can
    // run a new one.
    if (m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void CSyncLightingEngine::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CSyncLightingEngine::AnyTargetFollows() const
{
    const std::lock_guard lock(m_mutex);
    for (ISyncLightTarget* target : m_targets) {
        if (target->FollowsSyncLighting())
            return true;
    }
    return false;
}

bool CSyncLightingEngine::Advance(std::uint32_t now)
{
    const CommonLightSettings settings = Settings();
    // The ticker and the phase state are used outside the lock, since only the thread (or a test)
    // touches them.
    if (!m_ticker.Advance(now, settings.speed))
        return false;
    const DWORD record = StepSyncEffect(settings, m_state, now);
    // The mutex stays held while the targets are written, so AddTarget waits for a frame in
    // progress.
    const std::lock_guard lock(m_mutex);
    for (ISyncLightTarget* target : m_targets) {
        if (!target->FollowsSyncLighting())
            continue;
        for (int i = 0, count = target->SyncLightCount(); i < count; ++i)
            target->SetDevedOzirav(i, record);
    }
    return true;
}

void CSyncLightingEngine::Run()
{
    const auto tick = std::chrono::milliseconds(CSyncTicker::kTickMs);
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // Cleared before the look at the targets: a start after it wakes the wait below.
        m_begun = false;
        // AnyTargetFollows takes the mutex itself, and std::mutex is not recursive, so the lock
        // must be released around the call.
        lock.unlock();
        const bool following = AnyTargetFollows();
        lock.lock();
        if (!following) {
            // Sleeps until Begin or Stop. A target that starts following without a Begin does not
            // wake the thread.
            m_wake.wait(lock, [this] { return m_stop || m_begun; });
            continue;
        }
        // True only when a stop came during the tick; a timeout means a frame is due.
        if (m_wake.wait_for(lock, tick, [this] { return m_stop; }))
            break;
        lock.unlock();
        Advance(m_clock());
        lock.lock();
    }
    OutputDebugText(QStringLiteral("同步灯光线程设定退出"));
}

}  // namespace q31::lighting
