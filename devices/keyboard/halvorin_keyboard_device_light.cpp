// The keyboard's lighting preview: the light thread that steps the current
// light mode into the light records (one per logical key), the keys' colours
// on the page, and the frames the keyboard takes from the program in its two
// host-driven modes.
#include "controls/device_key_button_ui.h"
#include "devices/custom_effect_modes.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "devices/keyboard/keyboard_settings_record.h"

#include <algorithm>

using namespace q31::devices;

namespace {

constexpr int kKeyboardModeStatic = 6;

}  // namespace

void CHalvorinKeyboardDevice::StartLightThread()
{
    CLightTicker::Owner owner = CommonLightOwner();
    owner.paused = [this] { return m_commandLink.IsBusy() || m_commandLink.EffectPause(); };
    owner.threshold = [this] {
        const LightSettings light = GetLightSettingsBytes();
        return KeyboardStepThreshold(light[kSettingEffect], light[kSettingSpeed]);
    };
    owner.step = [this] { StepMode(); };
    owner.afterPass = [this] { StepPerLightList(); };
    m_lightTicker.Start(std::move(owner));
}

bool CHalvorinKeyboardDevice::ModeStandsStill(int mode) const
{
    return mode == kKeyboardModeStatic || mode == kKeyboardModeOff;
}

bool CHalvorinKeyboardDevice::LightsStandStill()
{
    // The keyboard runs its own effects: unless it streams, the program's
    // frames are only for a page someone looks at.
    const int mode = GetLightSettingsBytes()[kSettingEffect];
    if (!IsPageWatched() && !IsStreamedKeyboardMode(mode))
        return true;
    return CHalvorinUSBDevice::LightsStandStill();
}

bool CHalvorinKeyboardDevice::SendsLiveFrames() const
{
    return IsLiveLightingEnabled() && IsStreamedKeyboardMode(GetLightSettingsBytes()[kSettingEffect]) &&
           !m_commandLink.IsReceiverMode();
}

void CHalvorinKeyboardDevice::StepMode()
{
    const LightSettings light = GetLightSettingsBytes();
    if (IsCustomMode(kKindKeyboard, light[kSettingEffect])) {
        StepCustomLightingList();
        return;
    }
    m_keyboardEffects.Step(light, m_lightRecords, TickCountMs());
}

void CHalvorinKeyboardDevice::OnAudioBands(const int* values, int count)
{
    const int mode = GetLightSettingsBytes()[kSettingEffect];
    m_keyboardEffects.OnAudioBands(values, count, IsRippleAudio(mode, m_keyboardEffects.AudioSettings()));
}

void CHalvorinKeyboardDevice::OnAudioLevels(const int* values)
{
    m_keyboardEffects.OnAudioLevels(values);
}

void CHalvorinKeyboardDevice::SetLightSettings(DWORD word0, DWORD word1, DWORD word2, DWORD word3)
{
    const int before = GetLightSettingsBytes()[kSettingEffect];
    CHalvorinUSBDevice::SetLightSettings(word0, word1, word2, word3);
    const LightSettings light = GetLightSettingsBytes();
    m_profile.WriteLightInfo(light);
    if (light[kSettingEffect] == before)
        return;
    m_keyboardEffects.StartMode(light[kSettingEffect]);
    if (light[kSettingEffect] == kCustomColourMode)
        ShowCustomColours(light);
    emit LightEffectChanged();
}

void CHalvorinKeyboardDevice::SetLightInfo(DWORD word0, DWORD word1, DWORD word2)
{
    CHalvorinUSBDevice::SetLightInfo(word0, word1, word2);
    const AudioLightSettings audio = UnpackAudioLightWords({word0, word1, word2});
    m_keyboardEffects.SetAudioSettings(audio);
    m_profile.WriteAudioLightInfo(audio);
}

KeyboardCustomColours CHalvorinKeyboardDevice::CustomGroupColours(const LightSettings& light)
{
    const int group = light[kKeyboardCustomGroup];
    return {group, m_profile.ReadCustomLightColors(group, kKeyboardKeys)};
}

