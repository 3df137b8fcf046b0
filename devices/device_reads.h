#pragma once
// The reads a device write may build on. A write that needs one that has not
// succeeded is refused before anything is sent, and the read is tried again
// by the next activity that needs it.
#include <QString>

namespace q31::devices {

enum class DeviceRead {
    KeyLayout,  // where the keys sit: device info and key table (keyboard, mouse)
    DpiLimits,  // the mouse's DPI step and highest index, from its device info
    OwnRecord,  // the bytes of the settings record that are the device's own (mouse pad, headset)
};

// The status line's text id: what is missing, and that it will be tried again.
QString MissingReadTextId(DeviceRead read);

}  // namespace q31::devices
