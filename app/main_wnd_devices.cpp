// The main window's side of device discovery: arrivals create device objects
// and bind interfaces to them, cable and receiver take turns inside one
// object, removals hide and never destroy.
#include "app/audio_lighting_owner.h"
#include "app/device_option_ui.h"
#include "app/key_set_owner.h"
#include "app/macro_owner.h"
#include "app/main_wnd.h"
#include "app/profile_owner.h"
#include "app/same_mode_owner.h"
#include "app/sdk_server_owner.h"
#include "audio/chip_audio_binding.h"
#include "controls/select_panel_ui.h"
#include "devices/device_views.h"
#include "devices/halvorin_usb_device.h"
#include "devices/headset/halvorin_hs6533_device.h"
#include "mouse_extras/mp_device_power_ui.h"
#include "platform/debug_log.h"
#include "platform/folders.h"
#include "protocol/link_attach.h"
#include "ui/container_ui.h"
#include "ui/dialog_builder.h"
#include "ui/option_ui.h"

#include <algorithm>

#include <QPointer>

namespace {

constexpr UINT kConnectedDelayMs = 500;
constexpr UINT kFirstReachabilityMs = 2000;
const QString kPowerControlXml = QStringLiteral("XML/CustomControlXML/MpDevicePower.xml");
const QString kDeviceSwitch = QStringLiteral("device_switch");

// Compares every identifying field except the device path and the connected flag, so a device
// object bound to an identity is found again when the same interface comes back under a new path.
bool SameIdentity(const HidInterfaceEntry& a, const HidInterfaceEntry& b)
{
    return a.vendorId == b.vendorId && a.productId == b.productId && a.interfaceNumber == b.interfaceNumber &&
           a.collection == b.collection && a.type == b.type && a.channel == b.channel &&
           a.usagePage == b.usagePage && a.usage == b.usage;
}

// Text for the debug log only; receivers share their kind's wording, and every other type,
// headsets included, falls to the mouse-pad wording.
QString KindWord(std::uint16_t type, bool arrival)
{
    switch (type) {
    case Keyboard:
    case KeyboardReceiver:
        return arrival ? QStringLiteral("添加一个键盘设备") : QStringLiteral("删除一个键盘设备");
    case Mouse:
    case MouseReceiver:
        return arrival ? QStringLiteral("添加一个鼠标设备") : QStringLiteral("删除一个鼠标设备");
    default:
        return arrival ? QStringLiteral("添加一个鼠标垫设备") : QStringLiteral("删除一个鼠标垫设备");
    }
}

}  // namespace

// Out-of-range slots are ignored. The device object is created from the catalogue row of the
// command channel with the same vendor, product and type, so a notification interface that arrives
// before the command interface still creates the device. Every arrival, even one that changes
// nothing, brings the window to the front.
void CMainWnd::OnDeviceArrival(int slot)
{
    if (slot < 0 || std::size_t(slot) >= m_slots.entries.size())
        return;
    const HidInterfaceEntry& entry = m_slots.entries[slot];
    OutputDebugText(KindWord(entry.type, true));
    if (!FindDeviceByIdentity(IdentityOf(slot))) {
        const int catalogueIndex = FindCommandEntry(entry.vendorId, entry.productId, entry.type, kChannelCommand);
        if (catalogueIndex >= 0)
            CreateDevice(catalogueIndex);
    }
    // The identity is looked up again rather than reused, because CreateDevice may just have added
    // the device that matches it.
    if (entry.channel == kChannelCommand)
        AttachCommandSlot(slot);
    else if (CHalvorinUSBDevice* device = FindDeviceByIdentity(IdentityOf(slot)))
        device->AttachNotification(entry.devicePath, entry.type);
    ShowAndBringToFront();
}

