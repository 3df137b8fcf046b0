// q31ctl's commands against simulated devices: output, exit status and the
// one line that names a failure.
#include "tests/protocol/link_test_support.h"

#include <QProcess>

#include <json/json.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "devices/keyboard/keyboard_layout.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "devices/mouse/mouse_layout.h"
#include "hid/hid_catalogue.h"
#include "keys/function_types.h"
#include "macros/macro_files.h"
#include "mouse_extras/shoot_files.h"
#include "mouse_extras/shoot_send.h"
#include "profiles/json_file.h"
#include "protocol/command_codes.h"
#include "sim/sim_faults.h"
#include "sim/sim_hid_backend.h"
#include "sim/sim_model.h"
#include "tests/common/temp_folder.h"
#include "tools/q31ctl/ctl_runner.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/shoot_commands.h"

namespace q31::test {
namespace {

// Tests that run q31ctl's command runner in-process against a hub of simulated devices and check
// its exit status, its stdout, its one stderr line on failure, and what reached simulated device
// memory or the recorded requests. The fixture's Run parses a command line as the tool would,
// builds a simulated HID backend over the shared hub unless the test passes its own, and captures
// both streams into a CtlRun. Free helper functions write profile, macro and shoot-pattern files
// into temporary folders so that apply-profile and the shoot commands have input. Faults, battery
// levels and reachability set on the hub before a run steer it down a given path. Many tests call
// TakeRequests just before a run, so that the next call sees only the reports that run sent.
struct CtlRun {
    // Stays -1 when Run returns early because the command line did not parse, so that case cannot
    // pass as any expected exit status.
    int status = -1;
    std::string out;
    std::string err;
};

class Q31ctlRunnerTest : public SimLinkTest {
protected:
    // Parses the arguments as q31ctl's own parser would; a parse failure fails the test with the
    // parser's message and returns an empty CtlRun instead of running anything.
    CtlRun Run(std::vector<std::string> arguments, std::shared_ptr<hid::IHidBackend> backend = nullptr)
    {
        const ctl::ParsedCommandLine parsed = ctl::ParseCommandLine(arguments);
        EXPECT_TRUE(parsed.options) << parsed.error;
        if (!parsed.options)
            return {};
        // A new backend over the same hub on each call, so one test's successive runs share device
        // memory, faults and plug state.
        if (!backend)
            backend = std::make_shared<sim::SimHidBackend>(hub);
        std::ostringstream out;
        std::ostringstream err;
        CtlRun run;
        // The stop flag is handed over so that a command that reads until stopped, such as listen
        // without a count, can be ended from another thread.
        run.status = ctl::RunCtl(*parsed.options, backend, {out, err}, stop);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // Set by the sender thread in ListenPrintsNotificationCodesUntilStopped once it has sent its
    // last report; that is what ends the listen run.
    std::atomic<bool> stop{false};
};

// An interface that is there but may not be opened by this user.
class DeniedBackend : public hid::IHidBackend {
public:
    // Only the path is filled in; PermissionDeniedNamesTheUdevRule looks for its leading part in
    // the error text.
    std::vector<hid::HidInterfaceInfo> Enumerate() override
    {
        hid::HidInterfaceInfo info;
        info.path = "/dev/hidraw7#vid_3a9d&pid_6b01&mi_01&col04#0003:3A9D:6B01.0001";
        return {info};
    }
    // Every open fails with PermissionDenied and returns no connection, whatever path is asked
    // for.
    std::unique_ptr<hid::IHidConnection> Open(const std::string&, hid::OpenError& error) override
    {
        error = hid::OpenError::PermissionDenied;
        return nullptr;
    }
    // A constant counter, so nothing in this backend ever appears to change.
    std::uint64_t ChangeCounter() override { return 1; }
};

// A keyboard through its receiver plus a cabled headset give three interfaces, two under
// keyboard-receiver and one under headset; the row numbers are the interfaces' rows in the HID
// catalogue, which is why they jump from 3 to 10.
TEST_F(Q31ctlRunnerTest, ListShowsEachCatalogueInterfaceWithItsRowAndUsages)
{
    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Receiver), "");
    ASSERT_EQ(hub->Plug("headset", sim::Route::Cable), "");
    const CtlRun run = Run({"list"});
    EXPECT_EQ(run.status, ctl::kExitSuccess);
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    // Each line is cut where two spaces and the double backslash begin, so the interface path,
    // which differs between runs, is not compared.
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line.substr(0, line.find("  \\\\")));
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_EQ(rows[0], "row 2  keyboard-receiver (type 9)  channel command  interface 1  collection 4  "
                       "usage page 0xff1c  usage 0x0092");
    EXPECT_EQ(rows[1], "row 3  keyboard-receiver (type 9)  channel notification  interface 1  collection 3  "
                       "usage page 0x000c  usage 0x0001");
    // Only the first 28 characters of the headset row are pinned down: its row, name and type.
    EXPECT_EQ(rows[2].substr(0, 28), "row 10  headset (type 7)  ch");
}

