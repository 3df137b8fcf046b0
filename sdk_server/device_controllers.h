#pragma once
// The four devices as SDK controllers: their real shape (the keyboard's keys
// as a matrix laid out like the drawing, the mouse's strips and logo, the
// pad's strip, the headset's LEDs), their own effects as modes, and a mode a
// client sets turned back into the device's light settings.
#include "profiles/profile_records.h"
#include "sdk_server/sdk_controller.h"

#include <optional>
#include <string>
#include <vector>

namespace q31::sdk_server {

// One entry of the device's effect list.
struct EffectEntry {
    int index = 0;
    std::string nameKey;  // "light_effect_breathing"
    bool visible = true;
};

struct DeviceState {
    int kindIndex = 0;       // keyboard 0, mouse 1, mouse pad 2, headset 3
    bool receiver = false;   // reached through its receiver: no live frame
    bool direct = false;     // a client sets its LEDs
    LightSettings light{};   // what it shows now
    std::vector<EffectEntry> effects;
};

// The controller for the device, its active mode the one the device shows.
SdkController DescribeDevice(const DeviceState& state);

// The device's light settings for one of its own effects as the mode asks;
// none for Direct or a mode that is not one of the device's effects.
std::optional<LightSettings> LightOfMode(const SdkMode& mode, int kindIndex, const LightSettings& base);

// "light_effect_slow_wave" -> "Slow wave".
std::string ModeNameOf(const std::string& nameKey);

// A controller's LED i is light record i of its device: the keyboard's keys
// in key list order, the other devices' lights in their own order.

}  // namespace q31::sdk_server