// Nothing is destroyed here: the page, entry and power control stay in the window, and a later
// arrival finds the same object by identity and attaches to it again.
void CMainWnd::OnDeviceRemoval(int slot)
{
    if (slot < 0 || std::size_t(slot) >= m_slots.entries.size())
        return;
    const HidInterfaceEntry& entry = m_slots.entries[slot];
    OutputDebugText(KindWord(entry.type, false));
    CHalvorinUSBDevice* device = FindDeviceByIdentity(IdentityOf(slot));
    if (!device)
        return;
    if (entry.channel != kChannelCommand) {
        // Closed now, so that the interface's next arrival opens it again.
        device->DetachNotification(entry.type);
        return;
    }
    // Only the cable's removal moves the link to entry.partner. If the receiver leaves while the
    // cable is still in, the device keeps using the cable.
    if (PartnerIsConnected(slot)) {
        // The cable left: the receiver takes over. A receiver that leaves while the cable is in use changes nothing.
        if (!q31::IsReceiverType(entry.type))
            SwitchLink(*device, entry.partner);
        return;
    }
    if (entry.type == Keyboard || entry.type == KeyboardReceiver)
        OutputDebugText(QStringLiteral("键盘设备丢失"));
    // Work is stopped before the command interfaces are detached. The entry is then hidden, which
    // selects another visible entry if there is one.
    device->StopDeviceWork(QStringLiteral("the device was unplugged"));
    q31::DetachCommandInterfaces(device->CommandLink());
    if (CDeviceOptionUI* option = EntryOf(*device))
        HideEntry(option);
}

// Maps any slot to the identity a device object is bound with. A non-command slot goes to its
// command entry, and if that lookup fails the slot's own entry is returned. A receiver whose
// partner points back at it resolves to the partner's entry, so both slots of a mutual pair give
// one identity and one device object.
HidInterfaceEntry CMainWnd::IdentityOf(int slot) const
{
    const HidInterfaceEntry& entry = m_slots.entries[slot];
    int identity = slot;
    if (entry.channel != kChannelCommand)
        identity = FindCommandEntry(entry.vendorId, entry.productId, entry.type, kChannelCommand);
    if (identity < 0)
        return entry;
    const HidInterfaceEntry& command = m_slots.entries[identity];
    if (q31::IsReceiverType(command.type) && command.hasPartner &&
        m_slots.entries[command.partner].partner == identity)
        return m_slots.entries[command.partner];
    return command;
}

// Linear search through the selector entries. A device is found only once CreateDevice has fully
// succeeded, since only then does it get an entry in m_entries.
CHalvorinUSBDevice* CMainWnd::FindDeviceByIdentity(const HidInterfaceEntry& identity) const
{
    for (CDeviceOptionUI* entry : m_entries) {
        if (entry->GetDevice() && SameIdentity(entry->GetDevice()->GetIdentity(), identity))
            return entry->GetDevice();
    }
    return nullptr;
}

CDeviceOptionUI* CMainWnd::EntryOf(const CHalvorinUSBDevice& device) const
{
    for (CDeviceOptionUI* entry : m_entries) {
        if (entry->GetDevice() == &device)
            return entry;
    }
    return nullptr;
}

// Kinds are concatenated in kind-index order, and within a kind in creation order. Pages already
// destroyed are skipped.
std::vector<CHalvorinUSBDevice*> CMainWnd::AllDevices() const
{
    std::vector<CHalvorinUSBDevice*> all;
    for (int kind = 0; kind < int(m_devices.size()); ++kind) {
        const std::vector<CHalvorinUSBDevice*> ofKind = DevicesOfKind(kind);
        all.insert(all.end(), ofKind.begin(), ofKind.end());
    }
    return all;
}

// An out-of-range kind gives an empty list. Null guarded pointers, left by pages destroyed with
// the window's widget, are dropped.
std::vector<CHalvorinUSBDevice*> CMainWnd::DevicesOfKind(int kind) const
{
    std::vector<CHalvorinUSBDevice*> devices;
    if (kind < 0 || std::size_t(kind) >= m_devices.size())
        return devices;
    for (CHalvorinUSBDevice* device : m_devices[kind]) {
        if (device)
            devices.push_back(device);
    }
    return devices;
}

// The earliest-created device of the kind that still exists, or null.
CHalvorinUSBDevice* CMainWnd::DeviceOfKind(int kindIndex) const
{
    const std::vector<CHalvorinUSBDevice*> devices = DevicesOfKind(kindIndex);
    return devices.empty() ? nullptr : devices.front();
}

