/*
 * Drives one device entry through its timers. kTimerConnected leads to OnConnected: a direct link
 * activates at once, while a receiver link first asks the device's worker whether it is online,
 * retrying every 3 s while it is not. Activate starts the power poll and, for receiver links, a
 * reachability poll. That poll shows or hides the entry through a message to the main window.
 * Preview painting is throttled by m_previewPainted and the single-shot m_previewLater.
 */
#include "app/device_option_ui.h"

#include "devices/halvorin_usb_device.h"
#include "hid/hid_catalogue.h"
#include "platform/debug_log.h"
#include "platform/ui_message.h"
#include "ui/control_factory.h"
#include "ui/control_text.h"
#include "ui/option_ui.h"

#include <QLabel>

namespace {

struct EntryLook {
    const char* icon;  // under "common/device_ico/", without "_normal.svg" / "_selected.svg"
    const char* toolTip;
};

// By type and, for the mouse pad, variant; nullopt keeps the current look.
std::optional<EntryLook> LookOf(int type, int variant)
{
    switch (type) {
    case Keyboard:
        return EntryLook{"kb_device", "kb_device_name_text"};
    case Mouse:
        return EntryLook{"ms_device", "ms_device_name_text"};
    case MousePad:
        if (variant == 0)
            return EntryLook{"hard_mp_device", "hard_mp_device_name_text"};
        if (variant == 1)
            return EntryLook{"soft_mp_device", "soft_mp_device_name_text"};
        // A mouse pad of any other variant gets no look, so SetDeviceType leaves its images as
        // they were.
        return std::nullopt;
    case 4:
    case Headset:
        return EntryLook{"hd_device", "hd_device_name_text"};
    case 5:
        return EntryLook{"hub_device", "hub_device_name_text"};
    default:
        // Every other type, including negatives, gets the unknown-device look.
        return EntryLook{"unknow_device", "unknow_device_name_text"};
    }
}

QString ImageString(const QString& file)
{
    return QStringLiteral("file='%1'").arg(file);
}

// The effects step at most once per tick, but lights that glide need no more
// than about 25 pictures a second, and painting all the keys is what costs.
constexpr qint64 kPanelPaintMs = 40;
constexpr UINT kRetryConnectedMs = 3000;
// The first power read comes 50 ms after activation, and then one every kPowerMs (5 s).
constexpr UINT kFirstPowerMs = 50;
constexpr UINT kPowerMs = 5000;
// The first reachability check comes 2 s after activation, and then one every 3 s after each
// answer.
constexpr UINT kFirstReachabilityMs = 2000;
constexpr UINT kReachabilityMs = 3000;

}  // namespace

bool CDeviceOptionUI::DoTimer(UINT timerId)
{
    // With no device every timer is claimed as handled but does nothing; only a device-less entry
    // swallows unknown ids.
    if (!m_device)
        return true;
    switch (timerId) {
    case kTimerConnected:
        // Each of these timers is killed before it acts, so it fires once per StartTimer.
        StopTimer(timerId);
        OnConnected();
        break;
    case kTimerSync:
        StopTimer(timerId);
        m_device->SyncFromDevice();
        break;
    case kTimerDeferred1003:
        StopTimer(timerId);
        m_device->DeferredAction1003();
        break;
    case kTimerDeferred1004:
        StopTimer(timerId);
        m_device->DeferredAction1004();
        break;
    case kTimerPower:
        // Hidden in the tray nothing shows the power state: ResumePower starts it again.
        if (m_device->GetPowerDisplay() && m_device->CommandLink().IsOpen() && !m_device->GetStatusPollingOff()) {
            m_device->RefreshPower();
            // Rearming replaces the 50 ms first interval with kPowerMs.
            StartTimer(kTimerPower, kPowerMs);
        } else {
            StopTimer(timerId);
        }
        break;
    case kTimerReachability:
        StopTimer(timerId);
        OnReachability();
        break;
    default:
        return false;
    }
    return true;
}