void CHalvorinKeyboardDevice::ShowCustomColoursInPreview(const std::vector<CustomColour>& colours)
{
    const std::size_t keys = std::min(colours.size(), m_lightRecords.Size());
    for (std::size_t key = 0; key < keys; ++key) {
        const CustomColour& c = colours[key];
        m_lightRecords.Store(key, PackLightRecord({c.red, c.green, c.blue, c.alpha}));
    }
    WakeLights();
}

void CHalvorinKeyboardDevice::ShowCustomColours(const LightSettings& light)
{
    KeyboardCustomColours custom = CustomGroupColours(light);
    ShowCustomColoursInPreview(custom.colours);
    WriteWithLayout("custom colours", [custom = std::move(custom)](CDeviceLink& link, KeyboardLayoutRead& layout) {
        return WriteKeyboardCustomColours(link, layout, custom);
    });
}

void CHalvorinKeyboardDevice::SendCustomGroup()
{
    const LightSettings light = GetLightSettingsBytes();
    std::optional<KeyboardCustomColours> custom;
    if (light[kSettingEffect] == kCustomColourMode) {
        custom = CustomGroupColours(light);
        ShowCustomColoursInPreview(custom->colours);
    }
    WriteWithLayout("custom group", [record = SettingsToWrite(0), custom = std::move(custom)](
                                        CDeviceLink& link, KeyboardLayoutRead& layout) {
        return WriteKeyboardCustomGroup(link, layout, record, custom);
    });
}

void CHalvorinKeyboardDevice::PaintCustomKey(int key)
{
    const LightSettings light = GetLightSettingsBytes();
    if (light[kSettingEffect] != kCustomColourMode || key < 0 || key >= kKeyboardKeys)
        return;
    KeyboardCustomColours custom = CustomGroupColours(light);
    custom.colours[std::size_t(key)] = {light[kSettingRed], light[kSettingGreen], light[kSettingBlue], 0xFF};
    m_profile.WriteCustomLightColors(custom.group, custom.colours);
    SaveProfile();
    ShowCustomColoursInPreview(custom.colours);
    // Through the receiver nothing is tried, and the status line stays as it is.
    if (m_commandLink.IsReceiverMode())
        return;
    // Each page holds every key painted so far: a newer one replaces one still waiting.
    WriteWithLayout("painted key", [custom = std::move(custom)](CDeviceLink& link, KeyboardLayoutRead& layout) {
        return WritePaintedKey(link, layout, custom);
    });
}

void CHalvorinKeyboardDevice::PaintLightButtons()
{
    if (!IsLiveLightingEnabled())
        return;
    const int keys = std::min<int>(kKeyboardKeys, int(m_lightRecords.Size()));
    for (int key = 0; key < keys; ++key) {
        CDeviceKeyButtonUI* button = GetKeyButton(key);
        // A key without a light on this keyboard stays dark.
        if (Layout().lightOfKey[key] >= kMaxKeyPositions || !button || !button->isVisible())
            continue;
        const DWORD record = m_lightRecords.Load(key);
        button->SetLightOverlay(OverlayColour(record), UnpackLightRecord(record).a, true);
    }
}

void CHalvorinKeyboardDevice::SendLiveFrame()
{
    // In its other modes the keyboard runs its lights itself and takes no frames.
    const bool streamed = SendsLiveFrames();
    // Back in a streamed mode the keyboard holds no frame of ours.
    if (!m_streaming.exchange(streamed) && streamed)
        ForgetLiveFrame();
    if (!streamed)
        return;
    std::shared_ptr<const KeyboardLayout> layout;
    {
        std::lock_guard lock(m_streamLayoutLock);
        layout = m_streamLayout;
    }
    // A frame laid out on a layout never read would put every light out.
    if (layout)
        OfferLiveFrame(KeyboardLiveFrame(*layout, m_lightRecords), kKeyboardStreamLength);
}
