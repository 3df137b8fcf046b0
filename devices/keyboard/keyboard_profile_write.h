#pragma once
// Putting a keyboard profile on the keyboard, in the order a profile switch
// needs: settings record, macros, custom colours, key table. The keys name
// their macros by the slots of the macro block written just before them.
// Shared by the keyboard page and the command line tool.
#include "devices/keyboard/keyboard_layout.h"
#include "devices/keyboard/keyboard_layout_read.h"
#include "devices/keyboard/keyboard_settings_record.h"
#include "devices/profile_macro_step.h"
#include "macros/macro_files.h"
#include "protocol/result_codes.h"

#include <cstdint>
#include <optional>
#include <vector>

class CDeviceLink;
class CKeyboardProfiledata;

namespace q31::devices {

// The light mode in which the keyboard shows the custom colours.
inline constexpr int kCustomColourMode = 19;
inline constexpr int kColourPageSize = 512;

struct KeyboardCustomColours {
    int group = 0;                      // the colour page
    std::vector<CustomColour> colours;  // per logical key; alpha is the brightness
};

struct KeyboardProfileImage {
    KeyboardSettingsRecord settings{};
    std::vector<KeyListEntry> keys;
    std::optional<KeyboardCustomColours> colours;  // none outside the custom colour mode
};

// What the profile document puts on the keyboard. modeCodes: the keyboard's
// light mode codes, in mode index order.
KeyboardProfileImage KeyboardProfileImageOf(CKeyboardProfiledata& profile, const std::vector<std::uint8_t>& modeCodes);

// Each key's colour at its light, scaled by its brightness.
KeyboardImage CustomColourPage(const KeyboardLayout& layout, const std::vector<CustomColour>& colours);

// Each returns the first failing link code; a configuration bracket it opens
// is closed also when a command fails.
int WriteKeyboardSettings(CDeviceLink& link, const KeyboardSettingsRecord& record, std::uint16_t address);
// The block length comes from the keyboard's own count of key positions.
int WriteKeyboardKeyTable(CDeviceLink& link, const KeyboardImage& block, int bank);
// Whether the group's colour page lies inside the 16-bit address space.
bool CustomGroupFits(int group);
// A group whose page lies past the 16-bit address space is refused before anything is sent.
int WriteCustomColours(CDeviceLink& link, const KeyboardLayout& layout, const KeyboardCustomColours& colours);

using KeyboardProfileWriteResult = ProfileWriteResult;

// Each of the three builds its bytes on the layout only: one not yet known is
// read first (and kept in layout), and when that fails nothing is sent
// (missing KeyLayout, result the read's failing link code).
//
// Settings, macros, custom colours, key table in bank 0. A macro block that
// is not written is reported and the rest still written, with the keys bound
// to its macros at their default codes (revertedKeys). Without a macro folder
// the macro-bound keys get their default codes, as with an empty macro list.
KeyboardProfileWriteResult WriteKeyboardProfile(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                const KeyboardProfileImage& profile,
                                                const std::optional<macros::MacroFolder>& macroFolder);
// The key save: macros, then the key table in bank 0, as above.
KeyboardProfileWriteResult WriteKeyboardKeys(CDeviceLink& link, KeyboardLayoutRead& layout,
                                             const std::vector<KeyListEntry>& keys,
                                             const std::optional<macros::MacroFolder>& macroFolder);
// The key table alone, its macros named by the slots of the block the keyboard holds.
KeyboardProfileWriteResult WriteKeyboardKeyTableOf(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                   const std::vector<KeyListEntry>& keys, int macroCount, int bank);
KeyboardProfileWriteResult WriteKeyboardCustomColours(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                      const KeyboardCustomColours& colours);
// The settings record that names the custom group, then the group's colour page
// when given. The page is built on the layout and refused when that cannot be
// known; neither goes out when the group's page does not fit.
KeyboardProfileWriteResult WriteKeyboardCustomGroup(CDeviceLink& link, KeyboardLayoutRead& layout,
                                                    const KeyboardSettingsRecord& settings,
                                                    const std::optional<KeyboardCustomColours>& colours);
// A key painted in the custom colour mode: its group's colour page, on the
// cable only; a link that went over to the receiver meanwhile is sent nothing.
KeyboardProfileWriteResult WritePaintedKey(CDeviceLink& link, KeyboardLayoutRead& layout,
                                           const KeyboardCustomColours& colours);

}  // namespace q31::devices
