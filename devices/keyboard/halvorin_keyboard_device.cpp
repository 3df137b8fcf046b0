/*
 * Keeps the keyboard page, its profile document and the keyboard in step. Activation reads the key
 * layout, loads the profile, reads the settings and starts the light thread. The profile methods
 * copy the document's key list, lighting and system settings into members. Writes go as jobs
 * through WriteWithLayout, which hands each job the last layout read and passes any fresh read
 * back to TakeLayout. TakeLayout keeps the layout for the page and, under a lock, as the shared
 * copy that streamed frames are laid out on.
 */
#include "devices/keyboard/halvorin_keyboard_device.h"

#include "controls/device_key_button_ui.h"
#include "devices/keyboard/keyboard_key_table.h"
#include "devices/keyboard/keyboard_layout_read.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "macros/macro_download.h"
#include "macros/macro_files.h"
#include "macros/macro_rebinding.h"
#include "platform/debug_log.h"

using namespace q31::devices;

CHalvorinKeyboardDevice::CHalvorinKeyboardDevice(QWidget* parent)
    : CHalvorinUSBDevice(parent)
{
}

CHalvorinKeyboardDevice::~CHalvorinKeyboardDevice()
{
    // The light thread's callbacks capture this, so the threads are stopped before the members go
    // away.
    StopDeviceThreads();
}

void CHalvorinKeyboardDevice::OnActivated()
{
    // Until this read succeeds, m_streamLayout stays null and SendLiveFrame sends no frame.
    ReadDeviceLayout();
    ReloadProfile();
    ReadSettings();
    StartLightThread();
}

void CHalvorinKeyboardDevice::SyncFromDevice()
{
    // A layout already read is kept; the settings are read on every sync.
    if (!LayoutKnown())
        ReadDeviceLayout();
    ReadSettings();
}

void CHalvorinKeyboardDevice::ReadDeviceLayout()
{
    // The first lambda gives nullopt when the command link is closed. The second takes the result
    // only when there is one.
    ReadForPage<std::optional<KeyboardLayoutRead>>(
        [this](const CStopEvent&) -> std::optional<KeyboardLayoutRead> {
            if (!m_commandLink.IsOpen())
                return std::nullopt;
            return ReadKeyboardLayout(m_commandLink);
        },
        [this](std::optional<KeyboardLayoutRead> read) {
            if (read)
                TakeLayout(*read);
        },
        "layout");
}

void CHalvorinKeyboardDevice::TakeLayout(const KeyboardLayoutRead& read)
{
    if (!read.Known()) {
        // What was known stays; the next write that needs the layout reads it again.
        OutputDebugText(QStringLiteral("keyboard: the key layout could not be read (%1)").arg(read.result));
        ShowMissingRead(DeviceRead::KeyLayout);
        return;
    }
    m_layoutRead = read;
    {
        // SendLiveFrame copies the pointer under this lock, so the layout is replaced by a new
        // immutable copy, not changed in place. A frame being built keeps the old copy alive
        // through its shared_ptr.
        std::lock_guard lock(m_streamLayoutLock);
        m_streamLayout = std::make_shared<const KeyboardLayout>(read.layout);
    }
    WakeLights();
}

int CHalvorinKeyboardDevice::ReloadProfile()
{
    SetKindIndex(0);
    LoadSelectedProfile(m_profile);
    TakeProfile();
    return 1;
}

void CHalvorinKeyboardDevice::ResetFromProfile()
{
    // The shipped default's settings replace those of the profile in use.
    m_profile.LoadDeviceSection(m_profile.GetDefaultDocumentPath());
    // Only the device section comes from the default document. TakeProfile then reloads keys,
    // lighting and system settings from it before the result is saved and shown.
    TakeProfile();
    SaveProfile();
    RefreshPage();
}

void CHalvorinKeyboardDevice::TakeProfile()
{
    m_keys = m_profile.ReadKeyList();
    ApplyProfile();
    m_systemWords = m_profile.ReadKeyboardSystem();
}

int CHalvorinKeyboardDevice::ApplyProfile()
{
    const LightSettings light = m_profile.ReadLightInfo();
    TakeLightSettings(light);
    // The music effect's colours are the profile's, also after a reset or the defaults.
    const AudioLightWords audio = PackAudioLightWords(m_profile.ReadAudioLightInfo());
    SetLightInfo(audio[0], audio[1], audio[2]);
    LoadProfileLighting(m_profile, kKindKeyboard);
    // Also when the mode stays: another profile's group has other colours.
    if (light[kSettingEffect] == kCustomColourMode)
        ShowCustomColoursInPreview(CustomGroupColours(light).colours);
    return 1;
}

