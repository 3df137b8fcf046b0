/*
 * MixerWatch owns the mixer and one thread that polls an eventfd, the optional card-event
 * descriptor and the mixer's descriptors. Reopen and the destructor write to the eventfd, so the
 * thread wakes and either rebuilds its poll list from the current mixer or ends. A card event
 * reopens the mixer, and mixer events are taken under the lock, with Gone closing the mixer. The
 * changed callback runs after the lock is released. WatchSoundCards supplies the card events from
 * udev, filtered to the sound subsystem.
 */
#include "sdk/mixer_watch.h"

#include <libudev.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace q31::sdk {
namespace {

class UdevSoundCards final : public CardEvents {
public:
    // Takes over both references and releases them in the destructor.
    UdevSoundCards(udev* context, udev_monitor* monitor) : m_udev(context), m_monitor(monitor) {}
    ~UdevSoundCards() override
    {
        udev_monitor_unref(m_monitor);
        udev_unref(m_udev);
    }
    UdevSoundCards(const UdevSoundCards&) = delete;
    UdevSoundCards& operator=(const UdevSoundCards&) = delete;

    int Descriptor() const override { return udev_monitor_get_fd(m_monitor); }

    bool TakeEvents() override
    {
        bool any = false;
        // The monitor's socket does not block: it is read until it is empty.
        while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
            any = true;
            udev_device_unref(device);
        }
        return any;
    }

private:
    udev* m_udev;
    udev_monitor* m_monitor;
};

}  // namespace

std::unique_ptr<CardEvents> WatchSoundCards()
{
    udev* context = udev_new();
    if (!context)
        return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    // On any failure both references are released and nullptr comes back. MixerWatch then runs
    // without card events.
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "sound", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor)
            udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevSoundCards>(context, monitor);
}

MixerWatch::MixerWatch(Opener open, std::unique_ptr<CardEvents> cardEvents, std::function<void()> changed)
    : m_open(std::move(open)), m_cardEvents(std::move(cardEvents)), m_changed(std::move(changed)),
      m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without the eventfd no thread runs and the mixer is never watched, but Reopen, IsOpen and
    // With still work.
    if (m_wake >= 0)
        m_thread = std::thread([this] { Run(); });
}

MixerWatch::~MixerWatch()
{
    if (m_thread.joinable()) {
        {
            // Set under the lock, because Run checks it under the same lock each time it rebuilds
            // its poll list after waking.
            const std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        Wake();
        m_thread.join();
    }
    if (m_wake >= 0)
        close(m_wake);
}

void MixerWatch::Reopen()
{
    {
        const std::lock_guard guard(m_lock);
        // The old mixer is closed before m_open runs, so the two are never open together.
        m_mixer.reset();
        m_mixer = m_open();
    }
    // The thread waits on the new mixer's descriptors from now on.
    Wake();
}

void MixerWatch::Wake()
{
    const std::uint64_t one = 1;
    if (m_wake >= 0 && write(m_wake, &one, sizeof one) < 0)
        return;  // already due to wake: the counter is full
}

bool MixerWatch::IsOpen()
{
    const std::lock_guard guard(m_lock);
    return m_mixer != nullptr;
}

void MixerWatch::Run()
{
    for (;;) {
        // The order is fixed: index 0 is the eventfd, index 1 is the card events when present, and
        // the mixer's descriptors start at mixerFirst.
        std::vector<pollfd> waits{{m_wake, POLLIN, 0}};
        if (m_cardEvents)
            waits.push_back({m_cardEvents->Descriptor(), POLLIN, 0});
        const std::size_t mixerFirst = waits.size();
        {
            const std::lock_guard guard(m_lock);
            if (m_stopping)
                return;
            if (m_mixer) {
                const std::vector<pollfd> mixer = m_mixer->Descriptors();
                waits.insert(waits.end(), mixer.begin(), mixer.end());
            }
        }
        // Waits with no timeout; any error other than EINTR ends the thread for good.
        if (poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake is handled alone. Other descriptors that were ready stay readable and show up
        // again in the next poll.
        if (waits[0].revents) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(m_wake, &count, sizeof count);
            continue;  // stopping, or a new mixer to wait on
        }
        bool changed = false;
        // A card event takes precedence in a round, and the mixer's pending events are dropped
        // along with the old mixer.
        if (m_cardEvents && waits[1].revents && m_cardEvents->TakeEvents()) {
            // Cheap, and a card seen again may have a new number and new controls.
            const std::lock_guard guard(m_lock);
            m_mixer.reset();
            m_mixer = m_open();
            changed = true;
        } else if (mixerFirst < waits.size()) {
            // Only the mixer's own entries, with their revents, are passed to TakeEvents.
            std::vector<pollfd> ready(waits.begin() + static_cast<std::ptrdiff_t>(mixerFirst), waits.end());
            const std::lock_guard guard(m_lock);
            const MixerEvents events = m_mixer ? m_mixer->TakeEvents(ready) : MixerEvents::None;
            if (events == MixerEvents::Gone)
                m_mixer.reset();
            changed = events != MixerEvents::None;
        }
        // Called outside the lock, so the callback may use IsOpen or With without deadlocking.
        if (changed && m_changed)
            m_changed();
    }
}

}  // namespace q31::sdk