// Builds three controls from XML: the power control, the page (which is the device object) and the
// selector entry. If the option row is missing, a container is missing, or a control does not have
// the expected type, all three are deleted and null is returned before anything is registered. The
// same row indexes both the option table and the page table.
CHalvorinUSBDevice* CMainWnd::CreateDevice(int catalogueIndex)
{
    const HidInterfaceEntry& identity = kHidInterfaceTable[catalogueIndex];
    const int row = FindOptionRow(identity.vendorId, identity.productId, identity.type, 0);
    if (row < 0 || !m_deviceSwitch || !m_powerSwitch || !m_selectLayout)
        return nullptr;
    const DeviceOptionRow& option = kDeviceOptionTable[row];
    const DevicePageRow& page = kDevicePageTable[row];

    QWidget* power = CDialogBuilder::Create(kPowerControlXml, this, m_powerSwitch);
    QWidget* pageRoot = CDialogBuilder::Create(QString::fromLatin1(page.pageXml), this, m_deviceSwitch);
    QWidget* entryRoot = CDialogBuilder::Create(QString::fromLatin1(option.optionXml), this, m_selectLayout);
    auto* device = qobject_cast<CHalvorinUSBDevice*>(pageRoot);
    auto* entry = qobject_cast<CDeviceOptionUI*>(entryRoot);
    if (!power || !device || !entry) {
        OutputDebugText(QStringLiteral("device page %1 could not be built").arg(QString::fromLatin1(page.pageXml)));
        delete power;
        delete pageRoot;
        delete entryRoot;
        return nullptr;
    }

    const int powerIndex = m_powerSwitch->addWidget(power);
    if (auto* powerControl = qobject_cast<CMpDevicePowerUI*>(power))
        powerControl->SetDeviceType(option.type, option.variant);
    m_powerControls.push_back(power);

    m_pm.AddNotifier(&device->PageNotifier());
    device->SetPageXmlPath(QString::fromLatin1(page.pageXml));
    device->SetMainWindow(this);
    device->SetKeyCount(page.keyCount);
    device->SetLightCount(page.lightCount);
    // Headset pages get no selector index.
    if (identity.type != Headset)
        device->SetSelectorIndex(row);
    device->SetPowerDisplay(page.powerDisplay);
    device->SetDataFolder(q31::UserDataRoot());
    device->SetKindName(QString::fromLatin1(option.kindName));
    device->SetPowerControl(dynamic_cast<IDevicePowerControl*>(power));
    device->BindIdentity(identity);
    device->SetKindIndex(option.kindIndex);
    device->SetLightControlName(QString::fromLatin1(page.lightControl));
    if (auto* headset = qobject_cast<CHalvorinHS6533Device*>(device)) {
        // One audio library object is created with the first headset page. It is shared by every
        // headset page and owned by the window.
        if (!m_headsetAudio)
            m_headsetAudio = q31::audio::MakeHeadsetAudio();
        headset->SetAudio(m_headsetAudio.get());
    }
    // The page is fully configured before CreatePage, and the macro, key-set and profile owners
    // bind only after the page exists.
    device->CreatePage();
    m_macros->BindPage(*device);
    m_keySet->BindPage(*device);
    m_profiles->BindPage(*device);
    // New pages follow the current lighting control state, so a device that arrives while control
    // is off does not start live lighting.
    device->EnableLiveLighting(m_lightingControl);

    const int pageIndex = m_deviceSwitch->addWidget(device);
    m_devices[option.kindIndex].push_back(device);
    m_sameMode->AddDevice(*device);
    m_sdkServer->AddDevice(*device);
    m_audioLighting->WatchDevice(*device);

    // The position is taken before the insertion, and the layout and m_entries receive the entry
    // at the same place so their orders stay equal. A null "before" in AddBefore appends.
    const auto position = m_entries.begin() + std::ptrdiff_t(SelectorPosition(row));
    if (auto* layout = qobject_cast<CContainerUI*>(m_selectLayout))
        layout->AddBefore(entry, position == m_entries.end() ? nullptr : *position);
    // The entry starts hidden. It is shown once a cable's command interface has opened.
    entry->SetEntryVisible(false);
    entry->SetMainWindow(this);
    entry->SetHeaderName(QString::fromLatin1(option.headerControl));
    entry->SetPage(m_deviceSwitch, pageIndex);
    entry->SetPowerTab(QString::fromLatin1(option.powerControl), powerIndex);
    entry->SetDeviceType(option.type, option.variant);
    entry->SetKindName(QString::fromLatin1(option.kindName));
    entry->SetDevice(device);
    entry->SetSelectPanel(device->GetSelectPanel());
    device->SetSelectorEntry(entry);
    m_entries.insert(position, entry);
    // The new controls take the window's DPI and fonts; restyling the whole
    // window again would cost more than building the page.
    for (QWidget* added : {power, static_cast<QWidget*>(device), static_cast<QWidget*>(entry)})
        m_pm.ApplyLookTo(added);
    return device;
}

