/*
 * Queues one write of the held pad record on the device's worker, then applies its outcome on the
 * page's side: the own bytes the write had to read, and the status line.
 */
#include "devices/mousepad/held_pad_record.h"

namespace q31::devices {

void WriteHeldPadRecord(CHalvorinUSBDevice& device, PadRecord& state, bool& ownBytesKnown,
                        const std::vector<std::uint8_t>& modeCodes, int page)
{
    CDeviceLink& link = device.CommandLink();
    device.ChangeDevice<PadSettingsWrite>(
        [&link, state, known = ownBytesKnown, modeCodes, page](const CStopEvent&) {
            return link.IsOpen() ? WritePadSettings(link, state, known, modeCodes, page) : PadSettingsWrite{};
        },
        [&device, &state, &ownBytesKnown, &link](const PadSettingsWrite& written) {
            // The write's read is taken only if no re-read set the own bytes meanwhile, and it
            // replaces only bytes 0, 4 and 9-20, so light edits made since are kept.
            if (written.ownBytesRead && !ownBytesKnown) {
                state = WithPadOwnBytes(state, written.state);
                ownBytesKnown = true;
            }
            // Own bytes still unknown while the link is open means the write's read failed and
            // nothing was sent.
            if (!ownBytesKnown && link.IsOpen())
                device.ShowMissingRead(DeviceRead::OwnRecord);
            else
                device.ShowWriteResult(written.result == kResultSuccess);
        },
        "settings");
}

}  // namespace q31::devices
