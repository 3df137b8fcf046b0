/*
 * Builds the mouse's key table image by putting each button's three-byte function code at the slot
 * where the layout found that button. It also collects the macros those codes name, in slot order.
 * The same build serves the write and the macro collection, and after a macro block that was not
 * written it serves the revert to default codes. Writing goes through MouseLinkGate, so a mouse
 * behind an unreachable receiver gets no further commands.
 */
#include "devices/mouse/mouse_key_table.h"

#include "devices/mouse/mouse_link_gate.h"
#include "macros/macro_block.h"
#include "macros/macro_rebinding.h"

#include <algorithm>

namespace q31::devices {

namespace {

bool HasSlot(const MouseKeyTable& table, std::size_t slot)
{
    // Slot s covers bytes 3s to 3s+2, so slot 4 needs a block of at least 15 bytes; kNoSlot and
    // slots past the block are skipped.
    return slot != kNoSlot && 3 * slot + 2 < table.block.size();
}

void PutCode(MouseKeyTable& table, std::size_t slot, const FunctionCode& code)
{
    table.block[3 * slot] = code.type;
    table.block[3 * slot + 1] = code.data1;
    table.block[3 * slot + 2] = code.data2;
}

}  // namespace

MouseKeyTable BuildMouseKeyTable(const KeyMapImage& keyMap, const MouseSlotMap& buttonSlots,
                                 const std::vector<KeyListEntry>& keys, int macroCount)
{
    MouseKeyTable table;
    table.block = keyMap;
    // Key entries beyond the buttons are ignored, and with fewer entries the later buttons keep
    // the codes read from the mouse.
    const int count = std::min(int(keys.size()), kMouseButtons);
    for (int button = 0; button < count; ++button) {
        if (HasSlot(table, buttonSlots[button]))
            PutCode(table, buttonSlots[button], macros::KeyTableCode(keys[button], macroCount, table.macroSlots));
    }
    return table;
}

std::vector<std::uint16_t> RevertMacroButtons(MouseKeyTable& table, const MouseSlotMap& buttonSlots,
                                              const std::vector<KeyListEntry>& keys, int macroCount)
{
    const int count = std::min(int(keys.size()), kMouseButtons);
    // KeyCodesForDevice sees only the entries that belong to buttons, and its codes are indexed by
    // button.
    const std::vector<KeyListEntry> present(keys.begin(), keys.begin() + count);
    const macros::DeviceKeyCodes codes = macros::KeyCodesForDevice(present, table.macroSlots, macroCount, false);
    std::vector<std::uint16_t> reverted;
    for (int button = 0; button < count; ++button) {
        if (!HasSlot(table, buttonSlots[button]))
            continue;
        PutCode(table, buttonSlots[button], codes.codes[button]);
        // Only buttons with a slot are reported, even when KeyCodesForDevice also reverted others.
        if (std::find(codes.reverted.begin(), codes.reverted.end(), keys[button].key) != codes.reverted.end())
            reverted.push_back(keys[button].key);
    }
    return reverted;
}

std::vector<int> CollectMouseKeyMacros(const MouseSlotMap& buttonSlots, const std::vector<KeyListEntry>& keys,
                                       int macroCount)
{
    // The empty key map only gives the block its size for the slot check; the codes written into
    // it are dropped.
    return BuildMouseKeyTable({}, buttonSlots, keys, macroCount).macroSlots;
}

int WriteMouseKeyTable(CDeviceLink& link, const KeyMapImage& block, int profile)
{
    // The gate lives until the write returns, as Gate() requires.
    MouseLinkGate gate(link);
    return WriteKeyMapImage(link, block, profile, gate.Gate());
}

}  // namespace q31::devices