// Example: the entries are a keyboard at row 2, a mouse at row 5 and a headset. A new mouse at row
// 3 goes to index 1, because row 5 is greater than 3. A new keyboard at row 6 goes to index 2, the
// headset's place. A new mouse pad is appended.
std::size_t CMainWnd::SelectorPosition(int row) const
{
    // The keyboard and mouse lead in the table's order, as they did when made
    // before anything was plugged in; other devices follow as they come.
    if (!IsKeyboardOrMouse(kDeviceOptionTable[row].kindIndex))
        return m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        CHalvorinUSBDevice* device = m_entries[i]->GetDevice();
        const HidInterfaceEntry& identity = device->GetIdentity();
        if (!IsKeyboardOrMouse(device->GetKindIndex()) ||
            FindOptionRow(identity.vendorId, identity.productId, identity.type, 0) > row)
            return i;
    }
    return m_entries.size();
}

// The partner counts as present only when the link is mutual, the partner is marked connected, and
// it has a device path.
bool CMainWnd::PartnerIsConnected(int slot) const
{
    const HidInterfaceEntry& entry = m_slots.entries[slot];
    if (!entry.hasPartner)
        return false;
    const HidInterfaceEntry& partner = m_slots.entries[entry.partner];
    return partner.partner == slot && partner.connected && !partner.devicePath.empty();
}

void CMainWnd::AttachCommandSlot(int slot)
{
    const HidInterfaceEntry& entry = m_slots.entries[slot];
    CHalvorinUSBDevice* device = FindDeviceByIdentity(IdentityOf(slot));
    if (!device)
        return;
    // A cable arriving while its receiver is open moves the device to the cable. A receiver
    // arriving while the cable is present is not opened.
    if (PartnerIsConnected(slot)) {
        // Reached the other way: the cable wins, a receiver waits.
        if (!q31::IsReceiverType(entry.type))
            SwitchLink(*device, slot);
        return;
    }
    // A repeated arrival of an interface that is already open opens nothing again.
    if (device->CommandLink().IsOpen())
        return;
    // Opening is asynchronous. The callback checks m_alive, which goes with the window, so results
    // delivered after the window is gone are dropped.
    device->OpenCommandInterface(entry.devicePath, entry.type,
                                 [this, alive = QPointer<QObject>(m_alive.get()), device, slot](bool opened) {
        if (alive && opened)
            OnCommandInterfaceOpened(*device, slot);
    });
}

// The identity is bound again from the slot, which keeps a cable and receiver pair on the shared
// identity.
void CMainWnd::OnCommandInterfaceOpened(CHalvorinUSBDevice& device, int slot)
{
    device.BindIdentity(IdentityOf(slot));
    CDeviceOptionUI* option = EntryOf(device);
    if (!option)
        return;
    // Only a cable's opening shows the entry, and it selects the entry only if nothing else is
    // visible. A receiver still gets the connected timer.
    if (!q31::IsReceiverType(m_slots.entries[slot].type))
        ShowEntry(option, !AnyEntryVisible());
    option->StartTimer(CDeviceOptionUI::kTimerConnected, kConnectedDelayMs);
}

// The direction is decided by the target's type: any non-receiver target counts as the cable. The
// device is captured by reference, so it must outlive the open request.
void CMainWnd::SwitchLink(CHalvorinUSBDevice& device, int targetSlot)
{
    const HidInterfaceEntry& target = m_slots.entries[targetSlot];
    const bool toCable = !q31::IsReceiverType(target.type);
    device.OpenCommandInterface(target.devicePath, target.type,
                                [this, alive = QPointer<QObject>(m_alive.get()), &device, toCable](bool opened) {
        if (alive && opened)
            OnLinkSwitched(device, toCable);
    });
}

void CMainWnd::OnLinkSwitched(CHalvorinUSBDevice& device, bool toCable)
{
    CDeviceOptionUI* option = EntryOf(device);
    // A switch to the receiver leaves the entry's visibility as it is. It waits for the receiver
    // link only on pages with a power display, then starts the reachability timer.
    if (!toCable) {
        if (device.GetPowerDisplay())
            device.WaitForReceiverLink();
        if (option)
            option->StartTimer(CDeviceOptionUI::kTimerReachability, kFirstReachabilityMs);
        return;
    }
    if (option) {
        option->StartTimer(CDeviceOptionUI::kTimerConnected, kConnectedDelayMs);
        ShowEntry(option, !AnyEntryVisible());
    }
    if (device.GetPowerDisplay())
        device.RefreshPower();
}

