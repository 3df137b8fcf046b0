// The headset's lighting preview: the thread that steps the light mode into
// the LED records, and the LED colours sent as output reports.
#include "devices/headset/halvorin_hs6533_device.h"
#include "devices/headset/headset_led_reports.h"

using namespace q31::devices;

void CHalvorinHS6533Device::StartPreviewThread()
{
    CLightTicker::Owner owner = CommonLightOwner();
    owner.paused = [this] { return m_commandLink.EffectPause(); };
    owner.threshold = [this] { return LedStepThreshold(kKindHeadset, GetLightSettingsBytes()); };
    owner.step = [this] { StepPreview(); };
    owner.afterPass = [this] { StepPerLightList(); };
    m_lightTicker.Start(std::move(owner));
}

bool CHalvorinHS6533Device::ModeStandsStill(int mode) const
{
    // The headset numbers its shared modes as the pad does.
    return mode == kPadModeStatic || mode == kPadModeOff;
}

bool CHalvorinHS6533Device::SendsLiveFrames() const
{
    return IsLiveLightingEnabled() != 0;
}

void CHalvorinHS6533Device::StepPreview()
{
    const LightSettings light = GetLightSettingsBytes();
    std::lock_guard lock(m_headsetEffectLock);
    if (!StepHeadsetPreview(light[kSettingEffect], m_effect, m_wave, m_waveLights, light, m_lightRecords, TickCountMs()))
        StepCustomLightingList();
}

void CHalvorinHS6533Device::SendLiveFrame()
{
    if (!SendsLiveFrames())
        return;
    // The twelve reports of a frame are one job; a newer frame replaces one still waiting.
    OfferFrame(HeadsetLedFrame(m_lightRecords), FrameLength(int(m_lightRecords.Size())),
               [this](const std::uint8_t* scaled, std::size_t length) {
                   SendLedReports(scaled, length);
                   return true;
               });
}

void CHalvorinHS6533Device::SendLedReports(const std::uint8_t* scaled, std::size_t length)
{
    if (!m_commandLink.IsOpen())
        return;
    // A report the headset refuses is not sent again: the next frame carries fresh values.
    for (const HeadsetLedReport& report : BuildHeadsetLedReports(scaled, length))
        m_commandLink.CableInterface().SetOutputReport(report.data(), DWORD(report.size()));
}
