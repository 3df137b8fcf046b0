#include "app/sdk_server_owner.h"

#include "app/lighting_owner.h"
#include "devices/effect_steps.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/keyboard_light_modes.h"
#include "devices/light_mode_codes.h"
#include "devices/light_records.h"
#include "hid/hid_catalogue.h"
#include "lighting/light_control_ui.h"
#include "platform/debug_log.h"
#include "platform/post_to_thread.h"
#include "sdk_server/device_controllers.h"
#include "sdk_server/sdk_server_config.h"
#include "ui/resource_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLayout>

namespace q31::app {
namespace {

using namespace q31::sdk_server;

// Keys of devices: kind index times this, plus the place among the devices of that kind.
constexpr int kKindStride = 256;

const QString kClientLine = QStringLiteral("device_sdk_client_line");
const QString kStatusLine = QStringLiteral("device_status_line");

// The device's kind from its key: its own kind index is the profile's device index once a profile is loaded.
int KindOf(int key)
{
    return key / kKindStride;
}

std::vector<EffectEntry> EffectsOf(const CHalvorinUSBDevice& device, int kind)
{
    std::vector<EffectEntry> effects;
    int index = 0;
    for (const devices::EffectListEntry& entry :
         devices::ReadEffectList(device.DefaultDataFolder() + QStringLiteral("default_light.json"), kind))
        effects.push_back({index++, entry.name.toStdString(), entry.visible});
    return effects;
}

// The keyboard and the mouse take their settings from the device when they
// connect: until that read is back, what they hold is not yet their profile's.
bool ReadsOnConnect(int kind)
{
    return kind == kKindKeyboard || kind == kKindMouse;
}

bool TakesLiveColours(CHalvorinUSBDevice& device, int kind)
{
    return !device.CommandLink().IsReceiverMode() || kind == kKindHeadset;
}

}  // namespace

CSdkServerOwner::CSdkServerOwner(Devices devices, Shown shown)
    : m_devices(std::move(devices)), m_shown(std::move(shown)),
      m_server(*this, [this] { PostToThreadOf(&m_context, [this] { StatusChanged(); }); })
{
}

CSdkServerOwner::~CSdkServerOwner()
{
    m_server.Stop();
}

bool CSdkServerOwner::ApplySettings()
{
    const SdkServerSettings settings = ReadSdkServerSettings();
    const SdkServerStatus status = m_server.Status();
    if (!settings.enabled) {
        Stop(0);
        WriteStatusFile(m_server.Status());
        return false;
    }
    if (status.listening && status.port == settings.port)
        return true;
    PublishDevices();
    const bool listening = m_server.Start(settings.port);
    // Written here too, so that whoever asked reads the outcome at once.
    WriteStatusFile(m_server.Status());
    if (!listening)
        OutputDebugText(QStringLiteral("SDK server: %1").arg(QString::fromStdString(m_server.Status().problem)));
    return listening;
}

void CSdkServerOwner::AddDevice(CHalvorinUSBDevice& device)
{
    // Queued: the page takes what it read after it says its reads have ended.
    QObject::connect(&device, &CHalvorinUSBDevice::PageReadsEnded, &m_context,
                     [this, page = &device] { OnPageRead(*page); }, Qt::QueuedConnection);
    QObject::connect(&device, &QObject::destroyed, &m_context,
                     [this, page = &device] { m_owedOnReturn.erase(page); });
}

void CSdkServerOwner::OnPageRead(CHalvorinUSBDevice& device)
{
    if (device.CommandLink().IsOpen())
        m_read.insert(&device);
    const auto waiting = m_waiting.find(&device);
    if (waiting != m_waiting.end()) {
        const std::vector<std::function<void()>> changes = std::move(waiting->second);
        m_waiting.erase(waiting);
        for (const auto& change : changes)
            change();
    }
    GiveBackOnReturn(device);
    KeepProfileFromReRead(device);
    // PublishDevices also pauses the effect again of a device held in Direct that a re-read let go.
    PublishDevices();
}

void CSdkServerOwner::KeepProfileFromReRead(CHalvorinUSBDevice& device)
{
    for (const auto& [key, held] : m_held) {
        if (DeviceOf(key) != &device || !held.direct || KindOf(key) != kKindKeyboard ||
            device.GetLightSettingsBytes() == held.profile)
            continue;
        // A re-read took the Direct record from the keyboard into the profile file: the profile's own back in it.
        const LightWords profile = PackLightWords(held.profile);
        device.SetLightSettings(profile[0], profile[1], profile[2], profile[3]);
        device.SaveProfile();
        const LightWords sent = PackLightWords(held.sent);
        device.SetLightSettings(sent[0], sent[1], sent[2], sent[3]);
        return;
    }
}

void CSdkServerOwner::GiveBackOnReturn(CHalvorinUSBDevice& device)
{
    const auto owed = m_owedOnReturn.find(&device);
    if (owed == m_owedOnReturn.end() || !device.CommandLink().IsOpen())
        return;
    const Held held = owed->second;
    m_owedOnReturn.erase(owed);
    // Only while the read brought the Direct effect back: any other the user chose stands.
    if (device.GetLightSettingsBytes()[0] == held.sent[0])
        StoreAndSendLight(device, held.profile);
}

void CSdkServerOwner::PublishDevices()
{
    std::vector<HostedController> controllers;
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        const std::vector<CHalvorinUSBDevice*> devices = m_devices(kind);
        for (std::size_t place = 0; place < devices.size() && place < std::size_t(kKindStride); ++place) {
            CHalvorinUSBDevice& device = *devices[place];
            const int key = kind * kKindStride + int(place);
            if (!device.CommandLink().IsOpen())
                m_read.erase(&device);
            if (!m_shown(device) || !device.CommandLink().IsOpen()) {
                // What a client held is the profile's again.
                m_waiting.erase(&device);
                Release(key);
                continue;
            }
            if (ReadsOnConnect(kind) && !m_read.count(&device))
                continue;
            const auto held = m_held.find(key);
            bool direct = held != m_held.end() && held->second.direct;
            // Gone over to its receiver, it takes no colours: the profile's lighting again.
            if (direct && !TakesLiveColours(device, kind)) {
                Release(key);
                direct = false;
            }
            if (direct)
                device.CommandLink().SetEffectPause(true);
            controllers.push_back({key, DescribeDevice({kind, !TakesLiveColours(device, kind), direct,
                                                        device.GetLightSettingsBytes(), EffectsOf(device, kind)})});
        }
    }
    m_server.SetControllers(std::move(controllers));
}

