#pragma once
// Putting a mouse profile on the mouse, in the order a profile switch needs:
// settings record, macros, key table. The buttons name their macros by the
// slots of the macro block written just before them. Shared by the mouse page
// and the command line tool.
#include "devices/mouse/mouse_layout.h"
#include "devices/mouse/mouse_settings_record.h"
#include "devices/profile_macro_step.h"
#include "macros/macro_files.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CDeviceLink;
class CMouseProfiledata;

namespace q31::devices {

struct MouseProfileImage {
    MouseSettingsRecord settings{};  // for profile page 0: byte 0 = 0, byte 59 = 1
    std::vector<KeyListEntry> keys;  // one per button, in button order
};

// What the profile document puts on the mouse. modeCodes: the mouse's light
// mode codes, in mode index order; screen: the primary screen's size.
MouseProfileImage MouseProfileImageOf(const CMouseProfiledata& profile, const std::vector<std::uint8_t>& modeCodes,
                                      ScreenSize screen);

using MouseProfileWriteResult = ProfileWriteResult;

// Each builds its bytes on the layout and DPI limits only: a layout not yet
// known is read first (and kept in layout), and when that fails nothing is
// sent (missing names the read, result its failing link code). Every command through a
// receiver waits for the mouse to answer (mouse_link_gate.h).
//
// Settings (stage indices held within the mouse's range), macros, key table
// for profile 0. A macro block that is not written is reported and the rest
// still written, with the buttons bound to its macros at their default codes
// (revertedKeys). Without a macro folder the macro-bound buttons get their
// default codes, as with an empty macro list.
//
// The recoil patterns of shootFolder follow the macros, as part of the
// mouse's macro step; a set that cannot be built is left out (too many
// bullets: reported in shootBulletsTooMany) and the write goes on.
MouseProfileWriteResult WriteMouseProfile(CDeviceLink& link, MouseLayoutRead& layout, const MouseProfileImage& image,
                                          const std::optional<macros::MacroFolder>& macroFolder,
                                          const std::optional<QString>& shootFolder = std::nullopt);
// The key save: macros and recoil patterns, then the key table, as above.
MouseProfileWriteResult WriteMouseKeys(CDeviceLink& link, MouseLayoutRead& layout,
                                       const std::vector<KeyListEntry>& keys,
                                       const std::optional<macros::MacroFolder>& macroFolder,
                                       const std::optional<QString>& shootFolder = std::nullopt);
// The key table alone, its macros named by the slots of the block the mouse holds.
MouseProfileWriteResult WriteMouseKeyTableOf(CDeviceLink& link, MouseLayoutRead& layout,
                                             const std::vector<KeyListEntry>& keys, int macroCount, int profile);
// The settings record of a page change: it carries the DPI stages, so it
// needs the DPI limits (missing DpiLimits without them).
MouseProfileWriteResult WriteMouseStages(CDeviceLink& link, MouseLayoutRead& layout, MouseSettingsRecord record,
                                         int profilePage);

}  // namespace q31::devices
