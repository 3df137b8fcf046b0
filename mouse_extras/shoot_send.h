#pragma once
// Sending the four patterns to the mouse: the block is built from the files
// first, so a set that cannot be sent costs no command; then the device
// information is read, and only when that succeeded the block is written in a
// configuration bracket. Every command passes the caller's gate (through a
// receiver: the online query before each).
#include "mouse_extras/shoot_pattern.h"
#include "protocol/command_gate.h"
#include "protocol/result_codes.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDeviceLink;

namespace q31::mouse_extras {

enum class ShootSendOutcome {
    Sent,
    PatternUnreadable,  // gun: its file holds no pattern; nothing was sent
    TooManyBullets,     // bulletsTooMany: the block's 16-bit length would overflow; nothing was sent
    Offline,            // the link is closed or the receiver does not reach the mouse; nothing was sent
    InfoNotRead,        // the device information read failed (result); nothing was written
    NotWritten,         // a command of the write failed (result): the mouse may hold part of the block
};

struct ShootSendResult {
    ShootSendOutcome outcome = ShootSendOutcome::Sent;
    int result = kResultSuccess;  // the link code of the step that failed
    int gun = -1;
    int bulletsTooMany = 0;
};

// The block of the folder's four pattern files, or why there is none.
struct ShootBlockResult {
    std::vector<std::uint8_t> bytes;
    ShootSendResult refusal;  // outcome Sent when bytes holds the block
};
ShootBlockResult ShootBlockOfFolder(const QString& folder);

ShootSendResult SendShootPatterns(CDeviceLink& link, const QString& folder, const CommandGate& gate = SendDirectly);
ShootSendResult WriteShootBlock(CDeviceLink& link, const std::vector<std::uint8_t>& block,
                                const CommandGate& gate = SendDirectly);

}  // namespace q31::mouse_extras
