/*
 * Switches the SDK server on or off and reports its state. The settings are read and written
 * through sdk_server_config. A running Q-31 is found by its main window's class and title. Switch
 * writes the settings first and then sends the registered message so a running Q-31 takes them
 * again, and it reads the status file back afterwards. Status sends nothing: it reads the status
 * file when the window exists and otherwise describes the stored settings. RunSdkServerCommand
 * accepts only the exact word forms shown in its usage text.
 */
#include "tools/q31ctl/sdk_server_command.h"

#include "platform/bus_client.h"
#include "platform/registered_message.h"
#include "sdk_server/sdk_server_config.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/exit_status.h"

namespace q31::ctl {
namespace {

using namespace q31::sdk_server;

constexpr const char* kCommand = "sdk-server";
const QString kMainWindowClass = QStringLiteral("MainWnd");
const QString kMainWindowTitle = QStringLiteral("Q-31");

std::string Describe(const SdkServerStatus& status)
{
    if (!status.listening)
        return status.problem.empty() ? std::string("off") : "not listening: " + status.problem;
    std::string text = "listening on 127.0.0.1:" + std::to_string(status.port) + "; ";
    if (status.clients.empty())
        return text + "no clients connected";
    text += "clients:";
    // The first client is preceded by a space and each later client by ", ".
    for (std::size_t i = 0; i < status.clients.size(); ++i)
        text += (i ? ", " : " ") + status.clients[i];
    return text;
}

// What the running Q-31 says after taking the settings again; none when it does not run.
std::optional<SdkServerStatus> TellRunningQ31()
{
    // Both a missing window and a failed send give nullopt, which Switch treats as Q-31 not
    // running.
    if (!bus::FindWindow(kMainWindowClass, kMainWindowTitle))
        return std::nullopt;
    const UINT message = RegisterWindowMessage(kSdkServerMessageName);
    if (!bus::SendBusMessage(kMainWindowClass, kMainWindowTitle, message, 0, 0))
        return std::nullopt;
    // The status file is read only after the message has been sent.
    return ReadStatusFile();
}

int Switch(bool on, std::optional<std::uint16_t> port, Console console)
{
    SdkServerSettings settings = ReadSdkServerSettings();
    settings.enabled = on;
    // Without --port, the port already in the settings is kept.
    if (port)
        settings.port = *port;
    // The settings are written before the running Q-31 is told, so a failed write ends the command
    // before any message is sent.
    if (!WriteSdkServerSettings(settings))
        return Fail(console, kExitFailure, "cannot write the settings file ~/.config/Q-31/Q-31.conf");
    const std::optional<SdkServerStatus> status = TellRunningQ31();
    if (!status) {
        console.out << (on ? "on, port " + std::to_string(settings.port) + "; Q-31 listens once it runs" : "off")
                    << '\n';
        return kExitSuccess;
    }
    // Being on but not listening is a failure that shows the status text, which can include the
    // problem. Any other reported state counts as success.
    if (on && !status->listening)
        return Fail(console, kExitFailure, Describe(*status));
    console.out << Describe(*status) << '\n';
    return kExitSuccess;
}

int Status(Console console)
{
    const SdkServerSettings settings = ReadSdkServerSettings();
    // Only the window is looked for, and no message is sent, so this shows the state Q-31 last
    // wrote to its status file.
    const std::optional<SdkServerStatus> status =
        bus::FindWindow(kMainWindowClass, kMainWindowTitle) ? ReadStatusFile() : std::nullopt;
    if (status) {
        console.out << Describe(*status) << '\n';
        return kExitSuccess;
    }
    // With no running Q-31, the stored settings decide between "off" and the port that will be
    // used once it runs.
    console.out << (settings.enabled ? "not listening: Q-31 is not running (on, port " +
                                           std::to_string(settings.port) + ", in the settings)"
                                     : std::string("off"))
                << '\n';
    return kExitSuccess;
}

}  // namespace

std::optional<OfflineCommandResult> RunSdkServerCommand(const std::vector<std::string>& arguments, Console console)
{
    if (arguments.empty() || arguments[0] != kCommand)
        return std::nullopt;
    try {
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
        // The only accepted forms are "status", "off", "on" and "on --port N"; anything else falls
        // through to the usage error.
        if (rest.size() == 1 && rest[0] == "status")
            return OfflineCommandResult{Status(console), {}};
        if (rest.size() == 1 && rest[0] == "off")
            return OfflineCommandResult{Switch(false, std::nullopt, console), {}};
        if (!rest.empty() && rest[0] == "on" && (rest.size() == 1 || (rest.size() == 3 && rest[1] == "--port"))) {
            std::optional<std::uint16_t> port;
            if (rest.size() == 3) {
                // NumberArgument bounds the port at 0xFFFF, and 0 is then refused, which leaves 1
                // to 65535.
                port = std::uint16_t(NumberArgument(rest[2], 0xFFFF, "the port"));
                if (*port == 0)
                    throw UsageError{"sdk-server: the port is 1 to 65535"};
            }
            return OfflineCommandResult{Switch(true, port, console), {}};
        }
        throw UsageError{"usage: q31ctl sdk-server on [--port N] | off | status"};
    } catch (const UsageError& error) {
        // Errors from argument parsing come back as kExitUsage with their text instead of being
        // thrown further.
        return OfflineCommandResult{kExitUsage, error.text};
    }
}

std::string SdkServerUsageText()
{
    return "The SDK server that lets OpenRGB and other lighting programs control the lights:\n"
           "  sdk-server on [--port N]        listen on 127.0.0.1 (port 6742 unless given); a running\n"
           "                                  Q-31 starts at once. While it is on, every user of this\n"
           "                                  computer can change the lights\n"
           "  sdk-server off                  stop listening; the devices take their profiles' lighting\n"
           "  sdk-server status               whether it listens, where, and which clients are connected\n";
}

}  // namespace q31::ctl
