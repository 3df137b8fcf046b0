/*
 * Carries out the profile bar's buttons and combo on device pages that have one. A notification
 * climbs from its control to the enclosing device page, which is wrapped in a Page built afresh
 * with its bar and a ProfileOperations for its files. The button name picks the operation, and
 * Show turns each ProfileOutcome into a refreshed combo or a message. A combo selection is not
 * loaded at once: it is queued in m_pendingSwitches and waits for the switch timer, whose handler
 * runs Switch for each queued page. Reset and RestoreDefaults act immediately and remove their
 * page from that queue.
 */
#include "app/profile_owner.h"

#include "app/main_wnd.h"
#include "app/status_line.h"
#include "devices/headset/halvorin_hs6533_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "devices/mousepad/halvorin_mouse_pad_device.h"
#include "profiles/device_profile_ui.h"
#include "profiles/profile_operations.h"
#include "ui/msg_wnd.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace q31::app {
namespace {

// Used by both file dialogs. Export adds ".json" itself when the chosen name has no suffix.
const QString kProfileFilter = QStringLiteral("Profile Files(*.json)");

// Falls back to the default DPI when there is no widget or it has no paint manager, so a prompt
// can still be shown without a window.
int DpiOf(const QWidget* widget)
{
    const CPaintManagerUI* manager = widget ? CPaintManagerUI::ForControl(widget) : nullptr;
    return manager ? manager->GetDPI() : CPaintManagerUI::kDefaultDpi;
}

// 1 keyboard, 2 mouse, 3 mouse pad, 7 headset; 0 for the devices whose pages have no profile bar.
int DeviceKindOf(CHalvorinUSBDevice& device)
{
    // Zero makes both BindPage and Page::Of skip the device, so only these four types ever get a
    // working profile bar.
    if (qobject_cast<CHalvorinKeyboardDevice*>(&device))
        return CHalvorinKeyboardDevice::kKindNumber;
    if (qobject_cast<CHalvorinMouseDevice*>(&device))
        return CHalvorinMouseDevice::kKindNumber;
    if (qobject_cast<CHalvorinMousePadDevice*>(&device))
        return CHalvorinMousePadDevice::kKindNumber;
    if (qobject_cast<CHalvorinHS6533Device*>(&device))
        return CHalvorinHS6533Device::kKindNumber;
    return 0;
}

// The whole profile the page holds goes to the device as one job of its worker.
void SendProfile(CHalvorinUSBDevice& device)
{
    // A device matching none of the four casts is sent nothing.
    if (auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(&device))
        keyboard->ApplyProfileToDevice();
    else if (auto* mouse = qobject_cast<CHalvorinMouseDevice*>(&device))
        mouse->ApplyProfileToDevice();
    else if (auto* pad = qobject_cast<CHalvorinMousePadDevice*>(&device))
        pad->ApplyProfileToDevice();
    else if (auto* headset = qobject_cast<CHalvorinHS6533Device*>(&device))
        headset->WriteSettings(0, 0, 0, 0, 0);
}

// The page takes the profile the list selects, shows it and sends it.
void TakeSelectedProfile(CHalvorinUSBDevice& device)
{
    // The macro key cleanup runs after the reload, so it acts on the new profile, and before the
    // refresh and the send, so neither shows nor sends the keys it removes.
    device.ReloadProfile();
    device.DropDanglingMacroKeys();
    device.RefreshPage();
    SendProfile(device);
}

}  // namespace

// Holds references to the device and its bar, so a Page is only used within the call that built
// it.
struct CProfileOwner::Page {
    CHalvorinUSBDevice& device;
    CDeviceProfileUI& bar;
    ProfileOperations operations;

    // A negative index means nothing is selected; Import and Export then do nothing.
    int Selected() const { return bar.GetSelectedIndex(); }

    static std::optional<Page> Of(CHalvorinUSBDevice* device)
    {
        // Null device, missing bar or unknown kind all give nullopt. This covers a page destroyed
        // while its switch waited, whose QPointer turns null.
        CDeviceProfileUI* bar = device ? device->findChild<CDeviceProfileUI*>() : nullptr;
        const int kind = device ? DeviceKindOf(*device) : 0;
        if (!bar || kind == 0)
            return std::nullopt;
        return Page{*device, *bar, ProfileOperations(device->UserDataFolder(), device->DefaultProfilePath(), kind)};
    }
};

// Walks up from the control itself through its parents. It returns the nearest widget that is a
// device page, or null when it reaches the top.
CHalvorinUSBDevice* PageOf(QWidget* control)
{
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (auto* page = qobject_cast<CHalvorinUSBDevice*>(widget))
            return page;
    }
    return nullptr;
}

