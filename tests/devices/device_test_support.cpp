/*
 * Helpers for device tests: writing small page skins into a temporary folder, building pages from
 * them, and running the HID path against the simulator. PageBuilder registers the control
 * factories before each build. As the builder callback, it turns skin class names into device
 * pages or into sub-trees built from the source data folder. SimBus installs the simulator back
 * end for its own lifetime and reads the hub's traffic log, clearing it on each read. Connect
 * clears the log too, so the Take calls see only traffic that follows.
 */
#include "tests/devices/device_test_support.h"

#include "audio/magic_control_ui.h"
#include "audio/voice6533_control_ui.h"
#include "controls/control_registration.h"
#include "devices/headset/halvorin_hs6533_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "devices/mousepad/halvorin_mouse_pad_device.h"
#include "hid/hid_catalogue.h"
#include "lighting/light_control_ui.h"
#include "mouse_extras/shoot_control_ui.h"
#include "profiles/device_profile_ui.h"
#include "protocol/command_codes.h"
#include "protocol/link_attach.h"
#include "sim/sim_frame.h"
#include "sim/sim_hid_backend.h"
#include "ui/control_factory.h"
#include "ui/resource_manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <array>
#include <stdexcept>
#include <utility>

namespace q31::test {

// Always writes page.xml in the folder, over any earlier one, and throws when the file cannot be
// opened. The children are inserted as raw XML.
std::string WritePageSkin(const TempFolder& folder, const QString& children, const QString& rootClass)
{
    const std::string path = folder.Path() + "/page.xml";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the page skin");
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the children is
    // not substituted again.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
                              "<widget class=\"%1\" name=\"page\">\n%2</widget>\n</ui>\n")
                   .arg(rootClass, children)
                   .toUtf8());
    return path;
}

// Empty user data yields no property element at all. Neither the name nor the user data is
// escaped.
QString KeyButtonElement(const QString& name, const QString& userData)
{
    const QString data = userData.isEmpty() ? QString()
                                            : QStringLiteral("<property name=\"userdata\" stdset=\"0\">"
                                                             "<string>%1</string></property>")
                                                  .arg(userData);
    return QStringLiteral("<widget class=\"DeviceKeyButton\" name=\"%1\">%2</widget>\n").arg(name, data);
}

