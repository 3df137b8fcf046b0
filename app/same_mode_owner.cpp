/*
 * Gives every open device the current device's effect so the devices light up together.
 * OfferSameMode switches the option on or off in each editor, and switching it off lifts each
 * device's effect pause. StartSameMode maps the current effect to a sync class, then maps that
 * class to each device's own effect. It copies the shared bytes, pauses the device's effect and
 * stores the result. Only after all devices are set does it begin the engine.
 */
#include "app/same_mode_owner.h"

#include "app/lighting_owner.h"
#include "devices/effect_steps.h"
#include "devices/halvorin_usb_device.h"
#include "lighting/light_control_ui.h"
#include "lighting/sync_effect_classes.h"

#include <algorithm>

namespace q31::app {

using namespace q31::devices;

CSameModeOwner::CSameModeOwner(Devices devices, lighting::CSyncLightingEngine::Clock clock)
    : m_devices(std::move(devices)), m_engine(std::move(clock))
{
}

void CSameModeOwner::AddDevice(CHalvorinUSBDevice& device)
{
    m_engine.AddTarget(device);
}

void CSameModeOwner::OfferSameMode(bool available)
{
    for (CHalvorinUSBDevice* device : m_devices()) {
        if (CLightControlUI* editor = device->LightEditor())
            editor->SetSameModeAvailable(available);
        // Withdrawing the offer lifts the pause that StartSameMode set, so each device runs its
        // own effect again.
        if (!available)
            device->CommandLink().SetEffectPause(false);
    }
}

bool CSameModeOwner::StartSameMode(CHalvorinUSBDevice& current)
{
    const CLightControlUI* currentEditor = current.LightEditor();
    if (!currentEditor)
        return false;
    const LightSettings light = current.GetLightSettingsBytes();
    const auto effectClass = lighting::SyncClassOfEffect(currentEditor->GetDeviceKind(), light[kSettingEffect]);
    // Returning here leaves every device untouched.
    if (!effectClass)
        return false;
    for (CHalvorinUSBDevice* device : m_devices()) {
        CLightControlUI* editor = device->LightEditor();
        // Devices skipped here keep their lighting and are not paused.
        if (!editor || !device->CommandLink().IsOpen())
            continue;
        const auto effect = lighting::EffectOfSyncClass(editor->GetDeviceKind(), *effectClass);
        if (!effect)
            continue;
        device->CommandLink().SetEffectPause(true);
        // The common bytes; the bytes past the colour belong to each device.
        LightSettings mapped = device->GetLightSettingsBytes();
        // The copy runs from brightness through blue, inclusive, hence the +1 past kSettingBlue.
        std::copy(light.begin() + kSettingBrightness, light.begin() + kSettingBlue + 1,
                  mapped.begin() + kSettingBrightness);
        mapped[kSettingEffect] = std::uint8_t(*effect);
        // The editor receives the same mapped bytes that StoreAndSendLight stores, packed into
        // four words.
        const LightWords words = PackLightWords(mapped);
        editor->ShowLightSettings(words[0], words[1], words[2], words[3]);
        StoreAndSendLight(*device, mapped);
    }
    // After the flags: the engine, waiting for a start, looks at them when it wakes.
    m_engine.Begin(lighting::CommonSettingsOf(*effectClass, light));
    return true;
}

}  // namespace q31::app