void CDeviceOptionUI::OnConnected()
{
    if (!m_device->CommandLink().IsOpen())
        return;
    // A direct link needs no online check and activates immediately.
    if (!ReachedThroughReceiver()) {
        Activate();
        return;
    }
    AskWhetherOnline([this](bool online) {
        if (!online) {
            // The hide message is sent only on a change of state; the connect step is then retried
            // after kRetryConnectedMs.
            if (m_visible)
                AskToShow(false);
            StartTimer(kTimerConnected, kRetryConnectedMs);
            return;
        }
        AskToShow(true);
        Activate();
    });
}

void CDeviceOptionUI::Activate()
{
    m_device->OnActivated();
    m_device->WakeLights();
    PaintPreview();
    if (m_device->GetPowerDisplay())
        StartTimer(kTimerPower, kFirstPowerMs);
    if (ReachedThroughReceiver())
        StartTimer(kTimerReachability, kFirstReachabilityMs);
}

void CDeviceOptionUI::ResumePower()
{
    if (m_device && m_device->GetPowerDisplay() && m_device->CommandLink().IsOpen())
        StartTimer(kTimerPower, kFirstPowerMs);
}

void CDeviceOptionUI::AskWhetherOnline(std::function<void(bool)> then)
{
    // Through a receiver the answer may take seconds: it is asked on the device's
    // worker, and the entry goes on when it comes, if its link is still open.
    CHalvorinUSBDevice* device = m_device;
    // The device is captured raw; the reply is acted on only if this entry still exists, still
    // holds that device, and its link is still open.
    device->AskDevice<bool>([device](const CStopEvent&) { return device->IsOnline(); },
                            [self = QPointer<CDeviceOptionUI>(this), device, then = std::move(then)](bool online) {
        if (self && self->m_device == device && device->CommandLink().IsOpen())
            then(online);
    });
}

void CDeviceOptionUI::SetDevice(CHalvorinUSBDevice* device)
{
    // Only the old device's LightsMoved connection is removed, so switching devices never paints
    // for the previous one.
    if (m_device)
        disconnect(m_device, &CHalvorinUSBDevice::LightsMoved, this, nullptr);
    m_device = device;
    m_previewLater.setSingleShot(true);
    // UniqueConnection keeps repeated SetDevice calls from stacking PaintPreview connections on
    // the timer.
    connect(&m_previewLater, &QTimer::timeout, this, &CDeviceOptionUI::PaintPreview, Qt::UniqueConnection);
    if (m_device)
        connect(m_device, &CHalvorinUSBDevice::LightsMoved, this, &CDeviceOptionUI::OnLightsMoved);
}

void CDeviceOptionUI::OnLightsMoved()
{
    if (m_previewLater.isActive())
        return;
    // A preview never painted counts as long enough ago. For example, a paint 15 ms ago arms the
    // timer for 25 ms, and further moves are dropped until it fires.
    const qint64 since = m_previewPainted.isValid() ? m_previewPainted.elapsed() : kPanelPaintMs;
    if (since >= kPanelPaintMs)
        PaintPreview();
    else
        m_previewLater.start(int(kPanelPaintMs - since));
}

void CDeviceOptionUI::PaintPreview()
{
    if (!m_device)
        return;
    // LightsTaken runs before the link check, so it happens even when nothing gets painted.
    m_device->LightsTaken();
    if (!m_device->CommandLink().IsOpen())
        return;
    m_device->PaintLightButtons();
    m_previewPainted.start();
    // The panel is repainted only when it is visible, the device asks for preview refresh, and
    // this entry is selected.
    if (m_selectPanel && m_selectPanel->isVisible() && m_device->GetPreviewRefresh() && IsSelected())
        m_selectPanel->update();
}

void CDeviceOptionUI::OnReachability()
{
    if (!ReachedThroughReceiver() || !m_device->CommandLink().IsOpen())
        return;
    AskWhetherOnline([this](bool online) {
        // Show and hide messages go out only when the answer differs from m_visible. The timer is
        // rearmed only from this reply, so a reply dropped by AskWhetherOnline's guard ends the
        // polling.
        if (online && !m_visible) {
            AskToShow(true);
            if (m_device->GetPowerDisplay())
                m_device->RefreshPower();
            OutputDebugText(QStringLiteral("2.4gcesvdfherhue  12312423 123342341"));
        } else if (!online && m_visible) {
            AskToShow(false);
            OutputDebugText(QStringLiteral("2.4gcesvdfherhue"));
        }
        StartTimer(kTimerReachability, kReachabilityMs);
    });
}