QWidget* PageBuilder::CreateControl(const QString& className, QWidget* parent)
{
    // The names the skins use, with or without the class prefix.
    const QString name = className.startsWith(QLatin1Char('C')) ? className.mid(1) : className;
    if (name == QLatin1String("HalvorinKeyboardDevice"))
        return new CHalvorinKeyboardDevice(parent);
    if (name == QLatin1String("HalvorinMouseDevice"))
        return new CHalvorinMouseDevice(parent);
    if (name == QLatin1String("HalvorinMousePadDevice"))
        return new CHalvorinMousePadDevice(parent);
    if (name == QLatin1String("HalvorinHS6533Device"))
        return new CHalvorinHS6533Device(parent);
    // The pages' editors are sub-trees of their own skins, as in the main window.
    static const std::array<std::pair<const char*, const char*>, 7> kSubTrees = {{
        {"LightSetControlUI", "LightControl.xml"},
        {"DeviceProfileUI", "DeviceProfile.xml"},
        {"KeySetControlUI", "KeySetControl.xml"},
        {"Voice6533SetControlUI", "Voice6533Control.xml"},
        {"MagicSetControlUI", "MagicControl.xml"},
        {"VirtualSetControlUI", "VirtualSet.xml"},
        {"ShootKeySetControlUI", "ShootControl.xml"},
    }};
    for (const auto& [subTree, skin] : kSubTrees) {
        if (name == QLatin1String(subTree))
            return CDialogBuilder::Create(
                QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/XML/CustomControlXML/") + QLatin1String(skin), this, parent);
    }
    // Checked after the sub-trees; nullptr for every other name.
    return name == QLatin1String("HalvorinUSBDevice") ? new CHalvorinUSBDevice(parent) : nullptr;
}

CHalvorinUSBDevice* PageBuilder::Build(const std::string& skinPath)
{
    // Registration runs on every Build, before the skin is parsed.
    controls::RegisterControls(CControlFactory::GetInstance());
    lighting::RegisterLightControl(CControlFactory::GetInstance());
    audio::RegisterVoice6533Control(CControlFactory::GetInstance());
    audio::RegisterMagicControl(CControlFactory::GetInstance());
    q31::RegisterProfileControls(CControlFactory::GetInstance());
    q31::keys::RegisterKeySetControls(CControlFactory::GetInstance());
    mouse_extras::RegisterShootControls(CControlFactory::GetInstance());
    // A new host replaces the old one, and with it any page an earlier Build made.
    host = std::make_unique<QWidget>();
    QWidget* root = CDialogBuilder::Create(QString::fromStdString(skinPath), this, host.get());
    auto* page = qobject_cast<CHalvorinUSBDevice*>(root);
    // A root of any other class yields nullptr, while the host keeps whatever was built.
    if (!page)
        return nullptr;
    page->setGeometry(0, 0, 400, 300);
    manager.Init(host.get(), page);
    manager.AddNotifier(&page->PageNotifier());
    return page;
}

CHalvorinUSBDevice* PageBuilder::BuildShipped(const std::string& skinFile)
{
    // The theme and the English texts are loaded first because they size the shipped page's
    // controls.
    CResourceManager::GetInstance().LoadResource(QStringLiteral("res.xml"));
    CResourceManager::GetInstance().LoadLanguage(QStringLiteral("en.json"));
    return Build(Q31_SOURCE_DATA_DIR "/skin/XML/DeviceXml/" + skinFile);
}

void PageBuilder::ShowAtWindowSize(CHalvorinUSBDevice& page)
{
    constexpr int kWindowWidth = 800;
    constexpr int kWindowHeight = 572;
    host->resize(kWindowWidth, kWindowHeight);
    page.setGeometry(0, 0, kWindowWidth, kWindowHeight);
    host->show();
    // Lets the resize and show events run before the test looks at the page.
    QApplication::processEvents();
}

SimBus::SimBus()
{
    QString error;
    // Throws with the hub's message when the data folder cannot be loaded.
    hub = sim::SimHub::FromDataFolder(&error, 0);
    if (!hub)
        throw std::runtime_error(error.toStdString());
    hid::SetHidBackend(std::make_shared<sim::SimHidBackend>(hub));
}

// Unlike the data-folder constructor, this one does not check the hub it gets.
SimBus::SimBus(const std::vector<sim::SimModel>& models) : hub(sim::SimHub::Create(models, 0))
{
    hid::SetHidBackend(std::make_shared<sim::SimHidBackend>(hub));
}

SimBus::~SimBus()
{
    // Clears the back end, so HID calls after this point no longer reach the simulator.
    hid::SetHidBackend(nullptr);
}

bool SimBus::Connect(CDeviceLink& link, const std::string& device, std::uint16_t deviceType)
{
    const auto route = IsReceiverType(deviceType) ? sim::Route::Receiver : sim::Route::Cable;
    // A non-empty result from Plug means the device could not be plugged in.
    if (!hub->Plug(device, route).empty())
        return false;
    for (const HidInterfaceEntry& entry : kHidInterfaceTable) {
        // Only the command-channel entries of this type are considered. The interface must then
        // match all four of vendor, product, usage page and usage.
        if (entry.type != deviceType || entry.channel != kChannelCommand)
            continue;
        for (const hid::HidInterfaceInfo& info : hub->Enumerate()) {
            if (info.vendorId == entry.vendorId && info.productId == entry.productId &&
                info.usagePage == entry.usagePage && info.usage == entry.usage) {
                const bool attached = AttachCommandInterface(link, info.path, deviceType);
                // Drops the traffic of attaching, so the next Take call starts after it.
                hub->Log().Clear();
                return attached;
            }
        }
    }
    // Also reached when the table has no entry for the type or no enumerated interface matches.
    return false;
}

std::vector<int> SimBus::TakeCommands()
{
    std::vector<int> commands;
    for (const sim::TrafficEntry& entry : hub->Log().Entries()) {
        // Reports of three bytes or fewer have no command byte and are skipped.
        if (entry.direction == sim::Direction::ToDevice && entry.bytes.size() > 3)
            commands.push_back(entry.bytes[3]);
    }
    hub->Log().Clear();
    return commands;
}

std::vector<int> SimBus::TakeExchanges()
{
    std::vector<int> commands;
    for (const sim::TrafficEntry& entry : hub->Log().Entries()) {
        // Only reports of exactly the command length count, and light stream commands are dropped.
        // Reports of any other length are left out as well.
        if (entry.direction == sim::Direction::ToDevice && entry.bytes.size() == sim::kCommandReportLength &&
            entry.bytes[3] != kCmdStreamLights)
            commands.push_back(entry.bytes[3]);
    }
    hub->Log().Clear();
    return commands;
}

std::string SimBus::NotificationPath(std::uint16_t deviceType) const
{
    for (const HidInterfaceEntry& entry : kHidInterfaceTable) {
        if (entry.type != deviceType || entry.channel != kChannelNotification)
            continue;
        for (const hid::HidInterfaceInfo& info : hub->Enumerate()) {
            // Unlike Connect, the vendor id is not compared; the first interface that matches is
            // returned.
            if (info.productId == entry.productId && info.usagePage == entry.usagePage && info.usage == entry.usage)
                return info.path;
        }
    }
    return {};
}

bool WaitForDeviceWork(const CHalvorinUSBDevice& device)
{
    // Polls the worker's idle state for up to 5000 ms and returns false if it never becomes idle.
    return QTest::qWaitFor([&device] { return device.IsDeviceWorkIdle(); }, 5000);
}

long LightThreadWakes()
{
    long wakes = 0;
    // Reads the per-thread status files under /proc, so this count is only meaningful on Linux.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        // A thread that ended between listing and opening is skipped.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = status.readAll().split('\n');
        // The first line is "Name:" followed by the thread name; mid(5) drops that label. Threads
        // with any other name are not counted.
        if (lines.isEmpty() || lines[0].mid(5).trimmed() != devices::CLightTicker::kThreadName)
            continue;
        for (const QByteArray& line : lines) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                wakes += line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    // 0 when no light thread is running.
    return wakes;
}

}  // namespace q31::test
