/*
 * Parses q31ctl's general command line into Options and produces its usage text. Parse makes one
 * pass over the arguments, separating flags, value options (collected in a map) and positional
 * words. It then looks up the command in the kCommands table, checks the number of positional
 * words and the allowed options against that row, and hands the rest to FillCommandArguments. That
 * function converts and range-checks each command's values, mostly against the 16-bit parameter
 * address space. Every problem is thrown as a UsageError, and ParseCommandLine catches it and
 * returns its text.
 */
#include "tools/q31ctl/command_line.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "hid/hid_catalogue.h"
#include "tools/q31ctl/hex_input.h"

namespace q31::ctl {
namespace {

// Parameter addresses run from 0 to 0xFFFF. Lengths and data sizes are capped by the room left up
// to this bound.
constexpr std::uint32_t kAddressSpace = 0x10000;
constexpr std::size_t kMaxKeyMap = 512;
// Upper bound for the bytes of raw --data and for --len.
constexpr std::size_t kMaxReportData = 56;
constexpr std::uint32_t kMostListenCount = 1000000;
constexpr std::uint32_t kMostListenSeconds = 86400;
// Synopses shorter than this are padded to this column. Longer ones get just two spaces before the
// description.
constexpr std::size_t kSendsColumn = 32;  // where the usage text says what a command sends

// One row per command. Parse matches the name, demands exactly `arguments` positional words and
// accepts only the listed options. UsageText prints each row's synopsis and sends text, in table
// order.
struct CommandRule {
    const char* name;
    Command command;
    // Optional options are not counted here. For example, shoot-block has 0 because --shoot-dir is
    // an option.
    std::size_t arguments;  // positional arguments after the name
    const char* synopsis;
    // Matched with surrounding spaces, so an empty string here allows no options at all.
    const char* options;    // the command's own options, space-separated
    const char* sends;      // what it does on the wire, for the usage text
};

constexpr std::array<CommandRule, 24> kCommands = {{
    {"list", Command::List, 0, "list", "", "list the interfaces and paths (sends nothing)"},
    {"info", Command::Info, 0, "info", "", "read the device information (command 0x03)"},
    {"status", Command::Status, 0, "status", "", "read battery and link state (command 0x1a)"},
    {"begin", Command::Begin, 0, "begin", "", "open a configuration bracket (command 0x01)"},
    {"end", Command::End, 0, "end", "", "close a configuration bracket (command 0x02)"},
    {"read-params", Command::ReadParams, 2, "read-params ADDR LEN", "", "read parameter bytes (command 0x05)"},
    {"write-params", Command::WriteParams, 2, "write-params ADDR HEX", "", "write parameter bytes (command 0x06)"},
    {"read-keymap", Command::ReadKeyMap, 0, "read-keymap", "", "read the key map (commands 0x03, 0x07)"},
    {"write-keymap", Command::WriteKeyMap, 1, "write-keymap HEX [--bank N]", "--bank",
     "write the key map (command 0x09)"},
    {"read-keylights", Command::ReadKeyLights, 0, "read-keylights", "",
     "read the key light map (commands 0x03, 0x1b)"},
    {"write-page", Command::WritePage, 3, "write-page PAGE PAGESIZE HEX", "", "write one page (command 0x0b)"},
    {"stream", Command::Stream, 1, "stream HEX", "", "send a light frame, cable only (command 0x12)"},
    {"write-macros", Command::WriteMacros, 1, "write-macros HEX", "", "write the macro block (command 0x15)"},
    {"write-shoot", Command::WriteShoot, 1, "write-shoot HEX", "", "write the shooting data (command 0x17)"},
    {"take-light", Command::TakeLight, 0, "take-light", "", "take control of the lights (command 0x1c)"},
    {"query-link", Command::QueryLink, 0, "query-link", "", "receiver: is the device there? (command 0xaa)"},
    {"raw", Command::Raw, 1, "raw CODE [--addr A] [--len N] [--data HEX]", "--addr --len --data",
     "send command CODE, print the reply"},
    {"listen", Command::Listen, 0, "listen [--count N] [--timeout S]", "--count --timeout",
     "print notification codes (sends nothing)"},
    {"autostart", Command::Autostart, 1, "autostart on|off", "", "start Q-31 at login, or not (sends nothing)"},
    {"apply-profile", Command::ApplyProfile, 1, "apply-profile PROFILE.Json [--macros FOLDER] [--screen WxH]",
     "--macros --screen", "keyboard, mouse, mousepad: write a profile as a profile switch does"},
    {"layout", Command::Layout, 0, "layout", "", "keyboard, mouse: print where its keys are as JSON"},
    {"power", Command::Power, 0, "power", "", "mouse, mouse pad: print what its power display shows as JSON"},
    {"shoot-block", Command::ShootBlock, 0, "shoot-block --shoot-dir DIR", "--shoot-dir",
     "print the recoil block in hex (sends nothing)"},
    {"shoot-send", Command::ShootSend, 0, "shoot-send --shoot-dir DIR", "--shoot-dir",
     "mouse: send the recoil block (command 0x17)"},
}};

struct DeviceName {
    const char* name;
    std::uint16_t type;
};

// Walked in both directions: name to type by DeviceTypeFromName, and type to name by
// DeviceTypeName. In each case the first match wins.
constexpr std::array<DeviceName, 6> kDeviceNames = {{
    {"keyboard", Keyboard},
    {"keyboard-receiver", KeyboardReceiver},
    {"mouse", Mouse},
    {"mouse-receiver", MouseReceiver},
    {"mousepad", MousePad},
    {"headset", Headset},
}};

// Parses hex bytes and turns any parse error or an oversized result into a UsageError prefixed
// with `what`. For example, five bytes against a maximum of 4 give "HEX: 5 bytes, at most 4 fit".
std::vector<std::uint8_t> Bytes(const std::string& text, std::size_t maximum, const char* what)
{
    std::string error;
    auto bytes = ParseHexBytes(text, &error);
    if (!bytes)
        throw UsageError{std::string(what) + ": " + error};
    if (bytes->size() > maximum)
        throw UsageError{std::string(what) + ": " + std::to_string(bytes->size()) + " bytes, at most " +
                         std::to_string(maximum) + " fit"};
    return std::move(*bytes);
}

// An unset deviceType equals none of these types, so a command run without --device fails this
// check as well.
void RequireKeyboardOrMouse(const Options& options, const char* command)
{
    if (options.deviceType != Keyboard && options.deviceType != KeyboardReceiver && !IsMouseType(options.deviceType))
        throw UsageError{std::string(command) +
                         ": only with --device keyboard, keyboard-receiver, mouse or mouse-receiver"};
}

// "WxH", each side 1 to 65535 pixels.
void ParseScreen(Options& options, const std::string& text)
{
    // The text is split at the first 'x', so "1920x1080" gives "1920" and "1080". NumberArgument
    // caps each side at 65535 but allows 0, which the check below removes.
    const std::size_t by = text.find('x');
    if (by == std::string::npos)
        throw UsageError{"--screen: WIDTHxHEIGHT, as 1920x1080, not \"" + text + "\""};
    options.screenWidth = static_cast<int>(NumberArgument(text.substr(0, by), kAddressSpace - 1, "--screen width"));
    options.screenHeight = static_cast<int>(NumberArgument(text.substr(by + 1), kAddressSpace - 1, "--screen height"));
    if (options.screenWidth == 0 || options.screenHeight == 0)
        throw UsageError{"--screen: at least 1 pixel each way"};
}

void FillCommandArguments(Options& options, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& extra)
{
    // Parse has already checked the number of positional words and the allowed options, so the
    // args[i] and extra.at calls below refer to entries that exist.
    switch (options.command) {
    case Command::ReadParams:
        options.address = static_cast<std::uint16_t>(NumberArgument(args[0], kAddressSpace - 1, "ADDR"));
        // LEN is capped by the room left after ADDR. With ADDR 0xFFF0, LEN can be at most 0x10
        // bytes.
        options.length = NumberArgument(args[1], kAddressSpace - options.address, "LEN");
        if (options.length == 0)
            throw UsageError{"LEN: at least 1 byte"};
        break;
    case Command::WriteParams:
        options.address = static_cast<std::uint16_t>(NumberArgument(args[0], kAddressSpace - 1, "ADDR"));
        options.data = Bytes(args[1], kAddressSpace - options.address, "HEX");
        break;
    case Command::WriteKeyMap:
        options.data = Bytes(args[0], kMaxKeyMap, "HEX");
        // Without --bank, options.bank keeps whatever Options starts it with.
        if (extra.count("--bank"))
            options.bank = static_cast<int>(NumberArgument(extra.at("--bank"), 255, "--bank"));
        break;
    case Command::WritePage: {
        options.page = static_cast<int>(NumberArgument(args[0], kAddressSpace - 1, "PAGE"));
        options.pageSize = static_cast<int>(NumberArgument(args[1], kAddressSpace - 1, "PAGESIZE"));
        // The product is taken in 64 bits because 65535 × 65535 does not fit in 32. Page 1 with
        // size 0x8000 gives base 0x8000 and leaves 0x8000 bytes for HEX, while page 2 with size
        // 0x8000 reaches 0x10000 and is refused.
        const auto base = static_cast<std::uint64_t>(options.page) * static_cast<std::uint64_t>(options.pageSize);
        if (base >= kAddressSpace)
            throw UsageError{"PAGE × PAGESIZE lies past the 16-bit address space"};
        options.data = Bytes(args[2], kAddressSpace - base, "HEX");
        break;
    }
    case Command::Stream:
    case Command::WriteMacros:
    case Command::WriteShoot:
        // These three commands allow up to a full 0x10000 bytes of data.
        options.data = Bytes(args[0], kAddressSpace, "HEX");
        break;
    case Command::Listen:
        if (extra.count("--count"))
            options.count = static_cast<int>(NumberArgument(extra.at("--count"), kMostListenCount, "--count"));
        if (extra.count("--timeout"))
            options.timeoutSeconds =
                static_cast<int>(NumberArgument(extra.at("--timeout"), kMostListenSeconds, "--timeout"));
        // The zero checks run only for options that were actually given, since NumberArgument lets
        // 0 through. Without the options, the Options defaults stay.
        if (extra.count("--count") && options.count == 0)
            throw UsageError{"--count: at least 1 notification"};
        if (extra.count("--timeout") && options.timeoutSeconds == 0)
            throw UsageError{"--timeout: at least 1 second"};
        break;
    case Command::Raw:
        options.code = static_cast<std::uint8_t>(NumberArgument(args[0], 255, "CODE"));
        if (extra.count("--addr"))
            options.address =
                static_cast<std::uint16_t>(NumberArgument(extra.at("--addr"), kAddressSpace - 1, "--addr"));
        if (extra.count("--data"))
            options.data = Bytes(extra.at("--data"), kMaxReportData, "--data");
        // The length defaults to the size of --data. With --len the data is padded with zero
        // bytes, so "--data 0a0b --len 4" sends 0a 0b 00 00 and "--len 3" alone sends three zero
        // bytes.
        options.length = options.data.size();
        if (extra.count("--len")) {
            options.length = NumberArgument(extra.at("--len"), kMaxReportData, "--len");
            if (options.data.size() > options.length)
                throw UsageError{"--data holds more bytes than --len"};
            options.data.resize(options.length, 0);
        }
        break;
    case Command::ApplyProfile:
        options.profilePath = args[0];
        // The mouse pad leaves the case early, before RequireKeyboardOrMouse, which would
        // otherwise refuse it.
        if (options.deviceType == MousePad) {
            if (extra.count("--macros") || extra.count("--screen"))
                throw UsageError{"apply-profile: the mouse pad takes neither --macros nor --screen"};
            break;
        }
        if (extra.count("--macros"))
            options.macroFolder = extra.at("--macros");
        RequireKeyboardOrMouse(options, "apply-profile");
        // --screen is accepted only for the two mouse types. Without it, screenWidth and
        // screenHeight keep their Options values.
        if (extra.count("--screen")) {
            if (!IsMouseType(options.deviceType))
                throw UsageError{"--screen: only with --device mouse or mouse-receiver"};
            ParseScreen(options, extra.at("--screen"));
        }
        break;
    case Command::Layout:
        RequireKeyboardOrMouse(options, "layout");
        break;
    case Command::Power:
        if (!IsMouseType(options.deviceType) && options.deviceType != MousePad)
            throw UsageError{"power: only with --device mouse, mouse-receiver or mousepad"};
        break;
    case Command::ShootSend:
        if (!IsMouseType(options.deviceType))
            throw UsageError{"shoot-send: only with --device mouse or mouse-receiver"};
        // Falling through makes shoot-send share shoot-block's --shoot-dir handling once the mouse
        // check has passed. An empty folder value is refused the same way as a missing one.
        [[fallthrough]];
    case Command::ShootBlock:
        if (!extra.count("--shoot-dir") || extra.at("--shoot-dir").empty())
            throw UsageError{"--shoot-dir: the folder of ShootData_0.Shoot to ShootData_3.Shoot is needed"};
        options.shootFolder = extra.at("--shoot-dir");
        break;
    case Command::Autostart:
        // Only the exact words "on" and "off" are accepted.
        if (args[0] != "on" && args[0] != "off")
            throw UsageError{"autostart: on or off, not \"" + args[0] + "\""};
        options.autostart = args[0] == "on";
        break;
    default:
        break;
    }
}

// Options may come before or after the command word. The value lambda captures i by reference, so
// TakeOptionValue moves the loop past the value it takes. A repeated option, or a repeated
// --device or --path, keeps the last value given.
Options Parse(const std::vector<std::string>& arguments, bool& helpAsked)
{
    Options options;
    std::vector<std::string> positional;
    std::map<std::string, std::string> extra;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& { return TakeOptionValue(arguments, i); };
        // The scan goes on after help is asked for, so a later unknown option or a missing option
        // value still throws.
        if (argument == "--help" || argument == "-h") {
            helpAsked = true;
        } else if (argument == "--trace") {
            options.trace = true;
        } else if (argument == "--simulate") {
            options.simulate = true;
        } else if (argument == "--device") {
            const std::string& name = value();
            options.deviceType = DeviceTypeFromName(name);
            if (!options.deviceType)
                throw UsageError{"unknown device \"" + name + "\""};
        } else if (argument == "--path") {
            options.path = value();
            if (options.path.empty())
                throw UsageError{"--path needs a path, as list prints it"};
        } else if (argument == "--bank" || argument == "--addr" || argument == "--len" || argument == "--data" ||
                   argument == "--count" || argument == "--timeout" || argument == "--macros" ||
                   argument == "--screen" || argument == "--shoot-dir") {
            extra[argument] = value();
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError{"unknown option " + argument};
        } else {
            positional.push_back(argument);
        }
    }
    // With help asked for, the command checks are skipped, so "q31ctl --help" needs no command.
    if (helpAsked)
        return options;
    if (positional.empty())
        throw UsageError{"no command given"};
    const auto rule = std::find_if(kCommands.begin(), kCommands.end(),
                                   [&](const CommandRule& c) { return positional[0] == c.name; });
    if (rule == kCommands.end())
        throw UsageError{"unknown command \"" + positional[0] + "\""};
    // positional is not empty at this point, so subtracting 1 cannot wrap around.
    if (positional.size() - 1 != rule->arguments)
        throw UsageError{std::string("usage: q31ctl ") + rule->synopsis};
    // Each name is wrapped in spaces before the search. For example, " --addr --len --data "
    // contains " --len " but would not match an option that merely begins with "--len".
    const std::string allowed = std::string(" ") + rule->options + " ";
    for (const auto& [option, text] : extra) {
        if (allowed.find(" " + option + " ") == std::string::npos)
            throw UsageError{option + " does not go with " + rule->name};
    }
    options.command = rule->command;
    FillCommandArguments(options, {positional.begin() + 1, positional.end()}, extra);
    return options;
}

}  // namespace

