#pragma once
// The preview thread of a device's software lighting: it counts ticks and
// runs the owner's effect step each time the count reaches the threshold the
// owner gives for its current mode and speed. Lights that stand still cost
// nothing: after a step the owner may let the thread rest, until a nudge (a
// setting, a notification, the page coming into view) or the time the owner
// names, and a closed link rests it until a nudge.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace q31::devices {

// Where a ticker's time comes from: the steady clock in the program, a clock
// moved by hand in tests.
class ITickClock {
public:
    virtual ~ITickClock() = default;
    virtual std::chrono::milliseconds Now() = 0;
    // Sleeps until Now() reaches due; false when woken first. A nudge does not end it.
    virtual bool SleepUntil(std::chrono::milliseconds due) = 0;
    enum class Rest { Due, Nudged, Woken };
    // Sleeps until Now() reaches due (kNoLimit: without limit) or a nudge comes;
    // a nudge that came since the last rest ends it at once.
    virtual Rest RestUntil(std::chrono::milliseconds due) = 0;
    virtual void Nudge() = 0;
    // Ends the sleep in progress and every later one, until Rearm.
    virtual void Wake() = 0;
    virtual void Rearm() = 0;

    static constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();
};

class CSteadyTickClock : public ITickClock {
public:
    std::chrono::milliseconds Now() override;
    bool SleepUntil(std::chrono::milliseconds due) override;
    Rest RestUntil(std::chrono::milliseconds due) override;
    void Nudge() override;
    void Wake() override;
    void Rearm() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_awake = false;
    bool m_nudged = false;
};

class CLightTicker {
public:
    // One system tick of the desktop the effects' thresholds were tuned on:
    // its tick count moved on every 15.6 ms. At 1 ms ticks every effect would
    // run 16 times too fast.
    static constexpr std::chrono::milliseconds kTick{16};
    // A rest that only a nudge ends.
    static constexpr std::chrono::milliseconds kUntilNudged = ITickClock::kNoLimit;
    // The thread's name, so a look at the program's threads finds it.
    static constexpr const char* kThreadName = "q31-lights";

    // The owner's answers, asked on the ticker's thread at every tick.
    struct Owner {
        std::function<bool()> linkOpen;
        // True while the effects must stand still (the synchronised lighting
        // drives the lights, the link is busy): the tick is not counted.
        std::function<bool()> paused;
        // Ticks per step for the current mode and speed; below 1 counts as 1.
        std::function<int()> threshold;
        std::function<void()> step;
        // Optional: after every counted tick, after the step when one ran.
        std::function<void()> afterPass = {};
        // Optional: after every tick, paused or not - hands on what moved.
        std::function<void()> publish = {};
        // Optional: after a tick whose step ran, how long the lights now stay
        // as they are without a nudge (kUntilNudged, or the time after which
        // a pass is wanted again); nullopt while they move.
        std::function<std::optional<std::chrono::milliseconds>()> rest = {};
        // Optional: true when nothing moves between two steps (no per-tick
        // effect): the thread sleeps from one step to the tick before the
        // next, and a nudge ends that sleep with a step.
        std::function<bool()> quietBetweenSteps = {};
    };

    explicit CLightTicker(std::unique_ptr<ITickClock> clock = std::make_unique<CSteadyTickClock>());
    ~CLightTicker();
    CLightTicker(const CLightTicker&) = delete;
    CLightTicker& operator=(const CLightTicker&) = delete;

    // Starts the thread with a fresh count; a running one is stopped first.
    void Start(Owner owner);
    // Wakes the thread at once and waits for it to end.
    void Stop();
    // Ends a rest: the next tick steps at once. Safe from any thread; does not
    // hurry a thread that is ticking.
    void Nudge() { m_clock->Nudge(); }
    // Start, Stop and IsRunning belong to the owner's thread.
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(const Owner& owner);

    std::unique_ptr<ITickClock> m_clock;
    std::thread m_thread;
};

}  // namespace q31::devices
