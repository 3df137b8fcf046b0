#pragma once
// An equaliser in the desktop's sound server, in front of the headset's sink.
#include "sdk/equaliser_curve.h"

#include <optional>
#include <string>

namespace q31::sdk {

class SoundEqualiser {
public:
    virtual ~SoundEqualiser() = default;
    // This process keeps the equaliser loaded whenever the headset's sink exists.
    virtual void Host(const EqualiserControls& controls) = 0;
    // False when no equaliser is live.
    virtual bool Apply(const EqualiserControls& controls) = 0;
    virtual std::optional<std::string> LiveSink() = 0;
};

}  // namespace q31::sdk
