/*
 * Writes a profile to the mouse: the settings record first, then macros and recoil patterns, then
 * the key table that names those macros by slot. Every entry point first makes sure the key layout
 * is known, reading it when needed, because the key table and the DPI clamp are built on it.
 * Results gather in one ProfileWriteResult. result ends as the last step's link code, missing
 * names a layout read that failed, and revertedKeys and shootBulletsTooMany report what was left
 * out.
 */
#include "devices/mouse/mouse_profile_write.h"

#include "devices/mouse/mouse_key_table.h"
#include "devices/mouse/mouse_link_gate.h"
#include "mouse_extras/shoot_send.h"
#include "profiles/mouse_profile_data.h"

namespace q31::devices {
namespace {

constexpr std::uint8_t kPageByte0 = 0;
constexpr std::uint8_t kPageByte59 = 1;

}  // namespace

MouseProfileImage MouseProfileImageOf(const CMouseProfiledata& profile, const std::vector<std::uint8_t>& modeCodes,
                                      ScreenSize screen)
{
    MouseSettings settings;
    settings.light = profile.ReadLightInfo();
    settings.system = profile.ReadMouseSystem();
    // The current stage comes back through the argument, alongside the stages.
    profile.ReadDpiStages(settings.stages, settings.currentStage);
    settings.corrections = profile.ReadCorrections();
    // The key list stays unpacked; the key table is built from it only at write time, on the
    // layout known then.
    return {PackMouseSettings(settings, modeCodes, kPageByte0, kPageByte59, screen), profile.ReadKeyList()};
}

namespace {

// The layout known or read now; false, with the refusal in written, when it cannot be.
bool LayoutForWrite(CDeviceLink& link, MouseLayoutRead& layout, ProfileWriteResult& written)
{
    // A closed link ends the write with no reply and leaves missing unset, since no read was
    // tried.
    if (!link.IsOpen()) {
        written.result = kResultNoReply;
        return false;
    }
    if (EnsureMouseLayout(link, layout))
        return true;
    // A failed layout read reports its own link code.
    written.result = layout.result;
    written.missing = DeviceRead::KeyLayout;
    return false;
}

// True when the write may go on: the patterns were written, or left out
// because they cannot be built; a failing command ends it with its code.
bool WriteProfileShooting(CDeviceLink& link, const std::optional<QString>& shootFolder, ProfileWriteResult& written,
                          const CommandGate& gate)
{
    if (!shootFolder)
        return true;
    const mouse_extras::ShootBlockResult built = mouse_extras::ShootBlockOfFolder(*shootFolder);
    // The bullet refusal is recorded whether or not the rest of the block could be built.
    written.shootBulletsTooMany = built.refusal.bulletsTooMany;
    if (built.bytes.empty())
        return true;
    const mouse_extras::ShootSendResult sent = mouse_extras::WriteShootBlock(link, built.bytes, gate);
    if (sent.outcome == mouse_extras::ShootSendOutcome::Sent)
        return true;
    // A send that failed while its code still reads success is reported as write failed, so the
    // result never claims success.
    written.result = sent.result == kResultSuccess ? kResultWriteFailed : sent.result;
    return false;
}

// The macros and the recoil patterns, then the key table that names the macros by slot.
void WriteKeysAfterLayout(CDeviceLink& link, const MouseLayoutRead& layout, const std::vector<KeyListEntry>& keys,
                          const std::optional<macros::MacroFolder>& macroFolder,
                          const std::optional<QString>& shootFolder, ProfileWriteResult& written)
{
    const int macroCount = MacroCountOf(macroFolder);
    // The table is built before the macros are written: building it gives each used macro its
    // slot, and that order is passed to WriteProfileMacros.
    MouseKeyTable table = BuildMouseKeyTable(layout.keyMap, layout.buttonSlots, keys, macroCount);
    MouseLinkGate gate(link);
    // Macros and recoil patterns share one gate, so a refusal during the macros also stops the
    // patterns, and a failure in either stops before the key table.
    if (!WriteProfileMacros(link, macroFolder, table.macroSlots, written, gate.Gate()) ||
        !WriteProfileShooting(link, shootFolder, written, gate.Gate()))
        return;
    if (!written.MacrosWritten())
        written.revertedKeys = RevertMacroButtons(table, layout.buttonSlots, keys, macroCount);
    // The key table always goes to profile 0 here, and its result replaces the earlier one.
    written.result = WriteMouseKeyTable(link, table.block, 0);
}

}  // namespace

MouseProfileWriteResult WriteMouseProfile(CDeviceLink& link, MouseLayoutRead& layout, const MouseProfileImage& image,
                                          const std::optional<macros::MacroFolder>& macroFolder,
                                          const std::optional<QString>& shootFolder)
{
    MouseProfileWriteResult written;
    if (!LayoutForWrite(link, layout, written))
        return written;
    // The image is copied so the stage clamp leaves the caller's image unchanged.
    MouseSettingsRecord settings = image.settings;
    HoldStagesWithin(settings, layout.dpi);
    written.result = WriteMouseSettings(link, settings, 0);
    // Keys are written only after the settings record succeeded.
    if (written.result == kResultSuccess)
        WriteKeysAfterLayout(link, layout, image.keys, macroFolder, shootFolder, written);
    return written;
}

MouseProfileWriteResult WriteMouseKeys(CDeviceLink& link, MouseLayoutRead& layout,
                                       const std::vector<KeyListEntry>& keys,
                                       const std::optional<macros::MacroFolder>& macroFolder,
                                       const std::optional<QString>& shootFolder)
{
    MouseProfileWriteResult written;
    if (LayoutForWrite(link, layout, written))
        WriteKeysAfterLayout(link, layout, keys, macroFolder, shootFolder, written);
    return written;
}

MouseProfileWriteResult WriteMouseKeyTableOf(CDeviceLink& link, MouseLayoutRead& layout,
                                             const std::vector<KeyListEntry>& keys, int macroCount, int profile)
{
    MouseProfileWriteResult written;
    if (LayoutForWrite(link, layout, written))
        written.result = WriteMouseKeyTable(
            link, BuildMouseKeyTable(layout.keyMap, layout.buttonSlots, keys, macroCount).block, profile);
    return written;
}

MouseProfileWriteResult WriteMouseStages(CDeviceLink& link, MouseLayoutRead& layout, MouseSettingsRecord record,
                                         int profilePage)
{
    MouseProfileWriteResult written;
    if (!LayoutForWrite(link, layout, written)) {
        // A failed layout read is reported as missing DPI limits, since they come from the same
        // read; a closed link leaves missing unset.
        if (written.missing)
            written.missing = DeviceRead::DpiLimits;
        return written;
    }
    // The record is taken by value, so the clamp changes only this copy.
    HoldStagesWithin(record, layout.dpi);
    written.result = WriteMouseSettings(link, record, profilePage);
    return written;
}

}  // namespace q31::devices