// window() is called each time a prompt opens, so the prompts use whatever window exists then.
// confirm is true only when the box returns 1.
ProfilePrompts DesktopProfilePrompts(std::function<QWidget*()> window)
{
    return {
        [window](const QString& textId) { return ShowMessageBox(window(), {}, textId, DpiOf(window()), true, 1) == 1; },
        [window](const QString& textId) { ShowMessageBox(window(), {}, textId, DpiOf(window()), true, 0); },
        [window] { return QFileDialog::getOpenFileName(window(), {}, {}, kProfileFilter); },
        [window] { return QFileDialog::getSaveFileName(window(), {}, {}, kProfileFilter); },
    };
}

// Both registered callbacks capture this, so the owner must outlive CNotifyOwners' use of them;
// copying is deleted for the same reason.
CProfileOwner::CProfileOwner(CNotifyOwners& owners, ProfilePrompts prompts)
    : m_owners(owners), m_prompts(std::move(prompts))
{
    owners.Register(NotifyOwner::ProfileOperations, [this](TNotifyUI& msg) { OnNotify(msg); });
    owners.RegisterTimer(CMainWnd::kTimerProfileSwitch, [this] { OnSwitchTimer(); });
}

// The bail-out conditions match Page::Of, so a page bound here is also one that OnNotify acts on.
void CProfileOwner::BindPage(CHalvorinUSBDevice& device)
{
    CDeviceProfileUI* bar = device.findChild<CDeviceProfileUI*>();
    const int kind = DeviceKindOf(device);
    if (!bar || kind == 0)
        return;
    bar->SetDeviceKind(kind);
    bar->SetPaths(device.UserDataFolder(), device.DefaultProfilePath());
    bar->SetFunctionTabScope(&device);
    bar->LoadProfileList();
}

void CProfileOwner::OnNotify(const TNotifyUI& msg)
{
    // Notifications from controls outside a device page with a bar and a known kind are dropped.
    const auto page = Page::Of(PageOf(msg.pSender));
    if (!page)
        return;
    const QString name = msg.pSender->objectName();
    // A combo selection only schedules a switch; any other itemselect is ignored.
    if (msg.sType == QLatin1String("itemselect")) {
        if (name == QLatin1String("device_profile_combo"))
            ScheduleSwitch(page->device);
        return;
    }
    if (msg.sType != QLatin1String("click"))
        return;
    // Maps each button name to the member that runs it; the first equal name runs and returns. The
    // spread button is handled after this table because it needs no operation.
    const std::pair<const char*, void (CProfileOwner::*)(const Page&)> operations[] = {
        {"device_add_btn", &CProfileOwner::Add},       {"device_copy_btn", &CProfileOwner::Copy},
        {"device_profile_edit_save_btn", &CProfileOwner::Rename}, {"device_sub_btn", &CProfileOwner::Delete},
        {"device_reset_btn", &CProfileOwner::Reset},   {"default_btn", &CProfileOwner::RestoreDefaults},
        {"device_import_btn", &CProfileOwner::Import}, {"device_export_btn", &CProfileOwner::Export},
    };
    for (const auto& [button, operation] : operations) {
        if (name == QLatin1String(button)) {
            (this->*operation)(*page);
            return;
        }
    }
    if (name == QLatin1String("profile_fun_spread_btn"))
        page->bar.ShowProfileMenu(!page->bar.IsProfileMenuVisible());
}

// On Done the combo shows the new list with index selected. Every other status leaves the combo
// untouched and returns false, and Unchanged does so without any message.
bool CProfileOwner::Show(const Page& page, const ProfileOutcome& outcome, int index, const QString& refusedTextId)
{
    using Status = ProfileOutcome::Status;
    switch (outcome.status) {
    case Status::Done:
        page.bar.ShowList(outcome.list, index);
        return true;
    case Status::NameInUse:
        m_prompts.notice(QStringLiteral("message_text_5"));
        break;
    case Status::BlankName:
        m_prompts.notice(QStringLiteral("message_text_25"));
        break;
    case Status::NotAProfile:
        ShowFileFailure(page.device, refusedTextId, outcome.file);
        break;
    case Status::NotForThisDevice:
        ShowStatusText(page.device, TextNaming(QStringLiteral("profile_import_foreign_text"), outcome.file)
                                        .replace(QStringLiteral("%r"), outcome.misfit));
        break;
    case Status::WriteFailed:
        ShowFileFailure(page.device, QStringLiteral("profile_file_failed_text"), outcome.file);
        break;
    case Status::Unchanged:
        break;
    }
    // The combo stays as it is: the list on disk did not change.
    return false;
}

void CProfileOwner::Add(const Page& page)
{
    // At kMaxAddedProfiles the click is ignored, with no message.
    if (page.bar.ProfileCount() >= kMaxAddedProfiles)
        return;
    const ProfileOutcome outcome = page.operations.Add();
    // The list selects the new profile for the next start: the page takes it now, so both agree.
    if (Show(page, outcome, ProfileListFile::SelectedIndex(outcome.list))) {
        // Until the switch, no key of the profile that is going is offered for editing.
        page.device.ForgetSelectedKey();
        ScheduleSwitch(page.device);
    }
}