void CDeviceOptionUI::AskToShow(bool show)
{
    if (m_mainWindow)
        SendMessageTo(*m_mainWindow, kShowEntryMessage, WPARAM(m_device->GetSelectorIndex()), show ? 1 : 0);
}

bool CDeviceOptionUI::ReachedThroughReceiver() const
{
    // False with no device, so callers may use it before SetDevice.
    return m_device && m_device->CommandLink().IsReceiverMode();
}

void CDeviceOptionUI::SetDeviceType(int type, int variant)
{
    m_type = type;
    m_variant = variant;
    const auto look = LookOf(type, variant);
    // Type and variant are stored even when the look stays unchanged.
    if (!look)
        return;
    const QString icon = QStringLiteral("common/device_ico/") + QString::fromLatin1(look->icon);
    m_normalImage = icon + QStringLiteral("_normal.svg");
    m_selectedImage = icon + QStringLiteral("_selected.svg");
    m_toolTipId = QString::fromLatin1(look->toolTip);
    ResetSelectImages();
    if (COptionUI* option = SelectOption())
        q31::ui::SetTextId(option, m_toolTipId, "toolTip");
    if (auto* label = findChild<QLabel*>(QStringLiteral("device_select_name")))
        q31::ui::SetTextId(label, m_toolTipId);
}

void CDeviceOptionUI::ResetSelectImages()
{
    COptionUI* option = SelectOption();
    // Before SetDeviceType has given images, nothing is set.
    if (!option || m_normalImage.isEmpty())
        return;
    option->SetAttribute(QStringLiteral("normalimage"), ImageString(m_normalImage));
    option->SetAttribute(QStringLiteral("selectedimage"), ImageString(m_selectedImage));
    option->update();
}

void CDeviceOptionUI::SetPage(CTabLayoutUI* tabs, int index)
{
    m_pageTabs = tabs;
    m_pageIndex = index;
}

void CDeviceOptionUI::SetPowerTab(const QString& name, int index)
{
    m_powerTabName = name;
    m_powerTabIndex = index;
}

void CDeviceOptionUI::SetEntryVisible(bool visible)
{
    m_visible = visible;
    // m_visible is kept apart from the widget's own visibility; the reachability and connect steps
    // compare against it.
    setVisible(visible);
}

void CDeviceOptionUI::SelectPage()
{
    if (m_pageTabs)
        m_pageTabs->SelectItem(m_pageIndex);
    if (COptionUI* option = SelectOption())
        option->Selected(true);
}

bool CDeviceOptionUI::IsSelected() const
{
    const COptionUI* option = SelectOption();
    return option && option->IsSelected();
}

COptionUI* CDeviceOptionUI::SelectOption() const
{
    // Looked up by object name on each call; null when the skin has no such child.
    return findChild<COptionUI*>(QStringLiteral("device_select"));
}

COptionUI* CDeviceOptionUI::SynchroOption() const
{
    return findChild<COptionUI*>(QStringLiteral("synchro_device_select"));
}

void CDeviceOptionUI::StartTimer(UINT timerId, UINT elapseMs)
{
    // Without a paint manager for this control, the timer is silently not started or stopped.
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(this))
        manager->SetTimer(this, timerId, elapseMs);
}

void CDeviceOptionUI::StopTimer(UINT timerId)
{
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(this))
        manager->KillTimer(this, timerId);
}

namespace q31::app {

void RegisterDeviceOptionControl(CControlFactory& factory)
{
    // Skins may name it either way.
    factory.RegisterControl<CDeviceOptionUI>(QStringLiteral("DeviceOption"), QStringLiteral("CDeviceOptionUI"));
}

}  // namespace q31::app