// Options are stored only when help was not asked for and no UsageError was thrown. A thrown error
// leaves only its text, in parsed.error.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    try {
        Options options = Parse(arguments, parsed.helpAsked);
        if (!parsed.helpAsked)
            parsed.options = std::move(options);
    } catch (const UsageError& error) {
        parsed.error = error.text;
    }
    return parsed;
}

std::string UsageText()
{
    std::string text =
        "usage: q31ctl [--device DEVICE] [--path PATH] [--simulate] [--trace] COMMAND\n"
        "DEVICE: keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset\n"
        "PATH: one interface as list prints it, to pick one of two devices of a kind\n"
        "        (with neither, the first supported device found)\n"
        "COMMAND:\n";
    // A synopsis of length 4, such as "list", is padded with 28 spaces, so its description starts
    // 34 characters into the line after the two-space indent.
    for (const CommandRule& rule : kCommands) {
        const std::size_t length = std::strlen(rule.synopsis);
        text += "  " + std::string(rule.synopsis) + std::string(length < kSendsColumn ? kSendsColumn - length : 2, ' ') +
                rule.sends + "\n";
    }
    text +=
        "Numbers are decimal or 0x-prefixed hex; HEX is hex bytes (\"0aff\", \"0a ff\", \"0a:ff\").\n"
        "apply-profile writes the settings record, the macros of FOLDER, the custom colours (keyboard)\n"
        "and the key table; without --macros the keys bound to macros get their default codes. The\n"
        "mouse is told the screen size of --screen, 1920x1080 without it. The mouse pad gets its lighting\n"
        "record, with the bytes of the pad's own read from it first.\n"
        "shoot-block and shoot-send read ShootData_0.Shoot to ShootData_3.Shoot of --shoot-dir (the\n"
        "mouse's user folder holds them); a set that cannot be built is refused with one line.\n"
        "--trace prints every report sent and received; --simulate uses the simulated devices\n"
        "(those of a running q31-devsim, else a keyboard, mouse, mouse pad and headset on their cables).\n"
        "Exit status: 0 success, 1 other failure, 2 bad usage, 3 no device (list: none found),\n"
        "4 permission denied, 5 no reply in time (listen: fewer than --count before --timeout),\n"
        "6 write failed, 7 device unreachable, 8 status 0xFF, 9 status 0xFE, 10 bad bank.\n";
    return text;
}

