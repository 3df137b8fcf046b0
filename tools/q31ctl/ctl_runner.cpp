/*
 * Carries out one parsed q31ctl command on the interfaces that the installed HID back end reports.
 * RunCtl installs the back end, wrapped in a trace when asked, and handles "list" and "listen"
 * itself. Every other command goes to RunLinkCommand, over a CDeviceLink opened on the chosen
 * command interface. RunLinkCommand maps each command to one link call or to a device module, and
 * Finish turns the link's result code into an exit status. Device data goes to console.out as Hex
 * text, and each failure becomes one line on console.err through Fail.
 */
#include "tools/q31ctl/ctl_runner.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "hid/hid_device.h"
#include "protocol/command_codes.h"
#include "protocol/device_link.h"
#include "protocol/notification_code.h"
#include "protocol/result_codes.h"
#include "tools/q31ctl/catalogue_interfaces.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/keyboard_commands.h"
#include "tools/q31ctl/mouse_commands.h"
#include "tools/q31ctl/pad_commands.h"
#include "tools/q31ctl/power_command.h"
#include "tools/q31ctl/shoot_commands.h"
#include "tools/q31ctl/trace_backend.h"

namespace q31::ctl {

// Two lower-case hex digits per byte, then a space, or a newline after every sixteenth byte and
// after the last: bytes 01 ab ff give "01 ab ff\n", and a length of 0 gives an empty string.
std::string Hex(const std::uint8_t* bytes, std::size_t length)
{
    constexpr std::size_t kBytesPerLine = 16;
    std::string text;
    // Room for two digits and the terminating zero that snprintf writes.
    char digits[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
        text += (i + 1) % kBytesPerLine == 0 || i + 1 == length ? '\n' : ' ';
    }
    return text;
}

namespace {

// The longest single read wait, so stop is looked at at least this often while listening.
constexpr DWORD kListenSliceMs = 200;
constexpr std::uint8_t kLinkUp = 0xFF;  // the query's data byte when the device answers

// Four zero-padded hex digits after "0x": 0x0c becomes "0x000c".
std::string Hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

// Success returns quietly; any other result prints the message that OutcomeOfResult gives and
// returns its exit status.
int Finish(Console console, int result)
{
    const Outcome outcome = OutcomeOfResult(result);
    return outcome.exitStatus == kExitSuccess ? kExitSuccess : Fail(console, outcome.exitStatus, outcome.message);
}

std::string DeviceLabel(std::optional<std::uint16_t> deviceType)
{
    return deviceType ? DeviceTypeName(*deviceType) : "supported device";
}

// One line for every way of finding nothing to talk to.
int NoInterface(Console console, const Options& options, std::uint16_t channel)
{
    const bool command = channel == kChannelCommand;
    // With --path the message names the path and the missing channel, e.g. "no command interface
    // at PATH" when no type was given. Without it, the message is "no supported device found" for
    // commands or "no supported device notification interface found".
    if (!options.path.empty()) {
        const std::string type = options.deviceType ? DeviceTypeName(*options.deviceType) + " " : "";
        return Fail(console, kExitNoDevice,
                    "no " + type + (command ? "command" : "notification") + " interface at " + options.path);
    }
    return Fail(console, kExitNoDevice,
                "no " + DeviceLabel(options.deviceType) + (command ? "" : " notification interface") + " found");
}

// Enumerates the catalogue afresh on each call; ChooseInterface picks by type, path and channel.
std::optional<CatalogueInterface> ChooseFor(const Options& options, std::uint16_t channel)
{
    return ChooseInterface(FindCatalogueInterfaces(), options.deviceType, options.path, channel);
}

int ListInterfaces(const Options& options, Console console)
{
    std::vector<CatalogueInterface> interfaces = FindCatalogueInterfaces();
    // A stable sort by row keeps interfaces that share a row in the order they were found.
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [](const CatalogueInterface& a, const CatalogueInterface& b) { return a.row < b.row; });
    int listed = 0;
    for (const CatalogueInterface& found : interfaces) {
        const HidInterfaceEntry& entry = found.Entry();
        // The same --device and --path filters as the command choice; an interface failing either
        // is left out of the listing and the count.
        if ((options.deviceType && entry.type != *options.deviceType) ||
            (!options.path.empty() && found.path != options.path))
            continue;
        console.out << "row " << found.row << "  " << DeviceTypeName(entry.type) << " (type " << entry.type << ")"
                    << "  channel " << (entry.channel == kChannelCommand ? "command" : "notification")
                    << "  interface " << entry.interfaceNumber << "  collection " << entry.collection;
        // Usage page and usage are shown only for interfaces that could be read; the others get a
        // note in their place.
        if (found.readable)
            console.out << "  usage page " << Hex4(found.usagePage) << "  usage " << Hex4(found.usage);
        else
            console.out << "  (cannot be opened)";
        console.out << "  " << found.path << '\n';
        ++listed;
    }
    // An empty listing is a no-device failure, whether nothing was found or the filters removed
    // everything.
    if (listed == 0)
        return Fail(console, kExitNoDevice,
                    "no " + DeviceLabel(options.deviceType) + " found" +
                        (options.path.empty() ? "" : " at " + options.path));
    return kExitSuccess;
}

int OpenFailure(Console console, OpenOutcome outcome, const std::string& path)
{
    // A permission problem gets its own exit status and a hint, so it can be told apart from other
    // open failures.
    if (outcome == OpenOutcome::PermissionDenied)
        return Fail(console, kExitPermissionDenied, "permission denied on " + path + "; " + PermissionHint());
    return Fail(console, kExitFailure, "cannot open " + path);
}

// Until stop is set, --count codes came or --timeout passed; falling short
// of the count in time is a failure.
int Listen(const Options& options, Console console, const std::atomic<bool>& stop)
{
    const auto chosen = ChooseFor(options, kChannelNotification);
    if (!chosen)
        return NoInterface(console, options, kChannelNotification);
    CHidDevice device;
    const OpenOutcome outcome = OpenNotificationInterface(device, *chosen);
    if (outcome != OpenOutcome::Opened)
        return OpenFailure(console, outcome, chosen->path);
    // Computed even without a timeout, but read only when timeoutSeconds is not 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int heard = 0;
    // With count 0, only stop or the timeout ends the loop.
    while (!stop && (options.count == 0 || heard < options.count)) {
        DWORD slice = kListenSliceMs;
        // Each wait is cut to what is left of the timeout: with 150 ms left the slice is 150
        // instead of 200, and with nothing left the loop ends.
        if (options.timeoutSeconds) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            slice = static_cast<DWORD>(std::min<long long>(slice, left));
        }
        std::vector<std::uint8_t>& buffer = device.InputReportBuffer();
        DWORD read = 0;
        // A failed read is either the slice running out or a lost device. The back end is asked
        // whether the path still exists to tell them apart; a plain timeout goes round again.
        if (device.ReadReport(buffer.data(), static_cast<DWORD>(buffer.size()), &read, slice)) {
            // Only reports that NotificationCode recognises are printed and counted. std::endl
            // flushes each code, so a reader on a pipe sees it at once.
            if (const auto code = NotificationCode(device, buffer.data(), read)) {
                console.out << Hex4(*code) << std::endl;
                ++heard;
            }
        } else if (!hid::CurrentHidBackend().Exists(chosen->path)) {
            return Fail(console, kExitNoDevice, "the device went away");
        }
    }
    // Being stopped is never a failure, nor is a timeout with no count. Only falling short of a
    // given count fails, e.g. "2 of 5 notifications within 10 s".
    if (!stop && options.count && heard < options.count)
        return Fail(console, kExitNoReply,
                    std::to_string(heard) + " of " + std::to_string(options.count) + " notifications within " +
                        std::to_string(options.timeoutSeconds) + " s");
    return kExitSuccess;
}

