#pragma once
// The settings record a mouse pad or headset page holds and writes: bytes 0,
// 4 and 9-20 are the device's own, so until they have been read a write reads
// them first, and sends nothing when that read fails.
#include "devices/halvorin_usb_device.h"
#include "devices/mousepad/pad_settings_record.h"

#include <cstdint>
#include <vector>

namespace q31::devices {

// On the device's worker. state and ownBytesKnown are the page's own, taken on
// the UI thread: a read made for the write fills in the own bytes, unless a
// re-read came first. The outcome goes to the status line.
void WriteHeldPadRecord(CHalvorinUSBDevice& device, PadRecord& state, bool& ownBytesKnown,
                        const std::vector<std::uint8_t>& modeCodes, int page);

}  // namespace q31::devices