TEST_F(Q31ctlRunnerTest, ReadsPrintHexAndWritesLandInDeviceMemory)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Cable), "");
    CtlRun run = Run({"--device", "mouse", "info"});
    EXPECT_EQ(run.status, ctl::kExitSuccess) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);  // 34 bytes, 16 a line

    // Writes three bytes starting at parameter offset 0x100, so the last one, 0x0C, must sit at
    // 0x100 + 2 = 0x102.
    run = Run({"--device", "mouse", "write-params", "0x100", "0a0b0c"});
    EXPECT_EQ(run.status, ctl::kExitSuccess) << run.err;
    EXPECT_EQ(Memory("mouse", sim::Region::Parameters)[0x102], 0x0C);
    run = Run({"--device", "mouse", "read-params", "0x100", "3"});
    // Reads print lowercase two-digit hex, one space between bytes and a newline after the last.
    EXPECT_EQ(run.out, "0a 0b 0c\n");

    run = Run({"--device", "mouse", "read-keymap"});
    EXPECT_EQ(run.status, ctl::kExitSuccess) << run.err;
    // Each printed byte is followed by either a space or a newline, so the two counts together
    // equal the number of bytes; "0a 0b 0c\n" gives 2 + 1 = 3.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), ' ') + std::count(run.out.begin(), run.out.end(), '\n'),
              static_cast<long>(Memory("mouse", sim::Region::KeyMap).size()));

    // A raw command 0x1a with length 6; its reply prints with three characters per byte, so byte i
    // starts at column 3 * i.
    run = Run({"--device", "mouse", "raw", "0x1a", "--len", "6"});
    EXPECT_EQ(run.status, ctl::kExitSuccess) << run.err;
    EXPECT_EQ(run.out.substr(0, 3), "04 ");
    // Columns 9 to 22 are reply bytes 3 to 7: the command 0x1a echoed in byte 3, the same byte the
    // request checks below read as report[3], then the length 6.
    EXPECT_EQ(run.out.substr(9, 14), "1a 06 00 00 01");
}

TEST_F(Q31ctlRunnerTest, AReplyLaterThanOneReadTimeoutStillAnswers)
{
    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Cable), "");
    std::string error;
    // The parsed fault delays the keyboard's answer to command 3 by 1500; the run must keep
    // waiting past one read timeout rather than give up after the first empty read.
    const auto slow = sim::ParseFault({"delay", "1500", "command", "3"}, &error);
    ASSERT_TRUE(slow) << error;
    ASSERT_EQ(hub->AddFault("keyboard", *slow), "");
    const CtlRun run = Run({"--device", "keyboard", "info"});
    EXPECT_EQ(run.status, ctl::kExitSuccess) << run.err;
    // Three lines of info output show that the whole answer arrived despite the delay.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
}

TEST_F(Q31ctlRunnerTest, FailuresGiveTheirExitStatusAndOneLine)
{
    CtlRun run = Run({"list"});
    // With nothing plugged in and no device named, the message speaks of any supported device.
    EXPECT_EQ(run.status, ctl::kExitNoDevice);
    EXPECT_EQ(run.err, "q31ctl: no supported device found\n");

    run = Run({"--device", "keyboard", "begin"});
    EXPECT_EQ(run.status, ctl::kExitNoDevice);
    // Naming a device puts its name in the message.
    EXPECT_EQ(run.err, "q31ctl: no keyboard found\n");

    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Receiver), "");
    // The keyboard stays plugged in through its receiver but cannot be reached, so the receiver
    // answers while the keyboard does not.
    ASSERT_EQ(hub->SetReachable("keyboard", false), "");
    run = Run({"--device", "keyboard-receiver", "begin"});
    EXPECT_EQ(run.status, ctl::kExitUnreachable);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    run = Run({"--device", "keyboard-receiver", "query-link"});
    EXPECT_EQ(run.status, ctl::kExitUnreachable);
    ASSERT_EQ(hub->SetReachable("keyboard", true), "");
    // Once the keyboard can be reached again, the same query succeeds, so the unreachable status
    // came from reachability and not from anything left over from earlier runs.
    run = Run({"--device", "keyboard-receiver", "query-link"});
    EXPECT_EQ(run.status, ctl::kExitSuccess);

    sim::SimFault fault;
    // Only the kind is set, with no command, and the run exits with the status named for that
    // device status byte.
    fault.kind = sim::FaultKind::StatusFE;
    ASSERT_EQ(hub->AddFault("keyboard", fault), "");
    EXPECT_EQ(Run({"--device", "keyboard-receiver", "take-light"}).status, ctl::kExitStatusFE);

    TakeRequests();
    // A bank the tool refuses is caught before anything is sent: the request log stays empty and
    // the message mentions the bank.
    run = Run({"--device", "keyboard-receiver", "write-keymap", "000102", "--bank", "2"});
    EXPECT_EQ(run.status, ctl::kExitBadBank);
    EXPECT_NE(run.err.find("bank"), std::string::npos);
    EXPECT_TRUE(TakeRequests().empty());

    // Light frames are refused on a receiver route before any report goes out, and the message
    // says that nothing was sent.
    run = Run({"--device", "keyboard-receiver", "stream", "010203"});
    EXPECT_EQ(run.status, ctl::kExitFailure);
    EXPECT_EQ(run.err, "q31ctl: light frames are not sent through a receiver; nothing was sent\n");
    EXPECT_TRUE(TakeRequests().empty());
}

