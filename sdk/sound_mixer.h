#pragma once
// The sound card controls the headset's microphone goes through: its capture
// (what others hear) and its playback into the headset (the side-tone).
#include <memory>
#include <optional>
#include <vector>

#include <poll.h>

namespace q31::sdk {

enum class MixerPath { Microphone, SideTone };

// What the mixer's descriptors had to tell.
enum class MixerEvents { None, Changed, Gone };

struct DecibelRange {
    double lowest = 0;
    double highest = 0;
    double step = 0;
};

class SoundMixer {
public:
    virtual ~SoundMixer() = default;
    virtual std::optional<double> Level(MixerPath path) const = 0;  // 0.0 .. 1.0
    virtual bool SetLevel(MixerPath path, double level) = 0;
    virtual std::optional<bool> IsOn(MixerPath path) const = 0;  // false: muted
    virtual bool SetOn(MixerPath path, bool on) = 0;
    virtual std::optional<double> Decibels(MixerPath path) const = 0;
    virtual std::optional<DecibelRange> Range(MixerPath path) const = 0;

    // What to wait on for changes made elsewhere; empty when there is nothing.
    virtual std::vector<pollfd> Descriptors() const { return {}; }
    // Takes what the descriptors (as poll returned them) announce into the values read above.
    virtual MixerEvents TakeEvents(std::vector<pollfd>& ready)
    {
        (void)ready;
        return MixerEvents::None;
    }
};

}  // namespace q31::sdk