void CSdkServerOwner::Stop(int waitMs)
{
    // The sessions give back on the server's thread; those calls come too late to be posted.
    m_server.Stop();
    std::vector<CHalvorinUSBDevice*> written;
    while (!m_held.empty()) {
        const int key = m_held.begin()->first;
        if (CHalvorinUSBDevice* device = DeviceOf(key))
            written.push_back(device);
        Release(key);
    }
    const QDeadlineTimer deadline(waitMs);
    for (CHalvorinUSBDevice* device : written) {
        while (!device->IsDeviceWorkIdle() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void CSdkServerOwner::TakeDirect(int key, const std::string& client)
{
    OnDevice(key, [this, key, client](CHalvorinUSBDevice& device) {
        if (!TakesLiveColours(device, KindOf(key)))
            return;
        Held& held = Hold(key, device, client);
        held.direct = true;
        device.CommandLink().SetEffectPause(true);
        if (KindOf(key) == kKindKeyboard) {
            LightSettings light = held.profile;
            light[devices::kSettingEffect] = devices::kKeyboardModeLevelColour;
            SendForNow(held, device, light);
        }
    });
}

void CSdkServerOwner::ShowColours(int key, const std::vector<SdkColour>& colours)
{
    {
        // One call waits per device at most, with the newest colours: a client
        // sending faster than the window paints cannot fill its queue.
        std::lock_guard lock(m_colourMutex);
        const bool waiting = m_newestColours.count(key);
        m_newestColours[key] = colours;
        if (waiting)
            return;
    }
    PostToThreadOf(&m_context, [this, key] {
        std::vector<SdkColour> colours;
        {
            std::lock_guard lock(m_colourMutex);
            colours = std::move(m_newestColours[key]);
            m_newestColours.erase(key);
        }
        OnDevice(key, [this, key, colours](CHalvorinUSBDevice& device) { ShowNow(key, device, colours); });
    });
}

void CSdkServerOwner::ShowNow(int key, CHalvorinUSBDevice& device, const std::vector<SdkColour>& colours)
{
    const auto held = m_held.find(key);
    if (held == m_held.end() || !held->second.direct)
        return;
    // The user has changed the lighting since: the lights are the user's again.
    if (device.GetLightSettingsBytes() != held->second.sent) {
        Release(key);
        return;
    }
    for (std::size_t i = 0; i < colours.size(); ++i)
        device.SetDevedOzirav(int(i), devices::PackLightRecord({RedOf(colours[i]), GreenOf(colours[i]),
                                                                BlueOf(colours[i]), 0xFF}));
}

void CSdkServerOwner::RunMode(int key, int, const SdkMode& mode, bool save, const std::string& client)
{
    OnDevice(key, [this, key, mode, save, client](CHalvorinUSBDevice& device) {
        const auto held = m_held.find(key);
        const LightSettings base = held != m_held.end() ? held->second.profile : device.GetLightSettingsBytes();
        const auto light = LightOfMode(mode, KindOf(key), base);
        if (!light)
            return;
        device.CommandLink().SetEffectPause(false);
        if (!save) {
            Held& held = Hold(key, device, client);
            held.direct = false;
            SendForNow(held, device, *light);
            return;
        }
        // The mode is the profile's now: nothing to give back, and the editor shows it.
        m_held.erase(key);
        ShowController(device, {});
        StoreAndSendLight(device, *light);
        const LightWords words = PackLightWords(*light);
        if (CLightControlUI* editor = device.LightEditor())
            editor->ShowLightSettings(words[0], words[1], words[2], words[3]);
    });
}

void CSdkServerOwner::GiveBack(int key)
{
    OnDevice(key, [this, key](CHalvorinUSBDevice&) { Release(key); });
}

void CSdkServerOwner::OnDevice(int key, std::function<void(CHalvorinUSBDevice&)> change)
{
    PostToThreadOf(&m_context, [this, key, change = std::move(change)] {
        CHalvorinUSBDevice* device = DeviceOf(key);
        if (!device)
            return;
        if (device->IsPageReadPending())
            m_waiting[device].push_back([device, change] { change(*device); });
        else
            change(*device);
    });
}

CHalvorinUSBDevice* CSdkServerOwner::DeviceOf(int key) const
{
    if (key < 0)
        return nullptr;
    const std::vector<CHalvorinUSBDevice*> devices = m_devices(key / kKindStride);
    const auto place = std::size_t(key % kKindStride);
    return place < devices.size() ? devices[place] : nullptr;
}

CSdkServerOwner::Held& CSdkServerOwner::Hold(int key, CHalvorinUSBDevice& device, const std::string& client)
{
    const LightSettings now = device.GetLightSettingsBytes();
    Held& held = m_held.try_emplace(key, Held{now, now, client, false}).first->second;
    held.client = client;
    ShowController(device, client);
    return held;
}

void CSdkServerOwner::SendForNow(Held& held, CHalvorinUSBDevice& device, const LightSettings& light)
{
    StoreAndSendLight(device, light, {}, LightKept::ForNow);
    held.sent = device.GetLightSettingsBytes();
}

void CSdkServerOwner::Release(int key)
{
    const auto held = m_held.find(key);
    if (held == m_held.end())
        return;
    const Held released = held->second;
    const LightSettings& profile = released.profile;
    m_held.erase(held);
    CHalvorinUSBDevice* device = DeviceOf(key);
    if (!device)
        return;
    ShowController(*device, {});
    // Direct on a device other than the keyboard wrote nothing of its settings;
    // an edit of the user's since the client's last change stands.
    const bool edited = device->GetLightSettingsBytes() != released.sent;
    if (!edited)
        device->CommandLink().SetEffectPause(false);
    if (edited || released.sent == profile)
        return;
    if (device->CommandLink().IsOpen()) {
        StoreAndSendLight(*device, profile, {}, LightKept::ForNow);
        return;
    }
    // Gone meanwhile: the page and the profile in memory take the profile's lighting again,
    // and the device too once it is back.
    if (released.direct && KindOf(key) == kKindKeyboard)
        m_owedOnReturn[device] = released;
    const LightWords words = PackLightWords(profile);
    device->SetLightSettings(words[0], words[1], words[2], words[3]);
    device->ApplyProfile();
}

void CSdkServerOwner::ShowController(CHalvorinUSBDevice& device, const std::string& client)
{
    auto* line = device.findChild<QLabel*>(kClientLine);
    if (!line && !client.empty()) {
        auto* statusLine = device.findChild<QLabel*>(kStatusLine);
        QWidget* parent = statusLine ? statusLine->parentWidget() : &device;
        line = new QLabel(parent);
        line->setObjectName(kClientLine);
        line->setWordWrap(true);
        QLayout* layout = parent->layout();
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (box && statusLine)
            box->insertWidget(box->indexOf(statusLine) + 1, line);
        else if (layout)
            layout->addWidget(line);
    }
    if (!line)
        return;
    const QString text = CResourceManager::GetInstance()
                             .GetText(QStringLiteral("sdk_server_client_line"))
                             .arg(QString::fromStdString(client));
    line->setText(text);
    line->setAccessibleName(text);
    line->setVisible(!client.empty());
}

void CSdkServerOwner::StatusChanged()
{
    WriteStatusFile(m_server.Status());
    if (m_statusChanged)
        m_statusChanged();
}

}  // namespace q31::app