// A keyboard profile in custom colour mode, group 1, with Q (logical key 43)
// bound to macro 0 and coloured.
std::string WriteKeyboardProfile(const TempFolder& folder, int pollingRate)
{
    // One KeyList entry per factory key code, with type, data1 and data2 packed into one integer;
    // for type 1, data1 4, data2 0 that is 1 << 16 | 4 << 8 | 0 = 66560, stored as both Assignment
    // and DefaultAssignment.
    Json::Value keys(Json::arrayValue);
    for (const FunctionCode& code : devices::FactoryKeyCodes()) {
        Json::Value key(Json::objectValue);
        key["Assignment"] = key["DefaultAssignment"] = code.type << 16 | code.data1 << 8 | code.data2;
        keys.append(key);
    }
    // Logical key 43 becomes the macro type with zero data; its DefaultAssignment keeps the
    // factory code, which is what lands on the device when no macro folder is given.
    keys[43]["Assignment"] = keys::kMacro << 16;
    Json::Value colour(Json::objectValue);
    colour["Red"] = 200;
    colour["Green"] = 100;
    colour["Blue"] = 50;
    colour["Alpha"] = 128;
    Json::Value section(Json::objectValue);
    section["KeyList"] = keys;
    section["LightInfo"]["SelectItem"] = devices::kCustomColourMode;
    section["LightInfo"]["CustomGroup"] = 1;
    // The colour goes to key 43 in group 1, the group selected above;
    // ApplyProfileWritesTheKeyboardAsAProfileSwitchDoes reads it back from group 1's colour page.
    section["CustomLightMode"]["LightColorInfo"][1][43] = colour;
    // The polling rate is the value the apply-profile test expects to find in parameter byte 22.
    section["SystemStages"]["PollingRate"] = pollingRate;
    Json::Value document(Json::objectValue);
    document["Device"].append(section);
    // Each call writes to the same file name in the folder, so a second call replaces the first
    // profile.
    const std::string path = folder.Path() + "/profile.Json";
    EXPECT_TRUE(WriteJsonFile(QString::fromStdString(path), document));
    return path;
}

void WriteOneMacro(const TempFolder& folder)
{
    // One macro document named m0 holding a single down event, and a list with one entry pairing
    // the name m0 with m0; ASSERT failures here end only this helper, so a failed write shows up
    // again as a failed check in the caller.
    const macros::MacroFolder macros(QString::fromStdString(folder.Path()));
    Json::Value event(Json::objectValue);
    event["Action"] = "down";
    event["Type"] = 1;
    event["Button"] = 4;
    event["Delay"] = "10";
    Json::Value document(Json::objectValue);
    document["Events"].append(event);
    ASSERT_TRUE(macros.WriteMacroDocument(QStringLiteral("m0"), document));
    ASSERT_TRUE(macros.WriteList({{QStringLiteral("m0"), QStringLiteral("m0")}}));
}

TEST_F(Q31ctlRunnerTest, KeyboardLayoutPrintsWhereEachKeyAndLightIsAsJson)
{
    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Cable), "");
    const CtlRun run = Run({"--device", "keyboard", "layout"});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    Json::Value layout;
    std::string errors;
    std::istringstream text(run.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &layout, &errors)) << errors;
    // The layout reports 122 positions, and the two arrays each have one entry per logical key and
    // are indexed by logical key.
    EXPECT_EQ(layout["positions"].asInt(), 122);
    ASSERT_EQ(layout["keyPositions"].size(), Json::ArrayIndex(devices::kKeyboardKeys));
    ASSERT_EQ(layout["lightIndexes"].size(), Json::ArrayIndex(devices::kKeyboardKeys));
    // Logical key 43 sits at position 40 and also has light index 40; the apply-profile test
    // relies on this to find the key's bytes.
    EXPECT_EQ(layout["keyPositions"][43].asInt(), 40);
    EXPECT_EQ(layout["lightIndexes"][43].asInt(), 40);
    // A logical key the keyboard does not have.
    EXPECT_TRUE(layout["keyPositions"][18].isNull());
}

TEST_F(Q31ctlRunnerTest, ApplyProfileWritesTheKeyboardAsAProfileSwitchDoes)
{
    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Cable), "");
    TempFolder folder;
    // Without a macro folder the macro-bound key gets its default code and no macro is sent.
    CtlRun run = Run({"--device", "keyboard", "apply-profile", WriteKeyboardProfile(folder, 2)});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    // Polling rate 2 from the profile lands in parameter byte 22.
    EXPECT_EQ(Memory("keyboard", sim::Region::Parameters)[22], 2);
    EXPECT_EQ(Memory("keyboard", sim::Region::Macros)[4], 0);
    // The key map holds three bytes per position, so key 43 at position 40 starts at 3 * 40 = 120,
    // and its first byte is the factory code's type.
    EXPECT_EQ(Memory("keyboard", sim::Region::KeyMap)[3 * 40], devices::FactoryKeyCodes()[43].type);

    WriteOneMacro(folder);
    // Same folder, a new profile with polling rate 3, and now the macro folder holding m0.
    run = Run({"--device", "keyboard", "apply-profile", WriteKeyboardProfile(folder, 3), "--macros", folder.Path()});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    EXPECT_EQ(Memory("keyboard", sim::Region::Parameters)[22], 3);
    // Macro-region byte 4 reads 0 after the run without macros and 1 after the run that sends one.
    EXPECT_EQ(Memory("keyboard", sim::Region::Macros)[4], 1);
    // Group 1's colour page starts one page size in, and light 40 lies 3 * 40 = 120 bytes into it.
    EXPECT_EQ(Memory("keyboard", sim::Region::ColourPages)[devices::kColourPageSize + 3 * 40], 100);
    const auto keyMap = Memory("keyboard", sim::Region::KeyMap);
    // With the macro sent, position 40 holds the macro type and data 0 instead of the default
    // code.
    EXPECT_EQ((std::vector<int>{keyMap[3 * 40], keyMap[3 * 40 + 1]}), (std::vector<int>{keys::kMacro, 0}));
    // The hub's Brackets record for the keyboard is not left open once the run is done.
    EXPECT_FALSE(hub->Brackets("keyboard")->open);
}

