#pragma once
// One frame of the lighting that runs in step on every device: the common
// settings taken from the device that started it, the engine's own phases,
// and the record every light of every following device gets.
#include "lighting/light_tables.h"
#include "lighting/sync_effect_classes.h"
#include "profiles/profile_records.h"

#include <cstdint>

namespace q31::lighting {

struct CommonLightSettings {
    SyncEffectClass effectClass = SyncEffectClass::Off;
    std::uint8_t brightness = 0;  // level 0-4
    std::uint8_t speed = 0;       // level 0-4
    std::uint8_t direction = 0;
    std::uint8_t multiColour = 0;
    Rgb colour;
    bool operator==(const CommonLightSettings&) const = default;
};

// Bytes 1 to 7 of a device's light settings, with the class they run as.
CommonLightSettings CommonSettingsOf(SyncEffectClass effectClass, const LightSettings& light);

// Kept across starts: a new start changes the settings, not where the effects stand.
struct SyncEffectState {
    std::uint8_t breathingPhase = 0;   // 0-127
    std::uint8_t breathingColour = 0;  // spectrum index, 0-191
    std::uint8_t spectrumIndex = 0;    // 0-191
    std::uint8_t blinkColour = 0;      // spectrum index, 0-191
    bool blinkOn = false;
    std::uint32_t lastBlinkToggle = 0;  // clock in milliseconds
};

// The next frame as one light record: red in bits 0-7, green 8-15, blue
// 16-23, brightness 24-31. now: the clock in milliseconds.
std::uint32_t StepSyncEffect(const CommonLightSettings& settings, SyncEffectState& state, std::uint32_t now);

// Counts the clock's ticks and says when the common speed asks for a step.
class CSyncTicker {
public:
    // One tick of the system clock the speed levels count in.
    static constexpr std::uint32_t kTickMs = 16;

    // A tick is counted when the clock moved by more than 1 ms since the last
    // one noted; true when the ticks reach the speed level's count, which
    // starts counting again.
    bool Advance(std::uint32_t now, std::uint8_t speed);

private:
    std::uint32_t m_lastNoted = 0;
    int m_ticks = 0;
};

}  // namespace q31::lighting
