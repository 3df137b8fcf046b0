#pragma once
// Reading where the keyboard's keys and lights sit, in one configuration
// bracket: shared by the keyboard page and the command line tool.
#include "devices/keyboard/keyboard_layout.h"
#include "protocol/result_codes.h"

class CDeviceLink;

namespace q31::devices {

struct KeyboardLayoutRead {
    int result = 0;  // the first failing link code, else success; nothing read yet is no reply
    KeyboardImage keyMap{};
    KeyboardImage keyLights{};
    KeyboardLayout layout = BuildKeyboardLayout(0, {}, {});

    bool Known() const { return result == kResultSuccess; }
};

// The bracket is closed also when a command fails. A keyboard claiming more
// key positions than the tables hold is refused before its key map is read.
// The link must be open.
KeyboardLayoutRead ReadKeyboardLayout(CDeviceLink& link);

// Every write built on the layout comes through here: a layout not yet known
// is read now. True when it is known; false when the read failed, and then
// nothing may be built on it.
bool EnsureKeyboardLayout(CDeviceLink& link, KeyboardLayoutRead& layout);

}  // namespace q31::devices