TEST_F(Q31ctlRunnerTest, ApplyProfileFailuresGiveOneLine)
{
    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Cable), "");
    TempFolder folder;
    // A profile path that does not exist fails with a one-line message.
    CtlRun run = Run({"--device", "keyboard", "apply-profile", folder.Path() + "/none.Json"});
    EXPECT_EQ(run.status, ctl::kExitFailure);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFF;
    // A StatusFF answer to the page write stops the run with the exit status for that byte, and
    // the message says the profile was not written.
    fault.command = kCmdWritePage;
    ASSERT_EQ(hub->AddFault("keyboard", fault), "");
    TakeRequests();
    run = Run({"--device", "keyboard", "apply-profile", WriteKeyboardProfile(folder, 1)});
    EXPECT_EQ(run.status, ctl::kExitStatusFF);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("the profile was not written"), std::string::npos);
    // No key map write follows the failed page write, and the Brackets record is closed on this
    // failure path too.
    const auto requests = TakeRequests();
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(),
                             [](const Report& report) { return report[3] == kCmdWriteKeyMap; }));
    EXPECT_FALSE(hub->Brackets("keyboard")->open);
}

// The guard the window's writes go through: a layout that cannot be read sends nothing.
TEST_F(Q31ctlRunnerTest, ApplyProfileWithoutTheKeyLayoutSendsNothingAsTheWindowDoes)
{
    ASSERT_EQ(hub->Plug("keyboard", sim::Route::Cable), "");
    TempFolder folder;
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFF;
    // kAlways makes every read of the key light map fail, not just the first, so a retry cannot
    // succeed.
    fault.command = kCmdReadKeyLightMap;
    fault.times = sim::SimFault::kAlways;
    ASSERT_EQ(hub->AddFault("keyboard", fault), "");
    // Snapshots taken before the run; afterwards both regions must be byte-for-byte unchanged.
    const auto keyMap = Memory("keyboard", sim::Region::KeyMap);
    const auto parameters = Memory("keyboard", sim::Region::Parameters);
    TakeRequests();
    const CtlRun run = Run({"--device", "keyboard", "apply-profile", WriteKeyboardProfile(folder, 2)});
    EXPECT_EQ(run.status, ctl::kExitStatusFF);
    EXPECT_NE(run.err.find("layout could not be read; nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const auto requests = TakeRequests();
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(), [](const Report& report) {
        // None of the three write commands appears in the recorded requests, so the refusal
        // happens before the first write.
        return report[3] == kCmdWriteParams || report[3] == kCmdWriteKeyMap || report[3] == kCmdWriteMacros;
    }));
    EXPECT_EQ(Memory("keyboard", sim::Region::KeyMap), keyMap);
    EXPECT_EQ(Memory("keyboard", sim::Region::Parameters), parameters);
}

std::string WritePadProfile(const TempFolder& folder)
{
    // Pad lighting only; the pad test expects SelectItem and Light in parameter bytes 1 and 2 and
    // the three colour values in bytes 6 to 8.
    Json::Value light(Json::objectValue);
    light["SelectItem"] = 7;
    light["Light"] = 2;
    light["Speed"] = 4;
    light["MultiColor"] = 0;
    light["Red"] = 11;
    light["Green"] = 22;
    light["Blue"] = 33;
    Json::Value document(Json::objectValue);
    // A single Device section holding only LightInfo, unlike the keyboard profile, which has
    // KeyList, SystemStages and more.
    document["Device"][0]["LightInfo"] = light;
    const std::string path = folder.Path() + "/pad.Json";
    EXPECT_TRUE(WriteJsonFile(QString::fromStdString(path), document));
    return path;
}

TEST_F(Q31ctlRunnerTest, ApplyProfileWritesThePadsLightingAndKeepsItsOwnBytes)
{
    ASSERT_EQ(hub->Plug("mousepad", sim::Route::Cable), "");
    // Snapshot taken before the run, used to show that bytes 9 to 20 survive the write.
    const auto before = Memory("mousepad", sim::Region::Parameters);
    TempFolder folder;
    CtlRun run = Run({"--device", "mousepad", "apply-profile", WritePadProfile(folder)});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    const auto after = Memory("mousepad", sim::Region::Parameters);
    // Bytes 0 to 8 after the run: 7 and 2 at bytes 1 and 2, and red, green and blue 11, 22, 33 at
    // bytes 6 to 8.
    EXPECT_EQ((std::vector<int>(after.begin(), after.begin() + 9)), (std::vector<int>{0, 7, 2, 0, 1, 0, 11, 22, 33}));
    // Bytes 9 to 20 come through unchanged, so the pad record is written back with only its
    // lighting bytes replaced.
    EXPECT_TRUE(std::equal(before.begin() + 9, before.begin() + 21, after.begin() + 9));
    EXPECT_FALSE(hub->Brackets("mousepad")->open);

    // A pad whose record cannot be read gets nothing written.
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFE;
    // A StatusFE answer to the parameter read ends the run with that byte's exit status and no
    // parameter write.
    fault.command = kCmdReadParams;
    ASSERT_EQ(hub->AddFault("mousepad", fault), "");
    TakeRequests();
    run = Run({"--device", "mousepad", "apply-profile", WritePadProfile(folder)});
    EXPECT_EQ(run.status, ctl::kExitStatusFE);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const auto requests = TakeRequests();
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(),
                             [](const Report& report) { return report[3] == kCmdWriteParams; }));
}

Json::Value ParseJsonLine(const std::string& text)
{
    // A parse failure fails the test with the parser's errors and returns whatever value was
    // parsed so far, so the checks that follow fail as well instead of crashing.
    Json::Value value;
    std::string errors;
    std::istringstream stream(text);
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &value, &errors)) << errors;
    return value;
}