void CHalvorinKeyboardDevice::SaveProfile()
{
    SaveProfileDocument(m_profile);
}

void CHalvorinKeyboardDevice::SelectCustomGroup(int group)
{
    // The group is kept in one byte of the light settings, so values outside 0-255 are ignored.
    if (group < 0 || group > 0xFF)
        return;
    m_profile.WriteCustomLightGroup(group);
    LightSettings light = GetLightSettingsBytes();
    light[kKeyboardCustomGroup] = std::uint8_t(group);
    TakeLightSettings(light);
    SaveProfile();
    // SendCustomGroup reads the group back from the light settings, so TakeLightSettings must run
    // before it.
    SendCustomGroup();
}

void CHalvorinKeyboardDevice::FillCustomGroup(bool lit)
{
    const LightSettings light = GetLightSettingsBytes();
    // A lit key takes the light settings' red, green and blue with alpha 0xFF; a dark key takes a
    // default CustomColour.
    const CustomColour colour =
        lit ? CustomColour{light[kSettingRed], light[kSettingGreen], light[kSettingBlue], 0xFF} : CustomColour{};
    // All kKeyboardKeys entries of the group named in the light settings are overwritten.
    m_profile.WriteCustomLightColors(light[kKeyboardCustomGroup], std::vector<CustomColour>(kKeyboardKeys, colour));
    SaveProfile();
    SendCustomGroup();
}

int CHalvorinKeyboardDevice::SelectFunctionPanel(int type)
{
    const int shown = CHalvorinUSBDevice::SelectFunctionPanel(type);
    // This is checked after the base call, so the FN button follows whichever panel that call
    // showed.
    if (CDeviceKeyButtonUI* fn = GetKeyButton(kFnKey))
        fn->setEnabled(!IsKeyTabShown());
    return shown;
}

void CHalvorinKeyboardDevice::LoadNameLists()
{
    m_macroNames = MacroNames();
    if (CKeySetControlUI* editor = KeyEditor())
        editor->SetMacroNames(m_macroNames);
    m_modeCodes = LightModeCodes(kKindKeyboard);
}

void CHalvorinKeyboardDevice::SetKeyList(const std::vector<KeyListEntry>& keys)
{
    m_keys = keys;
    m_profile.WriteKeyAssignments(m_keys);
}

void CHalvorinKeyboardDevice::DropDanglingMacroKeys()
{
    LoadNameLists();
    std::vector<KeyListEntry> keys = m_keys;
    // The copy is stored and the captions redrawn only when the call reports a change.
    if (!q31::macros::DropDanglingMacroBindings(keys, int(m_macroNames.size())))
        return;
    SetKeyList(keys);
    ShowKeyCaptions();
}

std::vector<int> CHalvorinKeyboardDevice::CollectKeyMacros()
{
    // The whole key table is built from the last layout read only to return its macro slots.
    return BuildKeyboardKeyTable(m_layoutRead.keyMap, m_layoutRead.layout, m_keys, MacroCount()).macroSlots;
}

int CHalvorinKeyboardDevice::WriteKeyTable(int bank, const std::vector<KeyListEntry>& keys)
{
    // The keys and the macro count are captured when the job is queued. The 1 returned does not
    // report the write's outcome.
    WriteWithLayout("key table", [bank, keys, macroCount = MacroCount()](CDeviceLink& link, KeyboardLayoutRead& layout) {
        return WriteKeyboardKeyTableOf(link, layout, keys, macroCount, bank);
    });
    return 1;
}

void CHalvorinKeyboardDevice::WriteKeyAssignments()
{
    // The key list and the user data folder are copied now, so later edits do not change a queued
    // job.
    WriteWithLayout("keys", [keys = m_keys, folder = UserDataFolder()](CDeviceLink& link, KeyboardLayoutRead& layout) {
        return WriteKeyboardKeys(link, layout, keys, q31::macros::MacroFolder(folder));
    });
}

int CHalvorinKeyboardDevice::WriteKeyTableCurrent(int bank)
{
    return WriteKeyTable(bank, m_keys);
}

void CHalvorinKeyboardDevice::ApplyProfileToDevice()
{
    // The profile image is built from m_modeCodes, which LoadNameLists refreshes, so it has to run
    // first.
    LoadNameLists();
    WriteWithLayout("profile", [image = KeyboardProfileImageOf(m_profile, m_modeCodes),
                                folder = UserDataFolder()](CDeviceLink& link, KeyboardLayoutRead& layout) {
        return WriteKeyboardProfile(link, layout, image, q31::macros::MacroFolder(folder));
    });
}
