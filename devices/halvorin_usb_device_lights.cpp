// The way the light records leave the light thread: as the device's live
// frame and, while someone looks at the page, as a paint on the UI thread.
// Lights that stand still rest the thread, so an idle program costs nothing.
#include "controls/device_key_button_ui.h"
#include "devices/custom_effect_modes.h"
#include "devices/halvorin_usb_device.h"

#include <QThread>

using namespace q31::devices;

void CHalvorinUSBDevice::PaintLedPreview()
{
    PaintLightButtons();
    SendLiveFrame();
}

void CHalvorinUSBDevice::PaintLightButtons()
{
    if (!m_liveLighting)
        return;
    const int count = int(m_lightRecords.Size());
    for (int i = 0; i < count; ++i) {
        CDeviceKeyButtonUI* button = GetLightButton(i);
        if (!button || !button->isVisible())
            continue;
        const DWORD record = m_lightRecords.Load(i);
        button->SetLightOverlay(OverlayColour(record), UnpackLightRecord(record).a, true);
    }
}

bool CHalvorinUSBDevice::SendsLiveFrames() const
{
    // The headset takes its LED colours as output reports, never as the command stream.
    return m_liveLighting && m_type != Headset && !m_commandLink.IsReceiverMode();
}

void CHalvorinUSBDevice::SendLiveFrame()
{
    if (!SendsLiveFrames())
        return;
    LiveFrame frame{};
    const int count = int(m_lightRecords.Size());
    for (int i = 0; i < count; ++i)
        PutFrameLight(frame, i, m_lightRecords.Load(i));
    OfferLiveFrame(frame, FrameLength(count));
}

void CHalvorinUSBDevice::OfferLiveFrame(const LiveFrame& frame, std::size_t length)
{
    if (m_commandLink.IsReceiverMode())
        return;
    OfferFrame(frame, length, [this](const std::uint8_t* data, std::size_t length) {
        return m_commandLink.StreamLights(data, length) == q31::kResultSuccess;
    });
}

void CHalvorinUSBDevice::OfferFrame(const LiveFrame& frame, std::size_t length, FrameSend send)
{
    if (m_liveFrames.Offer(frame, length, TickCountMs()))
        QueueFrameSend(std::move(send));
}

void CHalvorinUSBDevice::QueueFrameSend(FrameSend send)
{
    SendOnDevice([this, send](const CStopEvent&) {
        if (m_liveFrames.SendNewest(send))
            QueueFrameSend(send);
    });
}

void CHalvorinUSBDevice::SendOnDevice(q31::devices::CDeviceWorker::Job send)
{
    // A worker not running yet is started by the page's own thread.
    if (QThread::currentThread() == thread())
        RunOnDevice(std::move(send));
    else if (!m_worker.PostWhileRunning(send))
        PostResult([this, send = std::move(send)] { RunOnDevice(send); });
}

CLightTicker::Owner CHalvorinUSBDevice::CommonLightOwner()
{
    return {
        .linkOpen = [this] { return m_commandLink.IsOpen(); },
        .paused = [] { return false; },
        .threshold = [] { return 1; },
        .step = [] {},
        .publish = [this] { PublishLights(); },
        .rest = [this] { return LightsRest(); },
        .quietBetweenSteps =
            [this] {
                std::lock_guard lock(m_lightLock);
                return !PerLightEffectsMove(m_perLightSettings);
            },
    };
}

void CHalvorinUSBDevice::PublishLights()
{
    const bool moved = m_lightRecords.ChangedSince(m_publishedRecords);
    SendLiveFrame();
    // One call waits for the paint at a time: the paint takes the newest records.
    if (!moved || !m_pageWatched || m_paintQueued.exchange(true))
        return;
    PostResult([this] { emit LightsMoved(); });
}

bool CHalvorinUSBDevice::LightsStandStill()
{
    const int mode = GetLightSettingsBytes()[kSettingEffect];
    if (!ModeStandsStill(mode) || IsCustomMode(m_kindIndex, mode))
        return false;
    std::lock_guard lock(m_lightLock);
    return !PerLightEffectsMove(m_perLightSettings);
}

std::optional<std::chrono::milliseconds> CHalvorinUSBDevice::LightsRest()
{
    if (!LightsStandStill())
        return std::nullopt;
    // Until the device holds the still frame (it is on its way, or was refused),
    // it is offered again once a refusal's rest is over.
    if (SendsLiveFrames() && !m_liveFrames.Settled())
        return std::chrono::milliseconds(CStreamPacing::kRestAfterFailureMs);
    return CLightTicker::kUntilNudged;
}

void CHalvorinUSBDevice::SetPreviewRefresh(int refresh)
{
    m_previewRefresh = refresh;
    UpdatePageWatched();
}

void CHalvorinUSBDevice::showEvent(QShowEvent* event)
{
    CHorizontalLayoutUI::showEvent(event);
    m_pageShown = true;
    UpdatePageWatched();
}

void CHalvorinUSBDevice::hideEvent(QHideEvent* event)
{
    CHorizontalLayoutUI::hideEvent(event);
    m_pageShown = false;
    UpdatePageWatched();
}

void CHalvorinUSBDevice::UpdatePageWatched()
{
    const bool watched = m_pageShown && m_previewRefresh;
    if (m_pageWatched.exchange(watched) == watched || !watched)
        return;
    // What moved while nobody looked is painted at once; a device whose
    // lights rested unseen computes them again.
    m_paintQueued = true;
    emit LightsMoved();
    WakeLights();
}