TEST_F(Q31ctlRunnerTest, MouseLayoutPrintsEachButtonsSlotAndTheDpiLimitsAsJson)
{
    // The same checks run once by cable and once through the receiver; each pass unplugs the mouse
    // at its end so the next one can plug it again.
    for (const auto& [name, route] :
         {std::pair{"mouse", sim::Route::Cable}, std::pair{"mouse-receiver", sim::Route::Receiver}}) {
        ASSERT_EQ(hub->Plug("mouse", route), "");
        const CtlRun run = Run({"--device", name, "layout"});
        ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
        // The layout is printed as JSON on exactly one line.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
        const Json::Value layout = ParseJsonLine(run.out);
        // keyCount is 11 while slots has one entry per mouse button, kMouseButtons of them.
        EXPECT_EQ(layout["keyCount"].asInt(), 11);
        ASSERT_EQ(layout["slots"].size(), Json::ArrayIndex(devices::kMouseButtons));
        EXPECT_EQ(layout["slots"][3].asInt(), 4);   // forward
        EXPECT_EQ(layout["slots"][8].asInt(), 10);  // GM
        EXPECT_EQ(layout["dpi"]["step"].asInt(), 100);
        // The DPI limits: steps of 100, highest index 153, lowest 200 DPI, and sensor id 0x3325.
        EXPECT_EQ(layout["dpi"]["highestIndex"].asInt(), 153);
        EXPECT_EQ(layout["dpi"]["lowestDpi"].asInt(), 200);
        EXPECT_EQ(layout["dpi"]["sensorId"].asInt(), 0x3325);
        ASSERT_EQ(hub->Unplug("mouse", route), "");
    }
}

TEST_F(Q31ctlRunnerTest, PowerPrintsWhatThePowerDisplayShowsAsJson)
{
    for (const auto& [name, route] :
         {std::pair{"mouse", sim::Route::Cable}, std::pair{"mouse-receiver", sim::Route::Receiver}}) {
        ASSERT_EQ(hub->Plug("mouse", route), "");
        // Battery level 57 is set before the command runs; the expected text and progress follow
        // from it.
        ASSERT_EQ(hub->SetBattery("mouse", 57, 1), "");
        const CtlRun run = Run({"--device", name, "power"});
        ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
        const Json::Value power = ParseJsonLine(run.out);
        const bool wireless = route == sim::Route::Receiver;
        EXPECT_EQ(power["text"].asString(), "57%");
        // Progress is 43 for a level of 57, that is 100 - 57.
        EXPECT_EQ(power["progress"].asInt(), 43);
        // The bar, the status image and the wireless logo all depend on the route: the bar only by
        // cable, the logo only through the receiver.
        EXPECT_EQ(power["barShown"].asBool(), !wireless);
        EXPECT_EQ(power["statusImage"].asString(), wireless ? "power/wuxian_powering.svg" : "power/powering.svg");
        EXPECT_EQ(power["wirelessLogo"].asBool(), wireless);
        EXPECT_TRUE(power["phoneType"].isNull());
        ASSERT_EQ(hub->Unplug("mouse", route), "");
    }

    ASSERT_EQ(hub->Plug("mousepad", sim::Route::Cable), "");
    const CtlRun pad = Run({"--device", "mousepad", "power"});
    ASSERT_EQ(pad.status, ctl::kExitSuccess) << pad.err;
    const Json::Value power = ParseJsonLine(pad.out);
    // The pad's output carries a phoneType and no wirelessLogo, the reverse of the mouse's.
    EXPECT_EQ(power["phoneType"].asString(), "Phone_type_no_device");
    EXPECT_TRUE(power["wirelessLogo"].isNull());
}

// A mouse profile with polling option 3 and the back button bound to macro 0.
std::string WriteMouseProfile(const TempFolder& folder)
{
    // One KeyList entry per button in MouseButtonTable, its factory code packed with
    // PackFunctionCode into both Assignment and DefaultAssignment.
    Json::Value keys(Json::arrayValue);
    for (const devices::MouseButton& button : devices::MouseButtonTable()) {
        Json::Value key(Json::objectValue);
        key["Assignment"] = key["DefaultAssignment"] = PackFunctionCode(button.factory);
        keys.append(key);
    }
    // Entry 4 becomes macro 0; in key map memory it shows up at slot 3, which is 3 * 3 = 9 bytes
    // in.
    keys[4]["Assignment"] = keys::kMacro << 16;
    Json::Value section(Json::objectValue);
    section["KeyList"] = keys;
    // The key name is used as written; the test expects option 3 at parameter byte 11.
    section["SystemStages"]["WheelScorlllinse"] = 3;
    section["ReportStages"]["StageActive"] = 3;
    Json::Value document(Json::objectValue);
    document["Device"].append(section);
    const std::string path = folder.Path() + "/mouse.Json";
    EXPECT_TRUE(WriteJsonFile(QString::fromStdString(path), document));
    return path;
}

