/*
 * Builds the paths of the library's per-user config and state files from an XDG variable, falling
 * back to a folder under HOME.
 */
#include "sdk/user_folders.h"

#include <cstdlib>

namespace q31::sdk {
namespace {

std::string UserFile(const char* variable, const char* underHome, const std::string& name)
{
    const char* folder = std::getenv(variable);
    const char* home = std::getenv("HOME");
    // Only absolute values count: a relative or empty XDG value falls through to HOME, and a
    // relative HOME gives the empty result.
    if (folder && *folder == '/')
        return std::string(folder) + "/Q-31/" + name;
    if (home && *home == '/')
        return std::string(home) + underHome + "/Q-31/" + name;
    return {};
}

}  // namespace

std::string UserConfigFile(const std::string& name)
{
    return UserFile("XDG_CONFIG_HOME", "/.config", name);
}

std::string UserStateFile(const std::string& name)
{
    return UserFile("XDG_STATE_HOME", "/.local/state", name);
}

}  // namespace q31::sdk
