/*
 * Puts a keyboard profile, or parts of it, on the keyboard over a CDeviceLink. A profile document
 * is first turned into a KeyboardProfileImage. The settings record, macro block, colour page and
 * key table are then sent in that order. The key table goes last because it names macros by the
 * slots of the block just sent. Bytes laid out by position need the keyboard layout, so each write
 * of them first passes LayoutForWrite, which reads the layout on demand and stops the write when
 * it cannot be known.
 */
#include "devices/keyboard/keyboard_profile_write.h"

#include "devices/config_bracket.h"
#include "devices/key_map_transfers.h"
#include "devices/keyboard/keyboard_key_table.h"
#include "devices/keyboard/keyboard_layout_read.h"
#include "profiles/keyboard_profile_data.h"
#include "protocol/device_link.h"

#include <algorithm>

namespace q31::devices {
namespace {

constexpr int kModeIndexByte = 0;
// The 16-bit address space that colour pages must lie in.
constexpr std::uint32_t kAddressSpace = 0x10000;

std::uint8_t Scaled(std::uint8_t value, std::uint8_t brightness)
{
    // Brightness as a fraction of 256: 200 at brightness 128 gives 100, and 255 at 255 gives 254.
    return std::uint8_t(value * brightness / 256);
}

}  // namespace

KeyboardProfileImage KeyboardProfileImageOf(CKeyboardProfiledata& profile, const std::vector<std::uint8_t>& modeCodes)
{
    const LightSettings light = profile.ReadLightInfo();
    KeyboardProfileImage image;
    // The profile byte is packed as 0, and the flags come from the profile's system words.
    image.settings = PackKeyboardSettings(0, light, KeyboardFlagsOf(profile.ReadKeyboardSystem()), modeCodes);
    image.keys = profile.ReadKeyList();
    // Colours are read only in the custom colour mode, for the group the light settings name and
    // for all 126 keys.
    if (light[kModeIndexByte] == kCustomColourMode) {
        const int group = light[kKeyboardCustomGroup];
        image.colours = KeyboardCustomColours{group, profile.ReadCustomLightColors(group, kKeyboardKeys)};
    }
    return image;
}

KeyboardImage CustomColourPage(const KeyboardLayout& layout, const std::vector<CustomColour>& colours)
{
    // Zeroed, so a light no key is bound to stays 0 in all three channels.
    KeyboardImage page{};
    // Colours past 126 keys are ignored. A short list leaves the remaining keys' lights at 0.
    const std::size_t keys = std::min(colours.size(), layout.lightOfKey.size());
    for (std::size_t key = 0; key < keys; ++key) {
        const int light = layout.lightOfKey[key];
        // Keys off this keyboard or without a light are skipped. A light below 170 keeps 3 * light
        // + 2 at most 509.
        if (light >= kMaxKeyPositions)
            continue;
        const CustomColour& colour = colours[key];
        page[3 * light] = Scaled(colour.red, colour.alpha);
        page[3 * light + 1] = Scaled(colour.green, colour.alpha);
        page[3 * light + 2] = Scaled(colour.blue, colour.alpha);
    }
    return page;
}

int WriteKeyboardSettings(CDeviceLink& link, const KeyboardSettingsRecord& record, std::uint16_t address)
{
    return InConfigBracket(link, [&] { return link.WriteParams(record.data(), record.size(), address); });
}

int WriteKeyboardKeyTable(CDeviceLink& link, const KeyboardImage& block, int bank)
{
    return WriteKeyMapImage(link, block, bank);
}

bool CustomGroupFits(int group)
{
    // Pages are 512 bytes, so groups 0 to 127 fit: group 127 starts at 65024, and 128 would start
    // at 65536.
    return group >= 0 && std::uint32_t(group) * kColourPageSize < kAddressSpace;
}

int WriteCustomColours(CDeviceLink& link, const KeyboardLayout& layout, const KeyboardCustomColours& colours)
{
    if (!CustomGroupFits(colours.group))
        return kResultWriteFailed;
    const KeyboardImage page = CustomColourPage(layout, colours.colours);
    // Only the bytes of the reported positions are sent: 104 positions send 312 bytes of the page.
    const auto length = std::size_t(3 * std::clamp(layout.positions, 0, kMaxKeyPositions));
    return InConfigBracket(link, [&] { return link.WritePage(page.data(), length, colours.group, kColourPageSize); });
}

namespace {

// The layout known or read now; false, with the refusal in written, when it cannot be.
bool LayoutForWrite(CDeviceLink& link, KeyboardLayoutRead& layout, ProfileWriteResult& written)
{
    // A closed link is refused before the layout is touched, so a held layout and its result stay
    // as they were.
    if (!link.IsOpen()) {
        written.result = kResultNoReply;
        return false;
    }
    if (EnsureKeyboardLayout(link, layout))
        return true;
    // The read's failing code is passed on, with the key layout marked missing.
    written.result = layout.result;
    written.missing = DeviceRead::KeyLayout;
    return false;
}

// Macros, the custom colours when given, then the key table that names the macros by slot.
void WriteKeysAfterLayout(CDeviceLink& link, const KeyboardLayoutRead& layout, const std::vector<KeyListEntry>& keys,
                          const KeyboardCustomColours* colours, const std::optional<macros::MacroFolder>& macroFolder,
                          ProfileWriteResult& written)
{
    const int macroCount = MacroCountOf(macroFolder);
    // Built before the macros go out, because building fills macroSlots, the order
    // WriteProfileMacros writes the macro block in.
    KeyboardKeyTable table = BuildKeyboardKeyTable(layout.keyMap, layout.layout, keys, macroCount);
    // When this returns false, nothing more is sent and written keeps what WriteProfileMacros put
    // there.
    if (!WriteProfileMacros(link, macroFolder, table.macroSlots, written))
        return;
    if (!written.MacrosWritten())
        written.revertedKeys = RevertMacroKeys(table, layout.layout, keys, macroCount);
    if (colours) {
        written.result = WriteCustomColours(link, layout.layout, *colours);
        // A failed colour page keeps the key table from going out.
        if (written.result != kResultSuccess)
            return;
    }
    written.result = WriteKeyboardKeyTable(link, table.block, 0);
}

}  // namespace

KeyboardProfileWriteResult WriteKeyboardProfile(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                const KeyboardProfileImage& profile,
                                                const std::optional<macros::MacroFolder>& macroFolder)
{
    KeyboardProfileWriteResult written;
    // The settings record names the group: neither goes out when the group's page cannot.
    if (profile.colours && !CustomGroupFits(profile.colours->group)) {
        written.result = kResultWriteFailed;
        return written;
    }
    // The layout is read before the settings go out, so a failed read sends nothing at all.
    if (!LayoutForWrite(link, layout, written))
        return written;
    written.result = WriteKeyboardSettings(link, profile.settings, 0);
    // A failed settings write skips macros, colours and the key table.
    if (written.result == kResultSuccess)
        WriteKeysAfterLayout(link, layout, profile.keys, profile.colours ? &*profile.colours : nullptr, macroFolder,
                             written);
    return written;
}

KeyboardProfileWriteResult WriteKeyboardKeys(CDeviceLink& link, KeyboardLayoutRead& layout,
                                             const std::vector<KeyListEntry>& keys,
                                             const std::optional<macros::MacroFolder>& macroFolder)
{
    KeyboardProfileWriteResult written;
    if (LayoutForWrite(link, layout, written))
        WriteKeysAfterLayout(link, layout, keys, nullptr, macroFolder, written);
    return written;
}

KeyboardProfileWriteResult WriteKeyboardKeyTableOf(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                   const std::vector<KeyListEntry>& keys, int macroCount, int bank)
{
    KeyboardProfileWriteResult written;
    if (LayoutForWrite(link, layout, written))
        written.result = WriteKeyboardKeyTable(
            link, BuildKeyboardKeyTable(layout.keyMap, layout.layout, keys, macroCount).block, bank);
    return written;
}

KeyboardProfileWriteResult WriteKeyboardCustomColours(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                      const KeyboardCustomColours& colours)
{
    KeyboardProfileWriteResult written;
    if (LayoutForWrite(link, layout, written))
        written.result = WriteCustomColours(link, layout.layout, colours);
    return written;
}

KeyboardProfileWriteResult WriteKeyboardCustomGroup(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                    const KeyboardSettingsRecord& settings,
                                                    const std::optional<KeyboardCustomColours>& colours)
{
    KeyboardProfileWriteResult written;
    if (colours && !CustomGroupFits(colours->group)) {
        written.result = kResultWriteFailed;
        return written;
    }
    if (!link.IsOpen()) {
        written.result = kResultNoReply;
        return written;
    }
    // The record is the profile's own; only the page is laid out on what was read.
    written.result = WriteKeyboardSettings(link, settings, 0);
    // A failed layout read replaces the settings' success with the read's code and marks the key
    // layout missing.
    if (colours && written.result == kResultSuccess && LayoutForWrite(link, layout, written))
        written.result = WriteCustomColours(link, layout.layout, *colours);
    return written;
}

KeyboardProfileWriteResult WritePaintedKey(CDeviceLink& link, KeyboardLayoutRead& layout,
                                           const KeyboardCustomColours& colours)
{
    // A default result is returned without any write. A closed link goes on and is reported as no
    // reply by LayoutForWrite.
    if (link.IsOpen() && link.IsReceiverMode())
        return {};
    return WriteKeyboardCustomColours(link, layout, colours);
}

}  // namespace q31::devices
