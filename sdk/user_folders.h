#pragma once
// Where the library keeps and finds the user's files, by the XDG variables with
// their usual fallbacks under the home folder; the library has no Qt to ask.
#include <string>

namespace q31::sdk {

// $XDG_CONFIG_HOME/Q-31/<name>, else ~/.config/Q-31/<name>; empty with neither set.
std::string UserConfigFile(const std::string& name);

// $XDG_STATE_HOME/Q-31/<name>, else ~/.local/state/Q-31/<name>; empty with neither set.
std::string UserStateFile(const std::string& name);

}  // namespace q31::sdk