TEST_F(Q31ctlRunnerTest, ApplyProfileWritesTheMouseAsAProfileSwitchDoes)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Receiver), "");
    TempFolder folder;
    WriteOneMacro(folder);
    // The macro folder holds m0 and the screen size is given, so the run sends the macro and
    // writes the screen size into parameters 60 to 63.
    CtlRun run = Run({"--device", "mouse-receiver", "apply-profile", WriteMouseProfile(folder), "--macros",
                      folder.Path(), "--screen", "2560x1440"});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    auto parameters = Memory("mouse", sim::Region::Parameters);
    // Parameter byte 11 holds the profile's 3; byte 59 reads 1 after this run.
    EXPECT_EQ(parameters[11], 3);
    EXPECT_EQ(parameters[59], 1);
    // Width and height as 16-bit little-endian values: 0x0A00 = 2560 and 0x05A0 = 1440.
    EXPECT_EQ((std::vector<int>(parameters.begin() + 60, parameters.begin() + 64)),
              (std::vector<int>{0x00, 0x0A, 0xA0, 0x05}));
    EXPECT_EQ(Memory("mouse", sim::Region::Macros)[4], 1);
    const auto keyMap = Memory("mouse", sim::Region::KeyMap);
    EXPECT_EQ((std::vector<int>{keyMap[3 * 3], keyMap[3 * 3 + 1]}), (std::vector<int>{keys::kMacro, 0}));
    EXPECT_FALSE(hub->Brackets("mouse")->open);

    // Without --screen the mouse is told 1920 x 1080.
    run = Run({"--device", "mouse-receiver", "apply-profile", WriteMouseProfile(folder)});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    parameters = Memory("mouse", sim::Region::Parameters);
    EXPECT_EQ((std::vector<int>(parameters.begin() + 60, parameters.begin() + 64)),
              (std::vector<int>{0x80, 0x07, 0x38, 0x04}));
}

TEST_F(Q31ctlRunnerTest, AnUnreachableMouseEndsEachMouseCommandAfterTheQueryWithOneLine)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Receiver), "");
    ASSERT_EQ(hub->SetReachable("mouse", false), "");
    TempFolder folder;
    const std::string profile = WriteMouseProfile(folder);
    TakeRequests();
    // apply-profile, layout and power each stop after the receiver link query, with nothing on
    // stdout.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--device", "mouse-receiver", "apply-profile", profile},
          std::vector<std::string>{"--device", "mouse-receiver", "layout"},
          std::vector<std::string>{"--device", "mouse-receiver", "power"}}) {
        const CtlRun run = Run(arguments);
        EXPECT_EQ(run.status, ctl::kExitUnreachable);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
        const auto requests = TakeRequests();
        // Exactly one request is sent each time, and it is that query, so no mouse command is sent
        // once the mouse is known to be unreachable.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0][3], kCmdQueryReceiverLink);
    }
}

TEST_F(Q31ctlRunnerTest, QueryLinkTellsASilentReceiverFromAnUnreachableDevice)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Receiver), "");
    ASSERT_EQ(hub->SetReachable("mouse", false), "");
    CtlRun run = Run({"--device", "mouse-receiver", "query-link"});
    EXPECT_EQ(run.status, ctl::kExitUnreachable);
    // The error text for an unreachable device includes -101, which is what tells it apart from
    // the silent-receiver case below.
    EXPECT_NE(run.err.find("-101"), std::string::npos) << run.err;

    ASSERT_EQ(hub->SetReachable("mouse", true), "");
    sim::SimFault lost;
    // A fault with only its command set, to 0xAA, and the default kind; the query then gets no
    // reply, and the run reports a timeout rather than an unreachable device.
    lost.command = 0xAA;
    ASSERT_EQ(hub->AddFault("mouse", lost), "");
    run = Run({"--device", "mouse-receiver", "query-link"});  // waits out the receiver's 5 s
    EXPECT_EQ(run.status, ctl::kExitNoReply);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    EXPECT_NE(run.err.find("timed out"), std::string::npos) << run.err;
}

// The data folder's models, and a second mouse just like the first.
std::shared_ptr<sim::SimHub> HubWithTwoMice()
{
    QString error;
    // Loads the models from the simulator's model folder; if loading fails, the test fails and the
    // function returns null, which the caller checks.
    auto models = sim::LoadSimModels(sim::SimModelFolder(), &error);
    EXPECT_TRUE(models) << error.toStdString();
    if (!models)
        return nullptr;
    const auto mouse = std::find_if(models->begin(), models->end(), [](const sim::SimModel& m) { return m.name == "mouse"; });
    EXPECT_NE(mouse, models->end());
    // A copy of the mouse model under a new name, so the hub holds two devices that answer alike
    // but keep separate memory.
    sim::SimModel second = *mouse;
    second.name = "second-mouse";
    models->push_back(second);
    return sim::SimHub::Create(*models, 0);
}

// The paths of the lines of list's output that name this channel.
std::vector<std::string> ListedPaths(const std::string& listing, const std::string& channel)
{
    // The path is taken to be everything after the last double space in a line, so a path that
    // itself contains two spaces in a row would come back cut short.
    std::vector<std::string> paths;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.find("channel " + channel) != std::string::npos)
            paths.push_back(line.substr(line.rfind("  ") + 2));
    return paths;
}

