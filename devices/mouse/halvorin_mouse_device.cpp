/*
 * Runs the mouse page's logic. The profile document is loaded into members (keys, light settings,
 * DPI stages and system words), and page changes are written back into it. Mouse writes are built
 * from copies taken on the calling thread and handed to WriteWithLayout together with the last
 * layout read and TakeLayout. The layout, meaning button slots and DPI limits, is read through
 * ReadForPage and kept only when the read is known.
 */
#include "devices/mouse/halvorin_mouse_device.h"

#include "devices/custom_effect_files.h"
#include "devices/custom_effect_modes.h"
#include "devices/light_mode_codes.h"

#include "devices/mouse/mouse_key_table.h"
#include "devices/mouse/mouse_link_gate.h"
#include "devices/mouse/mouse_profile_write.h"
#include "macros/macro_download.h"
#include "macros/macro_files.h"
#include "macros/macro_rebinding.h"
#include "platform/debug_log.h"
#include "ui/control_text.h"
#include "ui/resource_manager.h"

#include <QGuiApplication>
#include <QScreen>

using namespace q31::devices;

namespace {

// The mouse answers its own request to be read again quickly.
constexpr UINT kMouseSyncDelayMs = 50;

}  // namespace

CHalvorinMouseDevice::CHalvorinMouseDevice(QWidget* parent) : CHalvorinUSBDevice(parent)
{
    SetSyncDelay(kMouseSyncDelayMs);
}

CHalvorinMouseDevice::~CHalvorinMouseDevice()
{
    // The device threads are stopped while this class's members still exist.
    StopDeviceThreads();
}

ScreenSize CHalvorinMouseDevice::PrimaryScreenSize()
{
    // Taken once: the mouse is told the screen the program started on.
    static const ScreenSize size = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return ScreenSize{};
        // Logical size times pixel ratio gives device pixels: 1280x720 at ratio 1.5 gives
        // 1920x1080.
        const QSize pixels = screen->size() * screen->devicePixelRatio();
        return ScreenSize{pixels.width(), pixels.height()};
    }();
    return size;
}

void CHalvorinMouseDevice::OnActivated()
{
    ReadDeviceLayout();
    ReloadProfile();
    RefreshPage();
    StartPreviewThread();
}

void CHalvorinMouseDevice::ReadDeviceLayout(DeviceRead needed)
{
    ReadForPage<MouseLayoutRead>(
        [this](const CStopEvent&) { return ReadMouseLayout(m_commandLink); },
        [this, needed](const MouseLayoutRead& read) { TakeLayout(read, needed); }, "layout");
}

void CHalvorinMouseDevice::TakeLayout(const MouseLayoutRead& read, DeviceRead needed)
{
    // On failure m_layout keeps its previous value and the stages are not redrawn.
    if (!read.Known()) {
        // The slots and DPI limits the page knows stay as they were; the next write that needs them reads again.
        OutputDebugText(QStringLiteral("mouse: the layout could not be read (%1)").arg(read.result));
        ShowMissingRead(needed);
        return;
    }
    m_layout = read;
    ShowStages();
}

int CHalvorinMouseDevice::ReloadProfile()
{
    // The override also sets the profile's device index to 0.
    SetKindIndex(0);
    LoadSelectedProfile(m_profile);
    TakeProfile();
    return 1;
}

void CHalvorinMouseDevice::TakeProfile()
{
    m_keys = m_profile.ReadKeyList();
    ApplyProfile();
    // The document's stage list replaces the whole list: a stage it lacks is
    // zero, never one left over from another profile.
    m_stages.clear();
    m_currentStage = 0;
    m_profile.ReadDpiStages(m_stages, m_currentStage);
    m_systemWords = m_profile.ReadMouseSystem();
}

void CHalvorinMouseDevice::ResetFromProfile()
{
    // The shipped default's settings replace those of the profile in use: a
    // reload alone would restore nothing.
    ReloadProfile();
    // m_profile is reloaded from the profile in use, then its device section is overwritten from
    // the default document. That content is taken into the members and saved over the user's
    // profile.
    m_profile.LoadDeviceSection(m_profile.GetDefaultDocumentPath());
    TakeProfile();
    SaveProfile();
    RefreshPage();
}

int CHalvorinMouseDevice::ApplyProfile()
{
    TakeLightSettings(m_profile.ReadLightInfo());
    LoadProfileLighting(m_profile, kKindMouse);
    ShowCustomEffectName();
    return 1;
}

std::optional<QString> CHalvorinMouseDevice::CustomEffectName() const
{
    // The custom list is read from disk only when the effect byte maps to a custom entry.
    const std::optional<int> entry = CustomEntryOfMode(kKindMouse, GetLightSettingsBytes()[kSettingEffect]);
    const std::vector<CustomEffectEntry> list =
        entry ? ReadCustomEffectList(UserDataFolder(), kKindMouse) : std::vector<CustomEffectEntry>{};
    // An entry past the list's end, or one with an empty name, yields nullopt.
    if (entry && std::size_t(*entry) < list.size() && !list[*entry].name.isEmpty())
        return list[*entry].name;
    return std::nullopt;
}

