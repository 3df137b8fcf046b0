#pragma once
// q31ctl's spectrum bands, computed as the window computes them from the
// recorder's records; they need no device:
//   audio-bands FRAME.bin ...
#include <optional>
#include <string>
#include <vector>

#include "tools/q31ctl/ctl_runner.h"

namespace q31::ctl {

// Nullopt when the arguments name no audio-bands command.
std::optional<OfflineCommandResult> RunAudioBandsCommand(const std::vector<std::string>& arguments, Console console);
std::string AudioBandsUsageText();

}  // namespace q31::ctl
