// The mouse's lighting preview: the thread that steps the current light mode
// into the LED records, and the ripple a key press starts.
#include "devices/mouse/halvorin_mouse_device.h"

#include <QRandomGenerator>

using namespace q31::devices;

void CHalvorinMouseDevice::StartPreviewThread()
{
    CLightTicker::Owner owner = CommonLightOwner();
    owner.paused = [this] { return m_commandLink.EffectPause(); };
    owner.threshold = [this] { return LedStepThreshold(kKindMouse, GetLightSettingsBytes()); };
    owner.step = [this] { StepPreview(); };
    m_lightTicker.Start(std::move(owner));
}

bool CHalvorinMouseDevice::ModeStandsStill(int mode) const
{
    return mode == kMouseModeStatic || mode == kMouseModeOff;
}

void CHalvorinMouseDevice::StepPreview()
{
    const LightSettings light = GetLightSettingsBytes();
    std::lock_guard lock(m_mouseEffectLock);
    // Modes past the mouse's own ten play the custom effect list.
    if (!StepMousePreview(light[kSettingEffect], m_effect, m_mouseEffect, light, m_lightRecords, TickCountMs()))
        StepCustomLightingList();
}

void CHalvorinMouseDevice::StartRipple()
{
    if (GetLightSettingsBytes()[kSettingEffect] != kMouseModeRipple)
        return;
    {
        std::lock_guard lock(m_mouseEffectLock);
        StartMouseRipple(m_mouseEffect, [] { return QRandomGenerator::global()->generate(); });
    }
    WakeLights();
}
