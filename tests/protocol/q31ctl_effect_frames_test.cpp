// q31ctl effect-frames: the preview a device page would show, the same on every run.
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "lighting/light_tables.h"
#include "tests/common/temp_folder.h"
#include "tools/q31ctl/effect_frames_command.h"
#include "tools/q31ctl/exit_status.h"

namespace q31::ctl {
namespace {

// What one in-process run of effect-frames leaves behind; status stays -1 when the command did not
// take the arguments.
struct FramesRun {
    int status = -1;
    std::string out;
    std::string err;
    std::string usageError;
};

// Runs the command against string streams so output can be compared; an empty result means the
// arguments were not for this command and yields a default FramesRun.
FramesRun Frames(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const auto result = RunEffectFramesCommand(arguments, {out, err});
    if (!result)
        return {};
    return {result->exitStatus, out.str(), err.str(), result->usageError};
}

// Splits output into lines, one per pass.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits a line at white space into records, one per light, each eight hex digits.
std::vector<std::string> Records(const std::string& line)
{
    std::vector<std::string> records;
    std::istringstream in(line);
    for (std::string record; in >> record;)
        records.push_back(record);
    return records;
}

class Q31ctlEffectFramesTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        // Files go into the profiles subfolder of the temporary folder; a name starting with ../
        // lands beside that subfolder, which the custom-mode test relies on.
        const std::string path = folder.Sub("profiles") + "/" + name;
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.c_str());
        return path;
    }

    // A profile whose light mode is mode, with the per-light list given.
    std::string Profile(int mode, const std::string& lightList = "[]")
    {
        // Brightness and speed are always 4, and every call rewrites the same profile.Json, so a
        // later call replaces the earlier profile.
        return Write("profile.Json", R"({"profilename": "p", "Device": [{"LightInfo": {"SelectItem": )" +
                                         std::to_string(mode) + R"(, "Light": 4, "Speed": 4}, "LightList": )" +
                                         lightList + "}]}");
    }

    q31::test::TempFolder folder;
};

// A two-step custom effect: 100 ms of mode 5, then 100 ms of mode 2 in red at brightness 2.
constexpr const char* kSpectrumThenBlink =
    R"({"LEDEffectList": [{"LEDREGMode": 5, "LEDBrightness": 4, "LEDSpeed": 4, "Time": 100},
                          {"LEDREGMode": 2, "LEDBrightness": 2, "LEDSpeed": 4, "red": 255, "Time": 100}]})";

TEST_F(Q31ctlEffectFramesTest, PrintsOneLineOfEveryLightsRecordPerPass)
{
    const std::string custom = Write("fx.light", kSpectrumThenBlink);
    // Ten passes give exactly ten lines of output.
    const FramesRun mouse = Frames({"effect-frames", "--device", "mouse", "--custom", custom, "--passes", "10"});
    ASSERT_EQ(mouse.status, kExitSuccess) << mouse.usageError << mouse.err;
    const std::vector<std::string> lines = Lines(mouse.out);
    ASSERT_EQ(lines.size(), 10u);
    // The first pass shows one identical record on each of the mouse's 15 lights.
    EXPECT_EQ(lines[0], [] {
        std::string line = "FF0300FF";
        for (int i = 1; i < 15; ++i)
            line += " FF0300FF";
        return line;
    }()) << "the second spectrum colour at full level on the mouse's 15 LEDs";
    // By the second pass the colour has moved on: FF0500FF on light 14, the last of the 15.
    EXPECT_EQ(Records(lines[1])[14], "FF0500FF");
    EXPECT_EQ(Records(lines[9])[0], "FF000087") << "after 100 ms the blink step, on, at level 2";

    // The option may come before the command word; the other devices differ only in their light
    // counts, 170 for the keyboard, 15 for the pad and 13 for the headset.
    for (const auto& [device, lights] : {std::pair{"keyboard", 170u}, {"mousepad", 15u}, {"headset", 13u}}) {
        const FramesRun run = Frames({"--device", device, "effect-frames", "--custom", custom, "--passes", "2"});
        ASSERT_EQ(run.status, kExitSuccess) << device;
        EXPECT_EQ(Records(Lines(run.out)[1]).size(), lights) << device;
    }
}