// After the entry is shown, the visible entries whose synchro option is selected are counted. With
// one or none, every synchro option is cleared and every entry's select images are reset, since a
// single synchronised entry has nothing to share with. Same mode, the published device list and
// the shown callback follow on every call.
void CMainWnd::ShowEntry(CDeviceOptionUI* entry, bool select)
{
    entry->SetEntryVisible(true);
    m_audioLighting->RecheckCapture();
    if (select)
        SelectEntry(entry);
    UpdateNoDevicePanel();
    int synchronised = 0;
    for (CDeviceOptionUI* other : m_entries) {
        if (other->IsEntryVisible() && other->SynchroOption() && other->SynchroOption()->IsSelected())
            ++synchronised;
    }
    if (synchronised <= 1) {
        for (CDeviceOptionUI* other : m_entries) {
            if (other->SynchroOption())
                other->SynchroOption()->Selected(false);
            other->ResetSelectImages();
        }
    }
    OfferSameMode();
    m_sdkServer->PublishDevices();
    if (m_entryShown)
        m_entryShown();
}

void CMainWnd::HideEntry(CDeviceOptionUI* entry)
{
    // Child windows are closed only when the entry being hidden is the visible, selected one.
    if (entry->IsEntryVisible() && entry->IsSelected())
        CloseChildWindows();
    entry->SetEntryVisible(false);
    m_audioLighting->RecheckCapture();
    // The first entry still visible is shown and selected. That ShowEntry call already updates the
    // panel, same mode and published list, hence the early return. Only when no entry is left does
    // this method update them itself.
    for (CDeviceOptionUI* other : m_entries) {
        if (other->IsEntryVisible()) {
            ShowEntry(other, true);
            return;
        }
    }
    UpdateNoDevicePanel();
    OfferSameMode();
    m_sdkServer->PublishDevices();
}

void CMainWnd::OfferSameMode()
{
    const auto shown = std::count_if(m_entries.begin(), m_entries.end(),
                                     [](const CDeviceOptionUI* entry) { return entry->IsEntryVisible(); });
    m_sameMode->OfferSameMode(shown >= 2);
}

// An entry that is selected but hidden does not count, so a removed device never stays current.
CHalvorinUSBDevice* CMainWnd::CurrentDevice() const
{
    for (CDeviceOptionUI* entry : m_entries) {
        if (entry->IsEntryVisible() && entry->IsSelected())
            return entry->GetDevice();
    }
    return nullptr;
}

bool CMainWnd::AnyEntryVisible() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const CDeviceOptionUI* entry) { return entry->IsEntryVisible(); });
}

// With no entry visible, the no-device panel replaces the page switch and both tab layouts go back
// to item 0.
void CMainWnd::UpdateNoDevicePanel()
{
    const bool none = !AnyEntryVisible();
    if (m_noDevicePanel)
        m_noDevicePanel->setVisible(none);
    if (m_deviceSwitch)
        m_deviceSwitch->setVisible(!none);
    if (!none)
        return;
    if (m_deviceSwitch)
        m_deviceSwitch->SelectItem(0);
    if (m_powerSwitch)
        m_powerSwitch->SelectItem(0);
}

// A negative power tab index hides the whole power area instead of selecting a tab.
void CMainWnd::ShowPowerControl(const CDeviceOptionUI& entry)
{
    if (!m_powerSwitch)
        return;
    m_powerSwitch->setVisible(entry.GetPowerTabIndex() >= 0);
    if (entry.GetPowerTabIndex() >= 0)
        m_powerSwitch->SelectItem(entry.GetPowerTabIndex());
}

std::vector<CHalvorinUSBDevice*> CMainWnd::ShownDevices() const
{
    std::vector<CHalvorinUSBDevice*> shown;
    for (CDeviceOptionUI* entry : m_entries) {
        if (entry->IsEntryVisible() && entry->GetDevice())
            shown.push_back(entry->GetDevice());
    }
    return shown;
}

// Null when no page is current or the current page is not this headset class.
CHeadsetSound* CMainWnd::CurrentHeadsetSound() const
{
    auto* headset = qobject_cast<CHalvorinHS6533Device*>(CurrentDevice());
    return headset ? &headset->SoundSettings() : nullptr;
}
