/*
 * Runs the mouse pad page. The profile's light info goes into the lighting editor and into the
 * held pad record through PutPadLight. That record goes to the pad on the device's worker through
 * WriteHeldPadRecord. A successful read from the pad replaces the record in TakeRecord. The held
 * record m_deviceState and the flag m_ownBytesKnown are shared by writes and reads: once a read
 * has succeeded, later writes send the held own bytes without reading the pad first.
 */
#include "devices/mousepad/halvorin_mouse_pad_device.h"

#include "devices/config_bracket.h"
#include "devices/device_views.h"
#include "devices/mousepad/held_pad_record.h"
#include "hid/hid_catalogue.h"
#include "platform/debug_log.h"
#include "platform/ui_message.h"
#include "ui/control_text.h"

#include <QLabel>

using namespace q31::devices;

CHalvorinMousePadDevice::CHalvorinMousePadDevice(QWidget* parent) : CHalvorinUSBDevice(parent)
{
    // The waves start from one lit entry before the preview thread, started later in OnActivated,
    // steps m_keyLights.
    RestartWaves(m_keyLights);
}

CHalvorinMousePadDevice::~CHalvorinMousePadDevice()
{
    // The preview ticker's callbacks capture this, so the threads are stopped before the members
    // they use go.
    StopDeviceThreads();
}

int CHalvorinMousePadDevice::CreatePage()
{
    const int created = CHalvorinUSBDevice::CreatePage();
    SetUpLightEditor(kKindNumber, kKindMousePad);
    ShowDirectionAsPictureOnly();
    return created;
}

void CHalvorinMousePadDevice::ShowDirectionAsPictureOnly()
{
    // Each control is looked up by object name; a page without it is left as it is.
    if (auto* label = findChild<QLabel*>(QStringLiteral("light_direction_label"))) {
        label->setWordWrap(true);
        q31::ui::SetTextId(label, QStringLiteral("pad_light_direction_text"));
        q31::ui::SetTextId(label, QStringLiteral("pad_light_direction_tip"), "toolTip");
    }
    for (const char* option : {"deng_FXL_check", "deng_FXR_check"}) {
        if (auto* control = findChild<QWidget*>(QLatin1String(option)))
            q31::ui::SetTextId(control, QStringLiteral("pad_light_direction_tip"), "toolTip");
    }
}

void CHalvorinMousePadDevice::OnActivated()
{
    // The pad's information is asked for as the pad expects, though nothing of it is used.
    RunOnDevice(
        [this](const CStopEvent&) {
            if (!m_commandLink.IsOpen())
                return;
            std::array<std::uint8_t, CDeviceLink::kDeviceInfoLength> info{};
            InConfigBracket(m_commandLink, [&] { return m_commandLink.ReadDeviceInfo(info); });
        },
        "device info");
    // Profile, page, then preview: the page shows the light settings the profile just set, and the
    // preview thread steps those settings.
    ReloadProfile();
    RefreshPage();
    StartPreviewThread();
}

int CHalvorinMousePadDevice::ReloadProfile()
{
    SetKindIndex(kKindMousePad);
    LoadSelectedProfile(m_profile);
    ApplyProfile();
    return 1;
}

int CHalvorinMousePadDevice::ApplyProfile()
{
    // The mode is compared before and after so the waves restart only when the profile changes the
    // light mode; reloading the same mode keeps the running wave.
    const int modeBefore = GetLightSettingsBytes()[kSettingEffect];
    TakeLightSettings(m_profile.ReadLightInfo());
    const LightSettings light = GetLightSettingsBytes();
    // Only the light bytes of the held record change; the pad's own bytes stay as last read.
    PutPadLight(m_deviceState, light);
    if (light[kSettingEffect] != modeBefore)
        RestartWaves(m_keyLights);
    LoadProfileLighting(m_profile, kKindMousePad);
    return 1;
}

void CHalvorinMousePadDevice::RefreshPage()
{
    LoadNameLists();
    ShowLightEditor();
    emit PageRefreshed();
}

void CHalvorinMousePadDevice::ResetFromProfile()
{
    // The shipped default's settings replace those of the profile in use.
    ReloadProfile();
    // The default's section is loaded over the profile after the reload, and ApplyProfile runs
    // again so the held record and the editor take the default's light info before it is saved.
    m_profile.LoadDeviceSection(m_profile.GetDefaultDocumentPath());
    ApplyProfile();
    SaveProfile();
    RefreshPage();
}

void CHalvorinMousePadDevice::LoadNameLists()
{
    m_modeCodes = LightModeCodes(kKindMousePad);
}

void CHalvorinMousePadDevice::SaveProfile()
{
    SaveProfileDocument(m_profile);
}

void CHalvorinMousePadDevice::SetKindIndex(int index)
{
    CHalvorinUSBDevice::SetKindIndex(index);
    // The profile's device index is held at 0, whatever index is given.
    m_profile.SetDeviceIndex(0);
}

void CHalvorinMousePadDevice::SetLightSettings(DWORD word0, DWORD word1, DWORD word2, DWORD word3)
{
    CHalvorinUSBDevice::SetLightSettings(word0, word1, word2, word3);
    // Each light change goes into the profile's light info at once, so a later ApplyProfile or
    // SaveProfile reads it back.
    m_profile.WriteLightInfo(GetLightSettingsBytes());
}

int CHalvorinMousePadDevice::WriteSettings(int page, int, int, int, int)
{
    if (!m_commandLink.IsOpen())
        return q31::kResultNoReply;
    // The code list is reloaded so the held mode index is turned into the current code when the
    // record is packed.
    LoadNameLists();
    // The state and the flag go by reference because the worker's reply may fill in the own bytes
    // and set the flag; the 1 returned only means the job was queued.
    WriteHeldPadRecord(*this, m_deviceState, m_ownBytesKnown, m_modeCodes, page);
    return 1;
}

void CHalvorinMousePadDevice::ApplyProfileToDevice()
{
    WriteSettings(0, 0, 0, 0, 0);
}

void CHalvorinMousePadDevice::SyncFromDevice()
{
    // The preview ticker's pause is lifted before the read is queued.
    m_commandLink.SetEffectPause(false);
    ReadForPage<PadRecordFetch>(
        [this](const CStopEvent&) {
            // A closed link yields a default fetch, whose kResultNoReply makes TakeRecord keep the
            // held record.
            return m_commandLink.IsOpen() ? ReadPadRecord(m_commandLink) : PadRecordFetch{};
        },
        [this](const PadRecordFetch& fetch) { TakeRecord(fetch); }, "settings read");
}

void CHalvorinMousePadDevice::TakeRecord(const PadRecordFetch& fetch)
{
    // A failed read keeps what the object holds: the next write must not put zeros over the pad's own bytes.
    if (fetch.result != q31::kResultSuccess) {
        OutputDebugText(QStringLiteral("mouse pad: the settings could not be read (%1)").arg(fetch.result));
        return;
    }
    LoadNameLists();
    // The wire mode code becomes an index again and the speed takes its held form; the pad's own
    // bytes come in with the read.
    m_deviceState = PadStateOfRead(fetch.record, fetch.currentProfile, m_modeCodes);
    // From here on, writes send the held own bytes instead of reading the pad first.
    m_ownBytesKnown = true;
    m_deviceProfile = fetch.currentProfile;
    if (m_mainWindow)
        PostMessageTo(*m_mainWindow, kDeviceProfileMessage, WPARAM(m_deviceProfile), 0);
}

void CHalvorinMousePadDevice::RefreshPower()
{
    ReadPowerStatus();
}
