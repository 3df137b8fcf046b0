// What every device page does with its profile document and its lists:
// loading the profile its profile list selects, taking its lighting, saving
// it, the macro list and its download, the light mode codes and the lighting
// editor's effect list.
#include "devices/halvorin_usb_device.h"
#include "devices/light_mode_codes.h"
#include "devices/macro_write_message.h"
#include "lighting/light_control_ui.h"
#include "macros/macro_download.h"
#include "macros/macro_files.h"
#include "platform/debug_log.h"
#include "profiles/basic_profile_data.h"
#include "profiles/profile_list_file.h"
#include "ui/msg_wnd.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"

#include <utility>

namespace {

// Brightness and speed both run from 0 to 4 on every device.
constexpr int kLightLevels = 4;

}  // namespace

// Clears the selected key and points the profile at the default document, then reads the profile
// list (creating it if needed) and loads the device section of the entry its selection index
// names. When the index is out of range, the profile keeps the default path and no section is
// loaded here.
void CHalvorinUSBDevice::LoadSelectedProfile(CBasicProfiledata& profile)
{
    ForgetSelectedKey();
    profile.SetDefaultDocumentPath(DefaultProfilePath());
    const q31::ProfileListFile files(UserDataFolder(), DefaultProfilePath());
    const Json::Value list = files.LoadOrCreate();
    const auto entries = q31::ProfileListFile::Entries(list);
    const int selected = q31::ProfileListFile::SelectedIndex(list);
    // Guards a negative or too-large selection: for example, index 3 in a list of three entries (0
    // to 2) returns here.
    if (selected < 0 || std::size_t(selected) >= entries.size())
        return;
    const QString path = files.DocumentPath(entries[selected].id);
    profile.SetDocumentPath(path);
    profile.LoadDeviceSection(path);
}

void CHalvorinUSBDevice::TakeLightSettings(const LightSettings& light)
{
    // The packed words go through SetLightSettings, so a derived class's override also runs. The
    // headset's override writes the settings back into its profile.
    const LightWords words = PackLightWords(light);
    SetLightSettings(words[0], words[1], words[2], words[3]);
}

void CHalvorinUSBDevice::ShowMacroWriteMessage(int result, const std::vector<std::uint16_t>& revertedKeys)
{
    // An empty message means the result needs no notice, so neither the signal nor the box
    // appears, even when keys were reverted.
    QString text = q31::devices::MacroWriteMessage(result);
    if (text.isEmpty())
        return;
    QStringList names;
    for (const std::uint16_t key : revertedKeys)
        names.push_back(KeyName(key));
    // The names of reverted keys follow a blank line and a translated label, joined with commas,
    // for example "<message>\n\n<label> A, B".
    if (!names.isEmpty())
        text += QStringLiteral("\n\n") + CResourceManager::GetInstance().GetText(QStringLiteral("macro_keys_reverted_text")) +
                QLatin1Char(' ') + names.join(QStringLiteral(", "));
    emit MacroMessageShown(text);
    const CPaintManagerUI* manager = CPaintManagerUI::ForControl(this);
    // The text is already in the user's language, with the count filled in.
    ShowMessageBox(this, QString(), text, manager ? manager->GetDPI() : CPaintManagerUI::kDefaultDpi, false, 0);
}

void CHalvorinUSBDevice::ShowProfileWrite(const q31::devices::ProfileWriteResult& written)
{
    // A missing read is shown alone; the write result, the shoot count and the macro message are
    // then skipped.
    if (written.missing) {
        ShowMissingRead(*written.missing);
        return;
    }
    if (written.result != q31::kResultSuccess)
        OutputDebugText(QStringLiteral("%1: the write stopped on its way (%2)").arg(m_kindName).arg(written.result));
    ShowWriteResult(written.result == q31::kResultSuccess);
    // The status line reports how many shoot bullets went over the limit, and only when that count
    // is positive.
    if (written.shootBulletsTooMany > 0)
        ShowStatusLine(QStringLiteral("shoot_too_many_text"), written.shootBulletsTooMany);
    ShowMacroWriteMessage(written.macros, written.revertedKeys);
}

QStringList CHalvorinUSBDevice::MacroNames() const
{
    QStringList names;
    for (const q31::macros::MacroEntry& entry : q31::macros::MacroFolder(UserDataFolder()).ReadList())
        names.push_back(entry.name);
    return names;
}

std::vector<std::uint8_t> CHalvorinUSBDevice::LightModeCodes(int kindIndex) const
{
    return q31::devices::ReadLightModeCodes(DefaultDataFolder() + QStringLiteral("default_light.json"), kindIndex);
}

void CHalvorinUSBDevice::SetUpLightEditor(int deviceKind, int kindIndex)
{
    if (!m_lightControl)
        return;
    m_lightControl->SetDeviceKind(deviceKind);
    LoadNameLists();
    QStringList names;
    std::vector<bool> visible;
    for (const q31::devices::EffectListEntry& effect :
         q31::devices::ReadEffectList(DefaultDataFolder() + QStringLiteral("default_light.json"), kindIndex)) {
        names.push_back(effect.name);
        visible.push_back(effect.visible);
    }
    // Brightness and speed are both offered up to kLightLevels.
    m_lightControl->SetEffectList(names, visible, kLightLevels, kLightLevels);
}

void CHalvorinUSBDevice::ShowLightEditor()
{
    if (!m_lightControl)
        return;
    // The editor receives the current settings in the same four-word form that SetLightSettings
    // takes.
    const LightWords words = PackLightWords(GetLightSettingsBytes());
    m_lightControl->ShowLightSettings(words[0], words[1], words[2], words[3]);
}

bool CHalvorinUSBDevice::SaveProfileDocument(CBasicProfiledata& profile)
{
    // m_unsaved becomes true when Save fails. The old value is kept so that the first successful
    // save after a failure reports success once, while ordinary saves stay silent.
    const bool wasUnsaved = std::exchange(m_unsaved, !profile.Save());
    if (!m_unsaved) {
        if (wasUnsaved)
            ShowWriteResult(true);
        return true;
    }
    OutputDebugText(QStringLiteral("%1: the profile could not be saved").arg(m_kindName));
    ShowStatusLine(QStringLiteral("device_save_failed_text"));
    return false;
}

int CHalvorinUSBDevice::WriteMacros(const std::vector<int>& macros)
{
    // The download runs on the device worker with copies of the folder path and the macro list.
    // Its result arrives later in the second callback, so the 0 returned here says nothing about
    // the outcome.
    AskDevice<int>(
        [this, folder = UserDataFolder(), macros](const CStopEvent&) {
            return DownloadMacros(q31::macros::MacroFolder(folder), macros);
        },
        [this](int result) {
            // Any outcome other than Failed is shown as a successful write, followed by the
            // result's own message.
            ShowWriteResult(q31::macros::OutcomeOfMacroWrite(result) != q31::macros::MacroWriteOutcome::Failed);
            ShowMacroWriteMessage(result);
        },
        "macros");
    return 0;
}

int CHalvorinUSBDevice::DownloadMacros(const q31::macros::MacroFolder& folder, const std::vector<int>& macros)
{
    return q31::macros::WriteMacros(m_commandLink, folder, macros);
}
