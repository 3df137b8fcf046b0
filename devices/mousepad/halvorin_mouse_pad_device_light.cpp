// The pad's lighting preview: the thread that steps the current light mode
// into the LED records, then the per-light effects over them.
#include "devices/mousepad/halvorin_mouse_pad_device.h"

using namespace q31::devices;

void CHalvorinMousePadDevice::StartPreviewThread()
{
    CLightTicker::Owner owner = CommonLightOwner();
    owner.paused = [this] { return m_commandLink.EffectPause(); };
    owner.threshold = [this] { return LedStepThreshold(kKindMousePad, GetLightSettingsBytes()); };
    owner.step = [this] { StepPreview(); };
    owner.afterPass = [this] { StepPerLightList(); };
    m_lightTicker.Start(std::move(owner));
}

bool CHalvorinMousePadDevice::ModeStandsStill(int mode) const
{
    return mode == kPadModeStatic || mode == kPadModeOff;
}

void CHalvorinMousePadDevice::StepPreview()
{
    const LightSettings light = GetLightSettingsBytes();
    // The modes the pad does not step itself (5, 9 and on) play the custom effect list.
    if (!StepPadPreview(light[kSettingEffect], m_effect, m_wave, m_keyLights, light, m_lightRecords, TickCountMs()))
        StepCustomLightingList();
}