QString CHalvorinMouseDevice::LightModeName() const
{
    if (const std::optional<QString> custom = CustomEffectName())
        return *custom;
    const int mode = GetLightSettingsBytes()[kSettingEffect];
    const std::vector<EffectListEntry> effects =
        ReadEffectList(DefaultDataFolder() + QStringLiteral("default_light.json"), kKindMouse);
    // A custom mode without a usable name, or an index beyond the effect list, shows no name.
    if (CustomEntryOfMode(kKindMouse, mode) || std::size_t(mode) >= effects.size())
        return QString();
    return CResourceManager::GetInstance().GetText(effects[std::size_t(mode)].name);
}

void CHalvorinMouseDevice::ShowCustomEffectName()
{
    auto* combo = findChild<QWidget*>(QStringLiteral("light_combo_modeSelect"));
    if (!combo)
        return;
    if (const std::optional<QString> name = CustomEffectName())
        combo->setToolTip(*name);
    else
        q31::ui::SetTextId(combo, QStringLiteral("light_effect_tip"), "toolTip");
    ShowLogoTip();
}

void CHalvorinMouseDevice::SetLightSettings(DWORD word0, DWORD word1, DWORD word2, DWORD word3)
{
    CHalvorinUSBDevice::SetLightSettings(word0, word1, word2, word3);
    // The base class stores the four words first; the profile takes the resulting bytes.
    m_profile.WriteLightInfo(GetLightSettingsBytes());
}

void CHalvorinMouseDevice::SetKindIndex(int index)
{
    CHalvorinUSBDevice::SetKindIndex(index);
    m_profile.SetDeviceIndex(0);
}

void CHalvorinMouseDevice::SaveProfile()
{
    SaveProfileDocument(m_profile);
}

void CHalvorinMouseDevice::LoadNameLists()
{
    m_macroNames = MacroNames();
    if (CKeySetControlUI* editor = KeyEditor())
        editor->SetMacroNames(m_macroNames);
    // The mode codes are what PackMouseSettings and MouseProfileImageOf translate effect indexes
    // through.
    m_modeCodes = LightModeCodes(kKindMouse);
}

void CHalvorinMouseDevice::SetKeyList(const std::vector<KeyListEntry>& keys)
{
    m_keys = keys;
    m_profile.WriteKeyAssignments(m_keys);
}

void CHalvorinMouseDevice::DropDanglingMacroKeys()
{
    LoadNameLists();
    // The bindings are pruned on a copy; the key list and profile change only when something was
    // dropped.
    std::vector<KeyListEntry> keys = m_keys;
    if (!q31::macros::DropDanglingMacroBindings(keys, int(m_macroNames.size())))
        return;
    SetKeyList(keys);
    ShowKeyCaptions();
}

std::vector<int> CHalvorinMouseDevice::CollectKeyMacros()
{
    return CollectMouseKeyMacros(m_layout.buttonSlots, m_keys, MacroCount());
}

int CHalvorinMouseDevice::WriteKeyTable(int profile, const std::vector<KeyListEntry>& keys)
{
    // The keys and macro count are copied into the lambda now, so later changes to m_keys do not
    // reach this write.
    WriteWithLayout("key table", [profile, keys, macroCount = MacroCount()](CDeviceLink& link, MouseLayoutRead& layout) {
        return WriteMouseKeyTableOf(link, layout, keys, macroCount, profile);
    });
    return 1;
}

void CHalvorinMouseDevice::WriteKeyAssignments()
{
    WriteWithLayout("keys", [keys = m_keys, folder = UserDataFolder()](CDeviceLink& link, MouseLayoutRead& layout) {
        return WriteMouseKeys(link, layout, keys, q31::macros::MacroFolder(folder), folder);
    });
}

int CHalvorinMouseDevice::WriteKeyTableCurrent(int profile)
{
    return WriteKeyTable(profile, m_keys);
}

int CHalvorinMouseDevice::DownloadMacros(const q31::macros::MacroFolder& folder, const std::vector<int>& macros)
{
    // The gate lives for the whole download, and each command passes through it.
    MouseLinkGate gate(m_commandLink);
    return q31::macros::WriteMacros(m_commandLink, folder, macros, gate.Gate());
}

int CHalvorinMouseDevice::WriteSettings(int profile, int value, int value3, int value4, int value5)
{
    const MouseSettings settings{GetLightSettingsBytes(), m_systemWords, m_currentStage, m_stages,
                                 m_profile.ReadCorrections()};
    // Only the low byte of value and value3 is kept.
    const MouseSettingsRecord record = PackMouseSettings(settings, m_modeCodes, std::uint8_t(value),
                                                         std::uint8_t(value3), ScreenSize{value4, value5});
    WriteWithLayout("settings", [record, profile](CDeviceLink& link, MouseLayoutRead& layout) {
        return WriteMouseStages(link, layout, record, profile);
    });
    return 1;
}

void CHalvorinMouseDevice::SendSettings()
{
    const ScreenSize screen = PrimaryScreenSize();
    // Page settings profile 0, byte 0 is 0, byte 59 is 1, and the primary screen size fills the
    // screen fields.
    WriteSettings(0, 0, 1, screen.width, screen.height);
}

void CHalvorinMouseDevice::ApplyProfileToDevice()
{
    // The macro names and mode codes are refreshed before the image is built, so it uses the
    // current codes.
    LoadNameLists();
    WriteWithLayout("profile", [image = MouseProfileImageOf(m_profile, m_modeCodes, PrimaryScreenSize()),
                                folder = UserDataFolder()](CDeviceLink& link, MouseLayoutRead& layout) {
        return WriteMouseProfile(link, layout, image, q31::macros::MacroFolder(folder), folder);
    });
}