TEST_F(Q31ctlEffectFramesTest, AProfilesCustomModePlaysTheEffectFromTheProfilesFolder)
{
    // The config's second list holds two custom effects; mode 10 plays the first entry,
    // green.light, and mode 11 the second, whose Guid climbs out of the folder.
    Write("quorl_light.config",
          R"({"LightInfo": [[], [{"LightName": "A", "Guid": "green"}, {"LightName": "B", "Guid": "../fx"}]]})");
    Write("green.light", R"({"LEDEffectList": [{"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 4, "green": 200,
                              "Time": 1000}]})");
    const std::string profile = Profile(10);
    const FramesRun run = Frames({"effect-frames", "--device", "mouse", "--profile", profile, "--passes", "7"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    // On the seventh pass light 3 shows green 200, which is C8, with FF after it.
    EXPECT_EQ(Records(Lines(run.out)[6])[3], "00C800FF");

    // Entry 1 names a file beside the folder: nothing is read, the lights are off.
    Write("../fx.light", kSpectrumThenBlink);
    // Even with a readable file at ../fx.light the run succeeds and prints black.
    const FramesRun outside =
        Frames({"effect-frames", "--device", "mouse", "--profile", Profile(11), "--passes", "3"});
    ASSERT_EQ(outside.status, kExitSuccess);
    EXPECT_EQ(Records(Lines(outside.out)[2])[0], "00000000");
}

TEST_F(Q31ctlEffectFramesTest, PerLightEffectsRunOverTheModeExceptOnTheMouse)
{
    // The first entry lights key 0 in 1, 2, 3; the null entry, and keys past the end of the list,
    // follow the profile's mode.
    const std::string list = R"([{"LEDREGMode": 1, "LEDBrightness": 9, "red": 1, "green": 2, "blue": 3}, null])";
    const FramesRun keyboard =
        Frames({"effect-frames", "--device", "keyboard", "--profile", Profile(4, list), "--passes", "1"});
    ASSERT_EQ(keyboard.status, kExitSuccess) << keyboard.err;
    const std::vector<std::string> records = Records(Lines(keyboard.out)[0]);
    // Colour 1, 2, 3 prints as 010203 then FF even though LEDBrightness is 9.
    EXPECT_EQ(records[0], "010203FF");
    EXPECT_EQ(records[1], records[2]) << "the null entry leaves its key to the spectrum";
    EXPECT_NE(records[1], "00000000");

    const FramesRun mouse =
        Frames({"effect-frames", "--device", "mouse", "--profile", Profile(9, list), "--passes", "7"});
    // With mode 9 and the same list, mouse light 0 is black on the seventh pass.
    EXPECT_EQ(Records(Lines(mouse.out)[6])[0], "00000000") << "the mouse plays no per-light effects";
}

TEST_F(Q31ctlEffectFramesTest, AProfilesBrightnessAndSpeedPastTheTablesAreTheirLastLevels)
{
    // Light 12 and Speed 40 lie beyond the level tables; the test expects them to act as the
    // highest levels.
    const std::string profile = Write("loud.Json", R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 12,
        "Speed": 40, "Red": 9, "Green": 8, "Blue": 7}}]})");
    const FramesRun run = Frames({"effect-frames", "--device", "mouse", "--profile", profile, "--passes", "7"});
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(Records(lines[5])[0], "00000000") << "speed 40 steps as speed 4, on the seventh pass";
    // Red 9, green 8 and blue 7 come through unscaled.
    EXPECT_EQ(Records(lines[6])[0], "090807FF");
}

