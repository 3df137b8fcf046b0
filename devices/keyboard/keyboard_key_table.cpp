/*
 * Builds the keyboard's key assignment block from the key map the keyboard reported, overwriting
 * each present logical key's three code bytes at its position. macros::KeyTableCode fills
 * macroSlots as it meets macro-bound keys, so the slots follow first use by key index.
 * RevertMacroKeys rewrites the same positions with codes that drop macro bindings, for when the
 * macro block did not go out.
 */
#include "devices/keyboard/keyboard_key_table.h"

#include "macros/macro_block.h"
#include "macros/macro_rebinding.h"

#include <algorithm>
#include <optional>

namespace q31::devices {

namespace {

// Each position owns three bytes (type, data1, data2): position 5 fills bytes 15, 16 and 17.
void PutCode(KeyboardKeyTable& table, int position, const FunctionCode& code)
{
    table.block[3 * position] = code.type;
    table.block[3 * position + 1] = code.data1;
    table.block[3 * position + 2] = code.data2;
}

// The key's position, when it is on this keyboard.
std::optional<int> PositionOf(const KeyboardLayout& layout, int key)
{
    // kNoKeyEntry marks a key not found. A position at or past positions is also refused, so no
    // write lands outside the reported map.
    const int position = layout.positionOfKey[key];
    if (position == kNoKeyEntry || position >= layout.positions)
        return std::nullopt;
    return position;
}

}  // namespace

KeyboardKeyTable BuildKeyboardKeyTable(const KeyboardImage& keyMap, const KeyboardLayout& layout,
                                       const std::vector<KeyListEntry>& keys, int macroCount)
{
    KeyboardKeyTable table;
    // Positions not touched below keep their reported codes. positions is clamped to 170 by the
    // layout, so at most 510 of the 512 bytes are copied.
    std::copy_n(keyMap.begin(), 3 * layout.positions, table.block.begin());
    // List entries past 126 are ignored. A short list leaves the remaining keys at their reported
    // codes.
    const int count = std::min(int(keys.size()), kKeyboardKeys);
    for (int key = 0; key < count; ++key) {
        if (const std::optional<int> position = PositionOf(layout, key))
            PutCode(table, *position, macros::KeyTableCode(keys[key], macroCount, table.macroSlots));
    }
    return table;
}

std::vector<std::uint16_t> RevertMacroKeys(KeyboardKeyTable& table, const KeyboardLayout& layout,
                                           const std::vector<KeyListEntry>& keys, int macroCount)
{
    const int count = std::min(int(keys.size()), kKeyboardKeys);
    const std::vector<KeyListEntry> present(keys.begin(), keys.begin() + count);
    // The trimmed list keeps the key indexes of codes.codes in step with the loop below.
    const macros::DeviceKeyCodes codes = macros::KeyCodesForDevice(present, table.macroSlots, macroCount, false);
    std::vector<std::uint16_t> reverted;
    for (int key = 0; key < count; ++key) {
        const std::optional<int> position = PositionOf(layout, key);
        if (!position)
            continue;
        PutCode(table, *position, codes.codes[key]);
        // Only keys that are on this keyboard and listed in codes.reverted are returned.
        if (std::find(codes.reverted.begin(), codes.reverted.end(), keys[key].key) != codes.reverted.end())
            reverted.push_back(keys[key].key);
    }
    return reverted;
}

}  // namespace q31::devices
