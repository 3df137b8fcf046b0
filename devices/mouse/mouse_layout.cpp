/*
 * Finds where each mouse button sits in the key table the mouse reports, by comparing every slot's
 * three-byte code with the button's factory code. ReadMouseLayout does the sizing, the key table
 * read and the slot and DPI derivation inside one configuration bracket. Every command in it
 * passes through the same MouseLinkGate. EnsureMouseLayout reads only when no successful read is
 * held.
 */
#include "devices/mouse/mouse_layout.h"

#include "devices/config_bracket.h"
#include "devices/mouse/mouse_link_gate.h"

#include <algorithm>

namespace q31::devices {

const std::array<MouseButton, kMouseButtons>& MouseButtonTable()
{
    static constexpr std::array<MouseButton, kMouseButtons> kButtons = {{
        {"mouse_key_left", {0x10, 0x01, 0x00}},
        {"mouse_key_right", {0x10, 0x02, 0x00}},
        {"mouse_key_middle", {0x10, 0x04, 0x00}},
        {"mouse_key_forward", {0x10, 0x10, 0x00}},
        {"mouse_key_back", {0x10, 0x08, 0x00}},
        {"mouse_key_DPI_add", {0x13, 0x01, 0x00}},
        {"mouse_key_DPI_sub", {0x13, 0x02, 0x00}},
        {"mouse_key_DPI_loop", {0x13, 0x03, 0x00}},
        {"keyboard_key_GM", {0xA0, 0x1B, 0x00}},
        {"mouse_key_M8_key", {0x16, 0x90, 0x01}},
        {"mouse_key_fire_key", {0x14, 0x78, 0x02}},
    }};
    return kButtons;
}

MouseSlotMap MouseSlotMapOf(int keyCount, const KeyMapImage& keyMap)
{
    MouseSlotMap buttonSlots;
    // Every button starts without a slot, also those the mouse has too few slots for.
    buttonSlots.fill(kNoSlot);
    // keyCount is held to the slots the image can contain, and a negative count gives none,
    // leaving every button without a slot.
    const int count = std::clamp(keyCount, 0, int(keyMap.size() / 3));
    for (int button = 0; button < kMouseButtons; ++button) {
        const FunctionCode& factory = MouseButtonTable()[button].factory;
        for (int slot = 0; slot < count; ++slot) {
            // The first matching slot wins, and later slots with the same code are ignored.
            if (FunctionCode{keyMap[3 * slot], keyMap[3 * slot + 1], keyMap[3 * slot + 2]} == factory) {
                buttonSlots[button] = std::uint8_t(slot);
                break;
            }
        }
    }
    return buttonSlots;
}

MouseLayoutRead ReadMouseLayout(CDeviceLink& link)
{
    MouseLayoutRead read;
    MouseLinkGate gate(link);
    KeyMapSizing sizing;
    read.result = InConfigBracket(
        link,
        [&] {
            // Sizing and the key map read share the gate, so a refusal during sizing also covers
            // the read; a sizing failure returns its code before the key table is read.
            sizing = SizeKeyMapTransfers(link, gate.Gate());
            if (sizing.result != kResultSuccess)
                return sizing.result;
            return gate([&] { return link.ReadKeyMap(read.keyMap.data()); });
        },
        gate.Gate());
    if (read.result != kResultSuccess)
        return read;
    // keyCount, slots and DPI limits are set only after success, so a failed read keeps the
    // defaults of MouseLayoutRead.
    read.keyCount = sizing.positions;
    read.buttonSlots = MouseSlotMapOf(read.keyCount, read.keyMap);
    // When the device information yields no limits, the defaults of DpiLimits are used.
    read.dpi = DpiLimitsOf(sizing.info).value_or(DpiLimits{});
    return read;
}

bool EnsureMouseLayout(CDeviceLink& link, MouseLayoutRead& layout)
{
    // A known layout is never read again, and a closed link returns the held result without
    // sending anything.
    if (!layout.Known() && link.IsOpen())
        layout = ReadMouseLayout(link);
    return layout.Known();
}

}  // namespace q31::devices