TEST_F(Q31ctlEffectFramesTest, BadArgumentsAndUnreadableFilesEndWithOneLine)
{
    const std::string custom = Write("fx.light", kSpectrumThenBlink);
    // A different command word returns no result, so the caller can offer the arguments elsewhere.
    EXPECT_FALSE(RunEffectFramesCommand({"dpi", "value", "3"}, {std::cout, std::cerr}));
    // Each case is a usage error with nothing printed: no device, an unknown device, no effect
    // source, both --custom and --profile, no --passes, zero or non-numeric passes, an option
    // lacking its value, and an unknown option.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"effect-frames", "--custom", custom, "--passes", "3"},
             {"effect-frames", "--device", "toaster", "--custom", custom, "--passes", "3"},
             {"effect-frames", "--device", "mouse", "--passes", "3"},
             {"effect-frames", "--device", "mouse", "--custom", custom, "--profile", custom, "--passes", "3"},
             {"effect-frames", "--device", "mouse", "--custom", custom},
             {"effect-frames", "--device", "mouse", "--custom", custom, "--passes", "0"},
             {"effect-frames", "--device", "mouse", "--custom", custom, "--passes", "x"},
             {"effect-frames", "--device", "mouse", "--custom", custom, "--passes", "2", "--ms-per-pass"},
             {"effect-frames", "--device", "mouse", "--custom", custom, "--passes", "2", "--loud"},
         }) {
        const FramesRun run = Frames(arguments);
        // Printing the last argument tells the cases apart when one fails.
        EXPECT_EQ(run.status, kExitUsage) << arguments.back();
        EXPECT_FALSE(run.usageError.empty());
        EXPECT_EQ(run.out, "");
    }
    // A missing effect file is a failure rather than a usage error, told on exactly one stderr
    // line.
    const FramesRun missing =
        Frames({"effect-frames", "--device", "mouse", "--custom", folder.Path() + "/none.light", "--passes", "2"});
    EXPECT_EQ(missing.status, kExitFailure);
    EXPECT_EQ(Lines(missing.err).size(), 1u);
    // Unparsable JSON in a profile also fails, and no frames are printed.
    const FramesRun notJson =
        Frames({"effect-frames", "--device", "keyboard", "--profile", Write("p.Json", "{ nope"), "--passes", "2"});
    EXPECT_EQ(notJson.status, kExitFailure);
    EXPECT_EQ(notJson.out, "");
}

TEST_F(Q31ctlEffectFramesTest, TheKeyboardsOwnModesPrintAllItsLights)
{
    // Mode 17 with --secondary 2 fills every keyboard light with one spectrum colour.
    const FramesRun one = Frames({"effect-frames", "--device", "keyboard", "--mode", "17", "--secondary", "2",
                                  "--passes", "1"});
    ASSERT_EQ(one.status, kExitSuccess) << one.err << one.usageError;
    const std::vector<std::string> records = Records(Lines(one.out)[0]);
    ASSERT_EQ(records.size(), 170u);
    // Spectrum colour 70 at full brightness on every light.
    const lighting::Rgb colour = lighting::kSpectrum[70];
    char expected[9];
    // Builds the expected record the way the tool prints one: three two-digit hex bytes, then FF.
    std::snprintf(expected, sizeof expected, "%02X%02X%02XFF", colour.r, colour.g, colour.b);
    EXPECT_EQ(std::count(records.begin(), records.end(), std::string(expected)), 170);

    // Mode 30 takes three --levels; light 43 shows them as 64, 32 and C8, that is 100, 50 and 200.
    const FramesRun levels = Frames({"effect-frames", "--device", "keyboard", "--mode", "30", "--levels",
                                     "100,50,200", "--passes", "1"});
    EXPECT_EQ(Records(Lines(levels.out)[0])[43], "6432C8FF");
}

