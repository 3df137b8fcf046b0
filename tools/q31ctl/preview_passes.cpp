/*
 * Runs a device kind's light preview without a device. PreviewStepThreshold sets how many passes
 * each mode step waits, and PreviewLightCount sets how many light records there are.
 * CPreviewPasses owns every state the step routines share. Each Pass counts a tick and, once the
 * count reaches the threshold, steps the current mode: the custom effect when the mode is a custom
 * one, otherwise the kind's own routine. After that it steps the per-light effects into the same
 * records, which the caller reads through Records().
 */
#include "tools/q31ctl/preview_passes.h"

#include "devices/custom_effect_modes.h"
#include "devices/headset/headset_effect_steps.h"
#include "devices/keyboard/keyboard_layout.h"
#include "devices/keyboard/keyboard_light_modes.h"
#include "devices/mousepad/pad_effect_steps.h"
#include "hid/hid_catalogue.h"

#include <algorithm>

namespace q31::devices {

int PreviewStepThreshold(int kindIndex, const LightSettings& settings)
{
    // The keyboard is paced only by its effect and speed; every other kind passes its whole
    // settings to LedStepThreshold.
    if (kindIndex == kKindKeyboard)
        return KeyboardStepThreshold(settings[kSettingEffect], settings[kSettingSpeed]);
    return LedStepThreshold(kindIndex, settings);
}

int PreviewLightCount(int kindIndex)
{
    if (kindIndex == kKindKeyboard)
        return kEffectLights;
    // Both tables are read at the same row index, so kDevicePageTable must stay in step with
    // kDeviceOptionTable. A kind that is found in neither table gets 0 lights.
    for (std::size_t row = 0; row < kDeviceOptionTable.size(); ++row) {
        if (kDeviceOptionTable[row].kindIndex == kindIndex)
            return kDevicePageTable[row].lightCount;
    }
    return 0;
}

CPreviewPasses::CPreviewPasses(int kindIndex, const LightSettings& settings, std::vector<CustomEffectStep> custom,
                               std::vector<LightSettings> perLight)
    : m_kindIndex(kindIndex), m_settings(settings), m_custom(std::move(custom))
{
    const int lights = PreviewLightCount(kindIndex);
    // The records are sized before any step routine writes into them.
    m_records.Resize(std::size_t(lights));
    m_customLength = int(m_custom.size());
    if (kindIndex == kKindKeyboard) {
        // The mode is new to the preview, as on a change of mode.
        m_keyboard = std::make_unique<CKeyboardEffects>();
        m_keyboard->StartMode(settings[kSettingEffect]);
    }
    if (PlaysPerLightEffects(kindIndex)) {
        m_perLight = std::move(perLight);
        // The list is padded with default settings or cut short so there is one entry per light.
        // For example, 2 entries for 5 lights gain 3 defaults.
        m_perLight.resize(std::size_t(lights), LightSettings{});
        ResetPerLightEffects(m_perLightStates, m_perLight);
    }
    RestartWaves(m_keyLights);
}

void CPreviewPasses::Pass(DWORD now)
{
    // std::max keeps a threshold of 0 or less stepping on every pass. With a threshold of 3, the
    // pre-increment makes the mode step on passes 3, 6, 9 and so on.
    if (++m_ticks >= std::max(PreviewStepThreshold(m_kindIndex, m_settings), 1)) {
        m_ticks = 0;
        StepMode(now);
    }
    // The per-light effects run on every pass, whether or not the mode stepped.
    StepPerLightEffects(m_perLightStates, m_perLight, m_records, now);
}

void CPreviewPasses::StepMode(DWORD now)
{
    // The custom check comes before the switch on kind, so a custom mode on any kind, the keyboard
    // included, plays m_custom instead of the kind's routine.
    if (IsCustomMode(m_kindIndex, m_settings[kSettingEffect])) {
        StepCustomLighting(m_customPlayer, {m_customLock, m_custom, m_customPosition, m_customLength}, m_records, now);
        return;
    }
    switch (m_kindIndex) {
    case kKindKeyboard:
        m_keyboard->Step(m_settings, m_records, now);
        break;
    case kKindMouse:
        StepMousePreview(m_settings[kSettingEffect], m_effect, m_mouseEffect, m_settings, m_records, now);
        break;
    case kKindHeadset:
        StepHeadsetPreview(m_settings[kSettingEffect], m_effect, m_padWave, m_keyLights, m_settings, m_records, now);
        break;
    // The default branch serves the mouse pad and any kind not named above.
    default:
        StepPadPreview(m_settings[kSettingEffect], m_effect, m_padWave, m_keyLights, m_settings, m_records, now);
        break;
    }
}

}  // namespace q31::devices