// The key-map block is three bytes per key, as the device information says.
int SizeBlockFromDeviceInfo(CDeviceLink& link)
{
    std::array<std::uint8_t, CDeviceLink::kDeviceInfoLength> info{};
    const int result = link.ReadDeviceInfo(info);
    // Byte 5 of the device information times three: 100 keys give 300 bytes, and the largest byte,
    // 255, gives 765, which fits the uint16_t. On failure the block length is left as it was.
    if (result == kResultSuccess)
        link.SetBlockLength(static_cast<std::uint16_t>(3 * info[5]));
    return result;
}

int ReadAndPrint(Console console, std::vector<std::uint8_t>& buffer, int result)
{
    // Printed only on success; a failure's message comes from Finish.
    if (result == kResultSuccess)
        console.out << Hex(buffer.data(), buffer.size());
    return Finish(console, result);
}

// Asked here rather than through QueryReceiverLink, which folds a receiver
// that did not answer in time and one that cannot reach the device into one false.
int QueryLink(CDeviceLink& link, Console console)
{
    // A cable has no receiver in between, so there is nothing to ask and the command succeeds.
    if (!link.IsReceiverMode()) {
        console.out << "cable link: nothing to ask\n";
        return kExitSuccess;
    }
    Report reply{};
    const int result = link.CommandExchange(kCmdQueryReceiverLink, 0, nullptr, 0, reply);
    if (result != kResultSuccess)
        return Finish(console, result);
    // A completed exchange whose data byte is not kLinkUp is reported as the device being
    // unreachable.
    if (reply[kDataByte] != kLinkUp)
        return Finish(console, kResultUnreachable);
    console.out << "the device answers through its receiver\n";
    return kExitSuccess;
}

