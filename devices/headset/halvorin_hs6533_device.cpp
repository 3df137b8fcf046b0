#include "devices/headset/halvorin_hs6533_device.h"

#include "devices/device_views.h"
#include "devices/mousepad/held_pad_record.h"
#include "platform/debug_log.h"
#include "platform/ui_message.h"

using namespace q31::devices;

CHalvorinHS6533Device::CHalvorinHS6533Device(QWidget* parent) : CHalvorinUSBDevice(parent)
{
    // The base's sync delay of 500 ms is the headset's.
    RestartWaves(m_waveLights);
}

CHalvorinHS6533Device::~CHalvorinHS6533Device()
{
    // The library may tell of a change right now, on its own thread; the audio itself may be gone already.
    m_soundRelay->Forget();
    StopDeviceThreads();
}

void CHalvorinHS6533Device::OnActivated()
{
    ReloadProfile();
    ReadAudioState();
    RefreshPage();
    StartPreviewThread();
}

int CHalvorinHS6533Device::ReloadProfile()
{
    SetKindIndex(0);
    LoadSelectedProfile(m_profile);
    TakeProfile();
    return 1;
}

void CHalvorinHS6533Device::ResetFromProfile()
{
    SetKindIndex(0);
    LoadSelectedProfile(m_profile);
    // The sound panel takes the defaults too: one left on the old state would write it back with the next change.
    m_profile.LoadDeviceSection(m_profile.GetDefaultDocumentPath());
    TakeProfile();
    SaveProfile();
    RefreshPage();
}

void CHalvorinHS6533Device::TakeProfile()
{
    ApplyProfile();
    m_soundSettings.LoadFromProfile();
}

int CHalvorinHS6533Device::ApplyProfile()
{
    const int previousMode = GetLightSettingsBytes()[kSettingEffect];
    TakeLightSettings(m_profile.ReadLightInfo());
    const LightSettings light = GetLightSettingsBytes();
    if (light[kSettingEffect] != previousMode) {
        // The waves start again from one lit entry.
        std::lock_guard lock(m_headsetEffectLock);
        RestartWaves(m_waveLights);
    }
    PutPadLight(m_deviceState, light);
    LoadProfileLighting(m_profile, kKindHeadset);
    return 1;
}

void CHalvorinHS6533Device::SetLightSettings(DWORD word0, DWORD word1, DWORD word2, DWORD word3)
{
    CHalvorinUSBDevice::SetLightSettings(word0, word1, word2, word3);
    m_profile.WriteLightInfo(GetLightSettingsBytes());
}

void CHalvorinHS6533Device::SetKindIndex(int index)
{
    CHalvorinUSBDevice::SetKindIndex(index);
    m_profile.SetDeviceIndex(0);
}

void CHalvorinHS6533Device::SaveProfile()
{
    SaveProfileDocument(m_profile);
}

void CHalvorinHS6533Device::LoadNameLists()
{
    m_modeCodes = LightModeCodes(kKindHeadset);
}

int CHalvorinHS6533Device::WriteSettings(int page, int, int, int, int)
{
    LoadNameLists();
    WriteHeldPadRecord(*this, m_deviceState, m_ownBytesKnown, m_modeCodes, page);
    return 1;
}

void CHalvorinHS6533Device::SyncFromDevice()
{
    m_commandLink.SetEffectPause(false);
    LoadNameLists();
    ReadForPage<PadRecordFetch>(
        [this](const CStopEvent&) { return ReadPadRecord(m_commandLink); },
        [this](const PadRecordFetch& fetch) { TakeRecord(fetch); }, "settings read");
}

void CHalvorinHS6533Device::TakeRecord(const PadRecordFetch& fetch)
{
    // Half a read is no state: the profile number alone would move the record's address.
    if (fetch.result != q31::kResultSuccess) {
        OutputDebugText(QStringLiteral("headset: the settings could not be read (%1)").arg(fetch.result));
        return;
    }
    m_deviceState = PadStateOfRead(fetch.record, fetch.currentProfile, m_modeCodes);
    m_ownBytesKnown = true;
    if (m_mainWindow)
        PostMessageTo(*m_mainWindow, kDeviceProfileMessage, WPARAM(fetch.currentProfile), 0);
}

void CHalvorinHS6533Device::RefreshPower()
{
    ReadPowerStatus();
}