// Returns nullopt for an unknown name, and Parse reports that as a usage error.
std::optional<std::uint16_t> DeviceTypeFromName(const std::string& name)
{
    for (const DeviceName& device : kDeviceNames)
        if (name == device.name)
            return device.type;
    return std::nullopt;
}

// An empty optional matches neither type and gives false.
bool IsMouseType(std::optional<std::uint16_t> deviceType)
{
    return deviceType == Mouse || deviceType == MouseReceiver;
}

// A type missing from kDeviceNames is named by its number, as "device type 7".
std::string DeviceTypeName(std::uint16_t deviceType)
{
    for (const DeviceName& device : kDeviceNames)
        if (device.type == deviceType)
            return device.name;
    return "device type " + std::to_string(deviceType);
}

// Moves i onto the value and returns a reference into arguments. When the option is the last
// argument, this throws a usage error naming the option.
const std::string& TakeOptionValue(const std::vector<std::string>& arguments, std::size_t& i)
{
    if (i + 1 >= arguments.size())
        throw UsageError{arguments[i] + " needs a value"};
    return arguments[++i];
}

// Any parse or range error from ParseNumber is rethrown as a UsageError prefixed with `what`, as
// in "LEN: ...".
std::uint32_t NumberArgument(const std::string& text, std::uint32_t maximum, const std::string& what)
{
    std::string error;
    const auto value = ParseNumber(text, maximum, &error);
    if (!value)
        throw UsageError{what + ": " + error};
    return *value;
}

}  // namespace q31::ctl
