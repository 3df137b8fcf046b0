// q31ctl: the devices' commands from a shell or a script, without the window.
#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <iostream>

#include "hid/hidraw_backend.h"
#include "sim/sim_backend_factory.h"
#include "tools/q31ctl/audio_bands_command.h"
#include "tools/q31ctl/audio_commands.h"
#include "tools/q31ctl/autostart.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/ctl_runner.h"
#include "tools/q31ctl/dpi_commands.h"
#include "tools/q31ctl/effect_frames_command.h"
#include "tools/q31ctl/headset_leds_command.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/keyset_command.h"
#include "tools/q31ctl/macro_commands.h"
#include "tools/q31ctl/profile_command.h"
#include "tools/q31ctl/record_command.h"
#include "tools/q31ctl/sdk_server_command.h"
#include "tools/q31ctl/shoot_commands.h"
#include "tools/q31ctl/update_commands.h"

namespace {

// Set by the signal handlers and handed to RunUpdateCommand and RunCtl, so they can stop a running
// command.
std::atomic<bool> g_stop{false};

void RequestStop(int)
{
    // The handler does nothing but store to the atomic flag.
    g_stop = true;
}

// Null (with the reason printed) when the simulator cannot start.
std::shared_ptr<q31::hid::IHidBackend> MakeBackend(bool simulate)
{
    // Only the simulator path can fail with a reason here; the hidraw backend is returned as it
    // is.
    if (!simulate)
        return q31::hid::MakeHidrawBackend();
    QString error;
    auto backend = q31::sim::MakeSimulatorBackend(&error);
    if (!backend)
        std::cerr << "q31ctl: the simulator cannot start: " << error.toStdString() << '\n';
    return backend;
}

int UsageFailure(const std::string& error)
{
    // One line, so that a script's log shows the reason and not the whole usage.
    std::cerr << "q31ctl: " << error << "; see q31ctl --help\n";
    return q31::ctl::kExitUsage;
}

int RunUpdateCommand(const q31::ctl::ParsedUpdateCommand& parsed)
{
    if (!parsed.options)
        return UsageFailure(parsed.error);
    std::shared_ptr<q31::hid::IHidBackend> backend;
    // Only the update check needs a device backend; other update commands get a null one.
    if (parsed.options->command == q31::ctl::UpdateCommand::UpdateCheck) {
        backend = MakeBackend(parsed.options->simulate);
        if (!backend)
            return q31::ctl::kExitFailure;
    }
    // The handlers are installed only after any backend has been made, just before the command
    // runs.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    return q31::ctl::RunUpdateCommand(*parsed.options, std::move(backend), {std::cout, std::cerr}, g_stop);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The record command is tried first because it alone reads standard input.
    if (const auto record = q31::ctl::RunRecordCommand(arguments, {std::cout, std::cerr}, std::cin))
        return record->usageError.empty() ? record->exitStatus : UsageFailure(record->usageError);
    // Each offline command is tried in this order, and the first to claim the line decides the
    // exit. A claimed line with a usage error goes to UsageFailure instead of the next command.
    for (const auto run : {q31::ctl::RunMacroCommand, q31::ctl::RunDpiCommand, q31::ctl::RunKeySetCommand,
                           q31::ctl::RunEffectFramesCommand, q31::ctl::RunProfileCommand, q31::ctl::RunAudioCommand,
                           q31::ctl::RunHeadsetLedsCommand, q31::ctl::RunSdkServerCommand,
                           q31::ctl::RunAudioBandsCommand}) {
        if (const auto offline = run(arguments, {std::cout, std::cerr}))
            return offline->usageError.empty() ? offline->exitStatus : UsageFailure(offline->usageError);
    }
    // Update commands are parsed before the general command line.
    if (const auto update = q31::ctl::ParseUpdateCommand(arguments))
        return RunUpdateCommand(*update);
    const q31::ctl::ParsedCommandLine parsed = q31::ctl::ParseCommandLine(arguments);
    if (!parsed.options) {
        if (parsed.helpAsked) {
            // Help prints every command group's usage text in one block and exits with success.
            std::cout << q31::ctl::UsageText() << q31::ctl::UpdateUsageText() << q31::ctl::MacroUsageText()
                      << q31::ctl::RecordUsageText() << q31::ctl::DpiUsageText() << q31::ctl::KeySetUsageText()
                      << q31::ctl::EffectFramesUsageText() << q31::ctl::ProfileUsageText() << q31::ctl::AudioUsageText()
                      << q31::ctl::HeadsetLedsUsageText() << q31::ctl::SdkServerUsageText()
                      << q31::ctl::AudioBandsUsageText();
            return q31::ctl::kExitSuccess;
        }
        return UsageFailure(parsed.error);
    }
    // Autostart and ShootBlock need no device, so they return before any backend is made.
    if (parsed.options->command == q31::ctl::Command::Autostart)
        return q31::ctl::SetAutostart(parsed.options->autostart, {std::cout, std::cerr});
    if (parsed.options->command == q31::ctl::Command::ShootBlock)
        return q31::ctl::PrintShootBlock(*parsed.options, {std::cout, std::cerr});

    // Only the remaining device commands create a backend; on failure the reason has already been
    // printed.
    std::shared_ptr<q31::hid::IHidBackend> backend = MakeBackend(parsed.options->simulate);
    if (!backend)
        return q31::ctl::kExitFailure;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    return q31::ctl::RunCtl(*parsed.options, std::move(backend), {std::cout, std::cerr}, g_stop);
}
