#pragma once
// q31ctl's switch of the SDK server, the same settings the settings window
// changes; a running Q-31 is told over its bus and answers at once:
//   sdk-server on [--port N] | off | status
#include <optional>
#include <string>
#include <vector>

#include "tools/q31ctl/ctl_runner.h"

namespace q31::ctl {

// Nullopt when the arguments name no sdk-server command.
std::optional<OfflineCommandResult> RunSdkServerCommand(const std::vector<std::string>& arguments, Console console);
std::string SdkServerUsageText();

}  // namespace q31::ctl
