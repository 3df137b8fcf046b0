#pragma once
// Keeps the headset card's mixer open and current. A thread blocks on the
// mixer's descriptors and on sound card events: a value changed elsewhere (the
// desktop's sound settings, a mute button on the headset) is taken in and
// told; a card that went away is closed, and opened again when it comes back.
#include "sdk/sound_mixer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace q31::sdk {

// Sound cards coming and going.
class CardEvents {
public:
    virtual ~CardEvents() = default;
    // Readable when an event waits.
    virtual int Descriptor() const = 0;
    // Takes every waiting event; true when one was about a sound card.
    virtual bool TakeEvents() = 0;
};

// The kernel's sound card events as udev passes them on; nullptr without udev.
std::unique_ptr<CardEvents> WatchSoundCards();

class MixerWatch {
public:
    using Opener = std::function<std::unique_ptr<SoundMixer>()>;

    // changed runs on the watch's thread, without the mixer's lock held.
    MixerWatch(Opener open, std::unique_ptr<CardEvents> cardEvents, std::function<void()> changed);
    ~MixerWatch();
    MixerWatch(const MixerWatch&) = delete;
    MixerWatch& operator=(const MixerWatch&) = delete;

    // Opens the mixer anew (the card may have changed since).
    void Reopen();
    bool IsOpen();
    // Runs use with the open mixer under the lock; fallback when none is open.
    template <typename Result>
    Result With(const std::function<Result(SoundMixer&)>& use, Result fallback)
    {
        const std::lock_guard guard(m_lock);
        return m_mixer ? use(*m_mixer) : fallback;
    }

private:
    void Run();
    void Wake();

    Opener m_open;
    std::unique_ptr<CardEvents> m_cardEvents;
    std::function<void()> m_changed;
    std::mutex m_lock;
    std::unique_ptr<SoundMixer> m_mixer;
    int m_wake = -1;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace q31::sdk