TEST_F(Q31ctlRunnerTest, PathPicksOneOfTwoIdenticalDevices)
{
    const auto twoMice = HubWithTwoMice();
    ASSERT_TRUE(twoMice);
    ASSERT_EQ(twoMice->Plug("mouse", sim::Route::Cable), "");
    ASSERT_EQ(twoMice->Plug("second-mouse", sim::Route::Cable), "");
    const auto backend = std::make_shared<sim::SimHidBackend>(twoMice);
    // Listing with the mouse filter must show one command interface per mouse; only their paths
    // tell the two apart.
    const CtlRun list = Run({"--device", "mouse", "list"}, backend);
    const std::vector<std::string> commandPaths = ListedPaths(list.out, "command");
    ASSERT_EQ(commandPaths.size(), 2u) << list.out;

    for (std::size_t i = 0; i < commandPaths.size(); ++i) {
        // Writes 01 through the first listed path and 02 through the second, both at parameter
        // offset 0.
        const CtlRun run = Run({"--path", commandPaths[i], "write-params", "0", i ? "02" : "01"}, backend);
        EXPECT_EQ(run.status, ctl::kExitSuccess) << run.err;
    }
    const int first = twoMice->Dump("mouse", sim::Region::Parameters)->at(0);
    const int second = twoMice->Dump("second-mouse", sim::Region::Parameters)->at(0);
    // Compared as sets because the test does not fix which model's interface is listed first; each
    // mouse got exactly one of the two values.
    EXPECT_EQ(std::set({first, second}), std::set({1, 2}));
    // Reading back through the second path gives 02, the value written through that path.
    EXPECT_EQ(Run({"--path", commandPaths[1], "read-params", "0", "1"}, backend).out, "02\n");
    // With --path, list shows only that interface, so the other mouse's path is absent.
    EXPECT_EQ(Run({"--path", commandPaths[1], "list"}, backend).out.find(commandPaths[0]), std::string::npos);
    EXPECT_EQ(Run({"--path", "nowhere", "list"}, backend).err, "q31ctl: no supported device found at nowhere\n");

    // A device filter that does not match the interface at the path fails with no-device, and the
    // message names both the device and the path.
    CtlRun run = Run({"--device", "keyboard", "--path", commandPaths[0], "info"}, backend);
    EXPECT_EQ(run.status, ctl::kExitNoDevice);
    EXPECT_EQ(run.err, "q31ctl: no keyboard command interface at " + commandPaths[0] + "\n");
    const std::string notificationPath = ListedPaths(list.out, "notification").at(0);
    run = Run({"--path", notificationPath, "info"}, backend);
    EXPECT_EQ(run.status, ctl::kExitNoDevice);
    // A notification interface cannot take commands, so info there fails even though the path
    // exists.
    EXPECT_EQ(run.err, "q31ctl: no command interface at " + notificationPath + "\n");
}

TEST_F(Q31ctlRunnerTest, PermissionDeniedNamesTheUdevRule)
{
    const CtlRun run = Run({"--device", "keyboard", "info"}, std::make_shared<DeniedBackend>());
    EXPECT_EQ(run.status, ctl::kExitPermissionDenied);
    // The message carries the leading part of the enumerated path and the name of the rules file.
    EXPECT_NE(run.err.find("permission denied on /dev/hidraw7"), std::string::npos);
    EXPECT_NE(run.err.find("70-q31.rules"), std::string::npos);
}

TEST_F(Q31ctlRunnerTest, TraceShowsEveryReportAsTwoHexLines)
{
    ASSERT_EQ(hub->Plug("mousepad", sim::Route::Cable), "");
    // Tracing writes to stderr; begin on the pad must still succeed.
    const CtlRun run = Run({"--trace", "--device", "mousepad", "begin"});
    EXPECT_EQ(run.status, ctl::kExitSuccess);
    // The text up to the second newline is the first report: a label line, then its bytes, grouped
    // after the fourth byte and then in fours.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n', run.err.find('\n') + 1)),
              "命令\n04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
              "00 00 00 00  00 00 00 00");
    EXPECT_NE(run.err.find("返回\n04 02 00 01   00 00 00 01"), std::string::npos);
    // Six newlines in all for the begin exchange; the reply's label line is found elsewhere in the
    // text.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 6);
}

TEST_F(Q31ctlRunnerTest, ListenPrintsNotificationCodesUntilStopped)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Cable), "");
    std::thread device([&] {
        // Reports reach only an interface that is open, so keep sending while the listener starts.
        for (int sent = 0; sent < 100; ++sent) {
            hub->Notify("mouse", sent % 2 ? 0x1132 : 0x0401);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop = true;
    });
    const CtlRun run = Run({"--device", "mouse", "listen"});
    device.join();
    EXPECT_EQ(run.status, ctl::kExitSuccess);
    // The two codes adjacent in sending order show that each notification is printed on its own
    // line, in the order it arrived.
    EXPECT_NE(run.out.find("0x0401\n0x1132\n"), std::string::npos) << run.out;
}

