/*
 * Implements a steady-clock tick source and the light ticker's thread loop. CSteadyTickClock keeps
 * one mutex, one condition variable and two flags: a wake flag that ends every wait until Rearm
 * clears it, and a nudge flag that ends only rests and is cleared by the rest that sees it.
 * CLightTicker::Start rearms the clock before it spawns the thread, and Stop wakes it before
 * joining. Run advances a due time by kTick per pass, steps the owner when the count reaches the
 * threshold, and rests when the owner says the lights stand still.
 */
#include "devices/light_ticker.h"

#include <algorithm>

#include <pthread.h>

namespace q31::devices {

using std::chrono::milliseconds;

milliseconds CSteadyTickClock::Now()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool CSteadyTickClock::SleepUntil(milliseconds due)
{
    std::unique_lock lock(m_mutex);
    const std::chrono::steady_clock::time_point until{due};
    // The predicate is true only when woken, so this returns true when the due time passed without
    // a wake.
    return !m_woken.wait_until(lock, until, [this] { return m_awake; });
}

ITickClock::Rest CSteadyTickClock::RestUntil(milliseconds due)
{
    std::unique_lock lock(m_mutex);
    const auto over = [this] { return m_awake || m_nudged; };
    if (due == kNoLimit)
        m_woken.wait(lock, over);
    else
        m_woken.wait_until(lock, std::chrono::steady_clock::time_point{due}, over);
    // A wake wins over a nudge. The nudge flag is cleared whichever way the rest ended, so a nudge
    // that came while the thread was ticking ends the next rest at once.
    const Rest rest = m_awake ? Rest::Woken : m_nudged ? Rest::Nudged : Rest::Due;
    m_nudged = false;
    return rest;
}

void CSteadyTickClock::Nudge()
{
    {
        std::lock_guard lock(m_mutex);
        m_nudged = true;
    }
    m_woken.notify_all();
}

void CSteadyTickClock::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_awake = true;
    }
    m_woken.notify_all();
}

void CSteadyTickClock::Rearm()
{
    std::lock_guard lock(m_mutex);
    m_awake = false;
}

CLightTicker::CLightTicker(std::unique_ptr<ITickClock> clock) : m_clock(std::move(clock)) {}

CLightTicker::~CLightTicker()
{
    Stop();
}

void CLightTicker::Start(Owner owner)
{
    Stop();
    // The last Stop left the wake flag set; without this the new thread's first sleep would return
    // false and the thread would end at once.
    m_clock->Rearm();
    m_thread = std::thread([this, owner = std::move(owner)] { Run(owner); });
}

void CLightTicker::Stop()
{
    if (!m_thread.joinable())
        return;
    m_clock->Wake();
    m_thread.join();
}

void CLightTicker::Run(const Owner& owner)
{
    pthread_setname_np(pthread_self(), kThreadName);
    int count = 0;
    // After a rest the lights may have to change at once: the next pass steps,
    // and after a rest that ran its time it comes without waiting for a tick.
    bool stepNow = false;
    milliseconds due = m_clock->Now();
    const auto rest = [&](milliseconds length) {
        // kUntilNudged is passed through unchanged because adding to milliseconds::max() would
        // overflow.
        const milliseconds until = length == kUntilNudged ? kUntilNudged : m_clock->Now() + length;
        const ITickClock::Rest ended = m_clock->RestUntil(until);
        if (ended == ITickClock::Rest::Woken)
            return false;
        // A rest that ran its time sets due one tick back, so the next pass sleeps not at all.
        // With now 1000, due becomes 984, then 1000. After a nudge, due becomes now and the pass
        // comes one tick later.
        due = m_clock->Now() - (ended == ITickClock::Rest::Due ? kTick : milliseconds(0));
        stepNow = true;
        return true;
    };
    for (;;) {
        if (!owner.linkOpen()) {
            if (!rest(kUntilNudged))
                return;
            continue;
        }
        due += kTick;
        if (!m_clock->SleepUntil(due))
            return;
        // A pass that woke late counts one tick, as the desktop's tick count
        // did: what was missed is not made up in a burst.
        if (const milliseconds now = m_clock->Now(); now - due >= kTick)
            due = now;
        bool stepped = false;
        if (!owner.paused()) {
            if (++count >= std::max(owner.threshold(), 1) || stepNow) {
                count = 0;
                stepNow = false;
                stepped = true;
                owner.step();
            }
            if (owner.afterPass)
                owner.afterPass();
        }
        if (owner.publish)
            owner.publish();
        if (stepped && owner.rest) {
            if (const std::optional<milliseconds> still = owner.rest()) {
                if (!rest(*still))
                    return;
                continue;
            }
        }
        if (!owner.quietBetweenSteps || owner.paused() || !owner.quietBetweenSteps())
            continue;
        // The ticks up to the one that steps would count and nothing more.
        if (const int quiet = std::max(owner.threshold(), 1) - count - 1; quiet > 0 && !stepNow) {
            const ITickClock::Rest ended = m_clock->RestUntil(due + kTick * quiet);
            if (ended == ITickClock::Rest::Woken)
                return;
            if (ended == ITickClock::Rest::Nudged) {
                due = m_clock->Now();
                stepNow = true;
            } else {
                due += kTick * quiet;
                count += quiet;
            }
        }
    }
}

}  // namespace q31::devices