void CProfileOwner::Copy(const Page& page)
{
    // The copy keeps the current selection, so the device keeps its profile and no switch is
    // needed.
    Show(page, page.operations.Copy(page.Selected()), page.Selected());
}

void CProfileOwner::Rename(const Page& page)
{
    Show(page, page.operations.Rename(page.Selected(), page.bar.GetNameEditText()), page.Selected());
}

void CProfileOwner::Delete(const Page& page)
{
    // After a delete the combo shows what the list now selects, and the switch makes the device
    // load that profile.
    const ProfileOutcome outcome = page.operations.Delete(page.Selected());
    if (Show(page, outcome, ProfileListFile::SelectedIndex(outcome.list)))
        ScheduleSwitch(page.device);
}

void CProfileOwner::Reset(const Page& page)
{
    // Unlike a combo selection, a reset switches at once without waiting for the timer.
    // m_profileReset runs only when that switch path was reached and a callback has been set.
    if (!m_prompts.confirm(QStringLiteral("message_text_22")))
        return;
    const int selected = page.Selected();
    if (!Show(page, page.operations.Reset(selected), selected))
        return;
    Switch(page);
    if (m_profileReset)
        m_profileReset();
}

void CProfileOwner::RestoreDefaults(const Page& page)
{
    if (!m_prompts.confirm(QStringLiteral("message_text_22")))
        return;
    // The defaults go into the profile the combo shows, also while its switch still waits.
    const ProfileOutcome selected = page.operations.Select(page.Selected());
    // Only a failed write stops the defaults; any other status still lets them go into the
    // selected profile.
    if (selected.status == ProfileOutcome::Status::WriteFailed) {
        Show(page, selected, page.Selected());
        return;
    }
    // Select above has already made the combo's profile current. A switch still waiting would
    // reload it and send it again, so it is dropped.
    std::erase(m_pendingSwitches, QPointer(&page.device));
    page.device.ReloadProfile();
    page.device.ResetFromProfile();
    SendProfile(page.device);
}

void CProfileOwner::Import(const Page& page)
{
    // Without a selected profile, or when the dialog is cancelled (empty path), nothing is
    // imported.
    if (page.Selected() < 0)
        return;
    const QString path = m_prompts.openFilePath();
    if (path.isEmpty())
        return;
    Show(page, page.operations.Import(path), page.Selected(), QStringLiteral("profile_import_refused_text"));
}

void CProfileOwner::Export(const Page& page)
{
    if (page.Selected() < 0)
        return;
    QString path = m_prompts.saveFilePath();
    if (path.isEmpty())
        return;
    // "backup" becomes "backup.json", while "backup.txt" keeps its suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    // Refused when the profile's own document does not parse.
    Show(page, page.operations.Export(page.Selected(), path), page.Selected(),
         QStringLiteral("profile_export_unreadable_text"));
}

void CProfileOwner::ScheduleSwitch(CHalvorinUSBDevice& device)
{
    const QPointer<CHalvorinUSBDevice> pending(&device);
    // The QPointer comparison keeps a page queued only once. Scrolling across three entries leaves
    // one entry, and the timer restarts each time, so the switch runs 400 ms after the last
    // selection.
    if (std::ranges::find(m_pendingSwitches, pending) == m_pendingSwitches.end())
        m_pendingSwitches.push_back(pending);
    // Each selection starts the wait again.
    m_owners.StartTimer(CMainWnd::kTimerProfileSwitch, kSwitchDelayMs);
}

void CProfileOwner::OnSwitchTimer()
{
    // The queue is emptied before any switch runs. Switch's own erase then finds nothing, and
    // pages scheduled during the loop wait for the next timer.
    const std::vector<QPointer<CHalvorinUSBDevice>> pending = std::exchange(m_pendingSwitches, {});
    for (const QPointer<CHalvorinUSBDevice>& device : pending) {
        if (const auto page = Page::Of(device))
            Switch(*page);
    }
}

void CProfileOwner::Switch(const Page& page)
{
    // When Reset calls this directly, removing the page keeps a waiting timer from switching it a
    // second time.
    std::erase(m_pendingSwitches, QPointer(&page.device));
    const int selected = page.Selected();
    const ProfileOutcome outcome = page.operations.Select(selected);
    // The combo shows what the list selects: on a failed write, or a selection the list
    // no longer has (it changed on disk), the profile the device keeps.
    Show(page, outcome, selected);
    page.bar.ShowList(outcome.list, ProfileListFile::SelectedIndex(outcome.list));
    // On a failed write the device keeps its current profile and nothing is reloaded or sent.
    if (outcome.status == ProfileOutcome::Status::WriteFailed)
        return;
    TakeSelectedProfile(page.device);
}

}  // namespace q31::app
