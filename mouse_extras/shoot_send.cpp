/*
 * Builds the shot block from a folder's pattern files and writes it to the mouse.
 * ShootBlockOfFolder refuses before any command is sent, and SendShootPatterns passes its block on
 * to WriteShootBlock. WriteShootBlock checks the link, reads the device information, then writes
 * inside a BeginConfig and EndConfig pair, with each command run through the gate.
 */
#include "mouse_extras/shoot_send.h"

#include "mouse_extras/shoot_files.h"
#include "protocol/device_link.h"

#include <array>

namespace q31::mouse_extras {

ShootBlockResult ShootBlockOfFolder(const QString& folder)
{
    ShootBlockResult built;
    const ShootPatterns patterns = ReadShootPatterns(folder);
    if (patterns.unreadable) {
        // No command ran, so the refusal carries kResultSuccess as its link code.
        built.refusal = {ShootSendOutcome::PatternUnreadable, kResultSuccess, *patterns.unreadable, 0};
        return built;
    }
    ShootBlock block = BuildShootBlock(patterns.events);
    if (block.bulletsTooMany > 0) {
        built.refusal = {ShootSendOutcome::TooManyBullets, kResultSuccess, -1, block.bulletsTooMany};
        return built;
    }
    built.bytes = std::move(block.bytes);
    return built;
}

ShootSendResult SendShootPatterns(CDeviceLink& link, const QString& folder, const CommandGate& gate)
{
    const ShootBlockResult built = ShootBlockOfFolder(folder);
    if (built.refusal.outcome != ShootSendOutcome::Sent)
        return built.refusal;
    return WriteShootBlock(link, built.bytes, gate);
}

ShootSendResult WriteShootBlock(CDeviceLink& link, const std::vector<std::uint8_t>& block, const CommandGate& gate)
{
    if (!link.IsOpen())
        return {ShootSendOutcome::Offline, kResultNoReply};
    // The mouse does not say how much it holds; the read only proves that it answers.
    std::array<std::uint8_t, CDeviceLink::kDeviceInfoLength> info{};
    const int read = gate([&] { return link.ReadDeviceInfo(info); });
    // A link that closed during the read counts as offline, even when the read returned another
    // code.
    if (read == kResultUnreachable || !link.IsOpen())
        return {ShootSendOutcome::Offline, read};
    if (read != kResultSuccess)
        return {ShootSendOutcome::InfoNotRead, read};

    int result = gate([&] { return link.BeginConfig(); });
    if (result == kResultSuccess)
        result = gate([&] { return link.WriteShootData(block.data(), block.size()); });
    // EndConfig runs even when an earlier step failed, so the bracket is always closed; the first
    // failing code is the one reported.
    const int ended = gate([&] { return link.EndConfig(); });
    if (result == kResultSuccess)
        result = ended;
    if (result != kResultSuccess)
        return {ShootSendOutcome::NotWritten, result};
    return {};
}

}  // namespace q31::mouse_extras