TEST_F(Q31ctlEffectFramesTest, KeysAndBandsReachTheKeyboardsModesBetweenPasses)
{
    // Key 43 is pressed at pass 2 and released at pass 3; the fade level sits in the last two hex
    // digits of its record.
    const FramesRun fade = Frames({"effect-frames", "--device", "keyboard", "--mode", "7", "--keys", "p:43@2,r:43@3",
                                   "--passes", "60"});
    ASSERT_EQ(fade.status, kExitSuccess) << fade.usageError;
    const std::vector<std::string> lines = Lines(fade.out);
    // The first line comes before the press, the second shows FE once pressed, and after the
    // release the level falls each pass until the fifty-third line reaches 00.
    EXPECT_EQ(Records(lines[0])[43].substr(6), "00");
    EXPECT_EQ(Records(lines[1])[43].substr(6), "FE");
    EXPECT_EQ(Records(lines[2])[43].substr(6), "F9");  // 250 x 255 / 256 after the release
    EXPECT_EQ(Records(lines[52])[43].substr(6), "00");
    EXPECT_NE(Records(lines[51])[43].substr(6), "00");

    // Column 1 (grid entries 21, 42, 63, 84, 105) at height 0: rows 1 to 5 lit.
    const std::string bands = Write("bands.txt", "0, 2000\n");
    const FramesRun audio = Frames({"effect-frames", "--device", "keyboard", "--mode", "29", "--audio-mode", "0",
                                    "--bands", bands, "--passes", "2"});
    ASSERT_EQ(audio.status, kExitSuccess) << audio.usageError;
    const std::vector<std::string> frame = Records(Lines(audio.out)[1]);
    EXPECT_EQ(frame[105].substr(6), "FE");
    EXPECT_EQ(frame[21].substr(6), "FE");
    EXPECT_EQ(frame[120], "000000FF") << "silent column 0 shows the black background";
}

TEST_F(Q31ctlEffectFramesTest, TheSeedPinsTheRandomModes)
{
    // Mode 10 over twenty passes, so the output depends only on the seed.
    const auto twinkle = [&](const std::string& seed) {
        return Frames({"effect-frames", "--device", "keyboard", "--mode", "10", "--seed", seed, "--passes", "20"}).out;
    };
    EXPECT_EQ(twinkle("3"), twinkle("3"));
    EXPECT_NE(twinkle("3"), twinkle("4"));
}

TEST_F(Q31ctlEffectFramesTest, ModeOptionsAreCheckedWhereTheyEnter)
{
    // Each option is checked against what it goes with: --mode on the mouse or beside --profile,
    // --seed with --custom, a --keys action other than p or r, light 170 or beyond, pass 0, only
    // two --levels, and an unreadable --bands file are all usage errors.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"effect-frames", "--device", "mouse", "--mode", "3", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--mode", "3", "--profile", "p.Json", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--custom", "x.light", "--seed", "2", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--mode", "7", "--keys", "x:1@1", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--mode", "7", "--keys", "p:170@1", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--mode", "7", "--keys", "p:5@0", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--mode", "30", "--levels", "1,2", "--passes", "1"},
             {"effect-frames", "--device", "keyboard", "--mode", "29", "--bands", "/none/such", "--passes", "1"},
         }) {
        const FramesRun run = Frames(arguments);
        EXPECT_EQ(run.status, kExitUsage) << arguments[3] << " " << arguments[4];
        EXPECT_FALSE(run.usageError.empty());
    }
}

#ifdef Q31CTL_BINARY
TEST_F(Q31ctlEffectFramesTest, TwoRunsFromAShellPrintTheSame)
{
    // Forty passes at 5 ms each from a custom file, run twice as separate processes.
    const QStringList arguments = {"effect-frames", "--device", "keyboard", "--custom",
                                   QString::fromStdString(Write("fx.light", kSpectrumThenBlink)),
                                   "--passes", "40", "--ms-per-pass", "5"};
    QByteArray outputs[2];
    for (QByteArray& output : outputs) {
        QProcess process;
        process.start(QStringLiteral(Q31CTL_BINARY), arguments);
        // Each run gets thirty seconds before the test gives up on it.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), kExitSuccess) << process.readAllStandardError().toStdString();
        output = process.readAllStandardOutput();
    }
    // One line per pass, and both runs byte for byte equal.
    EXPECT_EQ(outputs[0].count('\n'), 40);
    EXPECT_EQ(outputs[0], outputs[1]);

    QProcess bad;
    // No effect source: a nonzero exit and a single line of error text.
    bad.start(QStringLiteral(Q31CTL_BINARY), {"effect-frames", "--device", "keyboard", "--passes", "4"});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_NE(bad.exitCode(), kExitSuccess);
    EXPECT_EQ(bad.readAllStandardError().count('\n'), 1);
}
#endif

}  // namespace
}  // namespace q31::ctl
