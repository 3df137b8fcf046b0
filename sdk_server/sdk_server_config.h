#pragma once
// Where the SDK server's settings and state live outside the window: keys
// "Enabled" and "Port" under [SdkServer] in ~/.config/Q-31/Q-31.conf, the
// bus message that tells a running Q-31 to take them again, and the status
// file in the user's runtime folder that the running server keeps.
#include "sdk_server/sdk_server.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace q31::sdk_server {

struct SdkServerSettings {
    bool enabled = false;
    std::uint16_t port = kDefaultPort;
};

// A port outside 1-65535 reads as the default.
SdkServerSettings ReadSdkServerSettings();
// False (and a log line) when the file cannot be written.
bool WriteSdkServerSettings(const SdkServerSettings& settings);

// Registered on the bus: "take the settings again"; the answer is 1 while listening.
inline constexpr const char* kSdkServerMessageName = "Q-31 SDK server";

// The status as one line per fact: "listening 127.0.0.1:<port>", "problem <text>"
// or "off", then "client <name>" per client.
QString StatusText(const SdkServerStatus& status);
// Written whole (temporary file, then renamed); false when it cannot be.
bool WriteStatusFile(const SdkServerStatus& status);
// Empty when there is none (no server has run for this user since login).
std::optional<SdkServerStatus> ReadStatusFile();
QString StatusFilePath();

}  // namespace q31::sdk_server
