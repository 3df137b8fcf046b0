/*
 * Reads the keyboard's key map and key light map inside one configuration bracket and builds a
 * KeyboardLayout from them. EnsureKeyboardLayout reads only when no successful read is held.
 */
#include "devices/keyboard/keyboard_layout_read.h"

#include "devices/config_bracket.h"
#include "devices/key_map_transfers.h"

namespace q31::devices {
namespace {

// Every position a key map block can report has its place in the tables.
static_assert(CDeviceLink::kMaxBlockLength / 3 <= kMaxKeyPositions);

// Stops at the first failing step: sizing, key map, then light map. The count of positions waits
// in read.layout until the layout is built.
int ReadImages(CDeviceLink& link, KeyboardLayoutRead& read)
{
    const KeyMapSizing sizing = SizeKeyMapTransfers(link);
    if (sizing.result != kResultSuccess)
        return sizing.result;
    read.layout.positions = sizing.positions;
    if (const int result = link.ReadKeyMap(read.keyMap.data()); result != kResultSuccess)
        return result;
    return link.ReadKeyLightMap(read.keyLights.data());
}

}  // namespace

KeyboardLayoutRead ReadKeyboardLayout(CDeviceLink& link)
{
    KeyboardLayoutRead read;
    read.result = InConfigBracket(link, [&] { return ReadImages(link, read); });
    if (read.result == kResultSuccess)
        read.layout = BuildKeyboardLayout(read.layout.positions, read.keyMap, read.keyLights);
    return read;
}

bool EnsureKeyboardLayout(CDeviceLink& link, KeyboardLayoutRead& layout)
{
    // A closed link is not read, so an earlier failure result stays.
    if (!layout.Known() && link.IsOpen())
        layout = ReadKeyboardLayout(link);
    return layout.Known();
}

}  // namespace q31::devices