TEST_F(Q31ctlRunnerTest, ListenEndsAfterItsCountOrItsTimeout)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Cable), "");
    std::atomic<bool> sending{true};
    std::thread device([&] {
        // Keeps sending until the counted run has returned, so that run never runs short of
        // notifications.
        while (sending) {
            hub->Notify("mouse", 0x0401);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const CtlRun counted = Run({"--device", "mouse", "listen", "--count", "3", "--timeout", "30"});
    sending = false;
    device.join();
    EXPECT_EQ(counted.status, ctl::kExitSuccess) << counted.err;
    // The count stops listen after exactly three codes, well before the 30 timeout.
    EXPECT_EQ(counted.out, "0x0401\n0x0401\n0x0401\n");

    const CtlRun shortOfCount = Run({"--device", "mouse", "listen", "--count", "3", "--timeout", "1"});
    // With the sender stopped, none of the three arrive within 1, and the run exits as no-reply
    // with how many arrived.
    EXPECT_EQ(shortOfCount.status, ctl::kExitNoReply);
    EXPECT_EQ(shortOfCount.err, "q31ctl: 0 of 3 notifications within 1 s\n");

    const std::string path = InterfacePath(*hub, Mouse, kChannelNotification);
    // Listening on the notification interface's path, with a timeout and no count, ends
    // successfully with empty output.
    const CtlRun timed = Run({"--path", path, "listen", "--timeout", "1"});
    EXPECT_EQ(timed.status, ctl::kExitSuccess) << timed.err;
    EXPECT_EQ(timed.out, "");
}

// The four pattern files of a folder, with these bullet counts.
std::string WriteShootFolder(const TempFolder& folder, const std::array<int, mouse_extras::kGunCount>& bullets)
{
    // One file per gun, written even when its count is 0, in which case Events is an empty array.
    const std::string path = folder.Sub("shoot");
    for (int gun = 0; gun < mouse_extras::kGunCount; ++gun) {
        Json::Value document(Json::objectValue);
        document["Events"] = Json::Value(Json::arrayValue);
        for (int b = 0; b < bullets[std::size_t(gun)]; ++b)
            mouse_extras::StoreBullet(document, b, {true, gun, false, b % 100, 80});
        WriteJsonFile(QString::fromStdString(path + "/") + mouse_extras::ShootFileName(gun), document);
    }
    return path;
}

TEST_F(Q31ctlRunnerTest, ShootSendWritesTheBlockThatShootBlockPrints)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Receiver), "");
    TempFolder folder;
    const std::string shootDir = WriteShootFolder(folder, {5, 0, 1, 2});
    const auto built = mouse_extras::ShootBlockOfFolder(QString::fromStdString(shootDir));
    // For counts 5, 0, 1 and 2 the block is 40 + 4 * 48 = 232 bytes.
    ASSERT_EQ(built.bytes.size(), 40u + 4u * 48u);

    const ctl::ParsedCommandLine parsed = ctl::ParseCommandLine({"shoot-block", "--shoot-dir", shootDir});
    ASSERT_TRUE(parsed.options) << parsed.error;
    std::ostringstream out;
    std::ostringstream err;
    // shoot-block only prints; it runs with no device and no backend, straight from the parsed
    // options.
    EXPECT_EQ(ctl::PrintShootBlock(*parsed.options, {out, err}), ctl::kExitSuccess);
    EXPECT_EQ(out.str(), ctl::Hex(built.bytes.data(), built.bytes.size()));

    TakeRequests();
    const CtlRun run = Run({"--device", "mouse-receiver", "shoot-send", "--shoot-dir", shootDir});
    ASSERT_EQ(run.status, ctl::kExitSuccess) << run.err;
    const auto memory = Memory("mouse", sim::Region::ShootData);
    // The bytes written to the mouse's shoot area match the block from the same folder, byte for
    // byte from its start.
    EXPECT_TRUE(std::equal(built.bytes.begin(), built.bytes.end(), memory.begin()));
    EXPECT_FALSE(hub->Brackets("mouse")->open);
    // Through the receiver the query goes before each of the four commands.
    const auto requests = TakeRequests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const Report& r) { return r[3] == kCmdQueryReceiverLink; }),
              4);
}

TEST_F(Q31ctlRunnerTest, ShootCommandsRefuseWithOneLineAndSendNothing)
{
    ASSERT_EQ(hub->Plug("mouse", sim::Route::Cable), "");
    TempFolder folder;
    // 2729 bullets for one gun, one more than the block can hold, so the message reads "1 bullets
    // too many".
    const std::string tooMany = WriteShootFolder(folder, {2729, 0, 0, 0});
    TakeRequests();
    CtlRun run = Run({"--device", "mouse", "shoot-send", "--shoot-dir", tooMany});
    EXPECT_EQ(run.status, ctl::kExitFailure);
    EXPECT_NE(run.err.find("1 bullets too many"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The check runs before anything is sent, so the request log stays empty.
    EXPECT_TRUE(TakeRequests().empty());

    const ctl::ParsedCommandLine empty =
        ctl::ParseCommandLine({"shoot-block", "--shoot-dir", folder.Sub("nothing")});
    ASSERT_TRUE(empty.options);
    std::ostringstream out;
    std::ostringstream err;
    // A folder with no pattern files fails, the message names the first file it looked for, and
    // nothing is printed on stdout.
    EXPECT_EQ(ctl::PrintShootBlock(*empty.options, {out, err}), ctl::kExitFailure);
    EXPECT_NE(err.str().find("ShootData_0.Shoot"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());

    // The parser already refuses shoot-send for a keyboard and shoot-block without --shoot-dir.
    EXPECT_FALSE(ctl::ParseCommandLine({"--device", "keyboard", "shoot-send", "--shoot-dir", tooMany}).options);
    EXPECT_FALSE(ctl::ParseCommandLine({"shoot-block"}).options);
}

#ifdef Q31CTL_BINARY
TEST(Q31ctlProcessTest, BadUsageExitsTwoAndSimulatedDevicesAnswer)
{
    QProcess process;
    // An odd-length hex argument is a usage error from the real binary, reported on one line
    // before any device is used.
    process.start(QStringLiteral(Q31CTL_BINARY), {QStringLiteral("--simulate"), QStringLiteral("write-params"),
                                                  QStringLiteral("0"), QStringLiteral("abc")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), ctl::kExitUsage);
    const QByteArray usageError = process.readAllStandardError();
    EXPECT_TRUE(usageError.startsWith("q31ctl: HEX: \"abc\" has an odd number")) << usageError.toStdString();
    EXPECT_EQ(usageError.count('\n'), 1);

    // The same QProcess is started again for a second run; with the simulated keyboard, status
    // succeeds and its output starts with the battery line.
    process.start(QStringLiteral(Q31CTL_BINARY),
                  {QStringLiteral("--simulate"), QStringLiteral("--device"), QStringLiteral("keyboard"),
                   QStringLiteral("status")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), ctl::kExitSuccess) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("battery "));
}
#endif

}  // namespace
}  // namespace q31::test