int RunLinkCommand(const Options& options, CDeviceLink& link, Console console)
{
    std::vector<std::uint8_t> buffer;
    // The --data bytes, shared by every writing command below.
    const std::uint8_t* data = options.data.data();
    const std::size_t size = options.data.size();
    switch (options.command) {
    case Command::Info: {
        std::array<std::uint8_t, CDeviceLink::kDeviceInfoLength> info{};
        const int result = link.ReadDeviceInfo(info);
        buffer.assign(info.begin(), info.end());
        return ReadAndPrint(console, buffer, result);
    }
    case Command::Status: {
        // Six status bytes: battery percentage at 0, charging at 1, link at 3 (non-zero meaning
        // receiver) and phone at 5. They are printed as this summary line and then as hex.
        buffer.resize(6);
        const int result = link.ReadStatus(buffer.data(), buffer.size(), 0);
        if (result == kResultSuccess)
            console.out << "battery " << int{buffer[0]} << "%  charging " << int{buffer[1]} << "  link "
                        << (buffer[3] ? "receiver" : "cable") << "  phone " << int{buffer[5]} << '\n';
        return ReadAndPrint(console, buffer, result);
    }
    case Command::Begin:
        return Finish(console, link.BeginConfig());
    case Command::End:
        return Finish(console, link.EndConfig());
    case Command::TakeLight:
        return Finish(console, link.TakeLightControl());
    case Command::ReadParams:
        buffer.resize(options.length);
        return ReadAndPrint(console, buffer, link.ReadParams(buffer.data(), buffer.size(), options.address));
    case Command::WriteParams:
        return Finish(console, link.WriteParams(data, size, options.address));
    case Command::ReadKeyMap: {
        // The block length must be sized from the device first; a failed information read ends the
        // command with its result.
        const int sized = SizeBlockFromDeviceInfo(link);
        if (sized != kResultSuccess)
            return Finish(console, sized);
        buffer.resize(link.BlockLength());
        return ReadAndPrint(console, buffer, link.ReadKeyMap(buffer.data()));
    }
    case Command::ReadKeyLights: {
        const int sized = SizeBlockFromDeviceInfo(link);
        if (sized != kResultSuccess)
            return Finish(console, sized);
        // One byte per key: a third of the three-bytes-per-key block.
        buffer.resize(link.BlockLength() / 3);
        return ReadAndPrint(console, buffer, link.ReadKeyLightMap(buffer.data()));
    }
    case Command::WriteKeyMap:
        // The block length is taken from the data given, so the --data length decides how much is
        // written to the bank.
        link.SetBlockLength(static_cast<std::uint16_t>(size));
        return Finish(console, link.WriteKeyMap(data, options.bank));
    case Command::WritePage:
        return Finish(console, link.WritePage(data, size, options.page, options.pageSize));
    case Command::Stream:
        // The link drops frames meant for a receiver and calls that a success.
        if (link.IsReceiverMode())
            return Fail(console, kExitFailure, "light frames are not sent through a receiver; nothing was sent");
        return Finish(console, link.StreamLights(data, size));
    case Command::WriteMacros:
        return Finish(console, link.WriteMacros(data, size));
    case Command::WriteShoot:
        return Finish(console, link.WriteShootData(data, size));
    case Command::QueryLink:
        return QueryLink(link, console);
    case Command::Raw: {
        Report reply{};
        const int result = link.CommandExchange(options.code, options.address, data, options.length, reply);
        // The reply is printed for success and for the FF and FE status results; any other failure
        // shows only Finish's message.
        if (result == kResultSuccess || result == kResultStatusFF || result == kResultStatusFE)
            console.out << Hex(reply.data(), reply.size());
        return Finish(console, result);
    }
    case Command::ApplyProfile:
        // The mouse pad is tested first and gets its own profile path. Mouse types take the mouse
        // path, and every other type, or none, takes the keyboard path.
        if (options.deviceType == MousePad)
            return ApplyPadProfile(options, link, console);
        return IsMouseType(options.deviceType) ? ApplyMouseProfile(options, link, console)
                                               : ApplyKeyboardProfile(options, link, console);
    case Command::Layout:
        return IsMouseType(options.deviceType) ? PrintMouseLayout(link, console) : PrintKeyboardLayout(link, console);
    case Command::Power:
        return PrintPowerView(options, link, console);
    case Command::ShootSend:
        return SendShootFolder(options, link, console);
    // These commands are not carried out over a command link; if one reaches this switch, it ends
    // in kExitFailure.
    case Command::List:
    case Command::Listen:
    case Command::Autostart:
    case Command::ShootBlock:
        break;
    }
    return kExitFailure;
}

}  // namespace

int Fail(Console console, int status, const std::string& message)
{
    // Every failure line starts with the program name.
    console.err << "q31ctl: " << message << '\n';
    return status;
}

int RunCtl(const Options& options, std::shared_ptr<hid::IHidBackend> backend, Console console,
           const std::atomic<bool>& stop)
{
    // The trace wraps the given back end and writes to err, so device output on out stays unmixed.
    if (options.trace)
        backend = MakeTraceBackend(std::move(backend), console.err);
    // Installed before anything is found or opened, because enumeration and every CHidDevice use
    // the back end set here.
    hid::SetHidBackend(std::move(backend));
    // List and listen run without a command link; every other command opens one on the chosen
    // command interface.
    if (options.command == Command::List)
        return ListInterfaces(options, console);
    if (options.command == Command::Listen)
        return Listen(options, console, stop);

    const auto chosen = ChooseFor(options, kChannelCommand);
    if (!chosen)
        return NoInterface(console, options, kChannelCommand);
    CDeviceLink link;
    const OpenOutcome outcome = OpenCommandLink(link, *chosen);
    if (outcome != OpenOutcome::Opened)
        return OpenFailure(console, outcome, chosen->path);
    return RunLinkCommand(options, link, console);
}

}  // namespace q31::ctl
