/*
 * Handles the offline "effect-frames" command: it plays a device's light preview on a simulated
 * clock and prints the records of each pass. Parse turns the options into FramesArguments. Play
 * takes the light settings from exactly one source (a keyboard mode, a custom .light file or a
 * profile) and builds a CPreviewPasses from them. For a keyboard mode it seeds the keyboard
 * effects and feeds them key events and audio bands before each pass. Each pass advances the clock
 * by msPerPass, runs, and prints one FrameLine.
 */
#include "tools/q31ctl/effect_frames_command.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string_view>

#include "devices/custom_effect_files.h"
#include "devices/custom_effect_modes.h"
#include "devices/keyboard/keyboard_effects.h"
#include "devices/light_ticker.h"
#include "hid/hid_catalogue.h"
#include "profiles/basic_profile_data.h"
#include "profiles/json_file.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/exit_status.h"
#include "tools/q31ctl/preview_passes.h"

namespace q31::ctl {
namespace {

constexpr const char* kCommand = "effect-frames";
// Upper bounds for --passes, which also bounds the PASS of --keys, and for --ms-per-pass.
constexpr std::uint32_t kMostPasses = 1000000;
constexpr std::uint32_t kMostMsPerPass = 60000;
// The simulated tick count at the start: as if the program had run a minute,
// so that blink clocks standing at 0 are due on the first pass, as they are
// on a running machine.
constexpr DWORD kClockStart = 60000;

struct KindName {
    const char* name;
    int kindIndex;
};

constexpr std::array<KindName, 4> kKinds = {{
    {"keyboard", kKindKeyboard},
    {"mouse", kKindMouse},
    {"mousepad", kKindMousePad},
    {"headset", kKindHeadset},
}};

// A key press or release the keyboard reports before a pass.
struct KeyEvent {
    // Preview entry position of the key, at most kEffectLights - 1.
    int light = 0;
    // 1 for a press, 2 for a release, as ParseKeys sets it.
    int kind = 0;
    // The pass before which the event is fed, counting from 1.
    int pass = 0;
};

// A light mode of the keyboard's own, with what its effects take in.
struct ModeArguments {
    int mode = 0;
    int secondary = 0;
    int audioMode = 0;
    // The seed used when --seed is absent.
    std::uint32_t seed = 1;
    std::vector<KeyEvent> keys;
    std::vector<std::vector<int>> bands;  // one band frame per pass, from the first; empty: none
    // Set by --levels; all zero otherwise.
    std::array<int, devices::kLevelValueCount> levels{};
};

struct FramesArguments {
    // -1 until Parse sets it from --device.
    int kindIndex = -1;
    std::string customPath;
    std::string profilePath;
    std::optional<ModeArguments> mode;
    int passes = 0;
    // One light tick unless --ms-per-pass is given.
    int msPerPass = int(devices::CLightTicker::kTick.count());
};

// Every option takes a value; any argument outside this list, other than the command word, is
// refused.
constexpr std::array<std::string_view, 12> kOptions = {"--device", "--custom", "--profile", "--passes", "--ms-per-pass",
                                                  "--mode", "--secondary", "--seed", "--keys", "--bands",
                                                  "--levels", "--audio-mode"};
// Fits the uint8_t that ModeSettings stores mode and secondary in.
constexpr std::uint32_t kMostModes = 255;
// The largest value that still fits an int.
constexpr std::uint32_t kMostBandValue = 0x7FFFFFFF;

// Empty parts between separators are kept, so "a,,b" gives three parts; a trailing separator adds
// none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// "p:POS@PASS" or "r:POS@PASS": a press or release of the key at preview entry POS before pass PASS.
std::vector<KeyEvent> ParseKeys(const std::string& text)
{
    std::vector<KeyEvent> keys;
    for (const std::string& item : Split(text, ',')) {
        // The colon must be the second character and '@' must follow it. "p:12@3" presses entry 12
        // before pass 3, while "p12@3" and "x:1@2" are refused.
        const std::size_t colon = item.find(':');
        const std::size_t at = item.find('@');
        if (colon != 1 || at == std::string::npos || at < colon || (item[0] != 'p' && item[0] != 'r'))
            throw UsageError{"--keys: p:POS@PASS or r:POS@PASS, not \"" + item + "\""};
        const int pass = int(NumberArgument(item.substr(at + 1), kMostPasses, "--keys pass"));
        // Passes count from 1: an event before "pass 0" would silently never happen.
        if (pass == 0)
            throw UsageError{"--keys: PASS counts from 1, not \"" + item + "\""};
        // The position is the text between the colon and '@'.
        keys.push_back({int(NumberArgument(item.substr(2, at - 2), devices::kEffectLights - 1, "--keys position")),
                        item[0] == 'p' ? 1 : 2, pass});
    }
    return keys;
}

// One line per pass: up to 25 band values separated by spaces or commas; an empty line delivers none.
std::vector<std::vector<int>> ReadBands(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{"--bands: cannot read " + path};
    std::vector<std::vector<int>> frames;
    for (const QByteArray& line : file.readAll().split('\n')) {
        std::string text = line.toStdString();
        // Commas become spaces, so both separators read the same.
        std::replace(text.begin(), text.end(), ',', ' ');
        std::vector<int> frame;
        std::istringstream in(text);
        // At most devices::kBandCount values are kept per line, and the rest of the line is
        // ignored. Each value must be a number no larger than kMostBandValue.
        for (std::string value; in >> value && frame.size() < std::size_t(devices::kBandCount);)
            frame.push_back(int(NumberArgument(value, kMostBandValue, "--bands value")));
        // Empty lines are kept as empty frames, so a line's place in the file stays its pass
        // number.
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::array<int, devices::kLevelValueCount> ParseLevels(const std::string& text)
{
    const std::vector<std::string> parts = Split(text, ',');
    // Exactly three comma-separated numbers, e.g. "10,20,30".
    if (parts.size() != 3)
        throw UsageError{"--levels: three values A,B,C"};
    std::array<int, devices::kLevelValueCount> levels{};
    for (std::size_t i = 0; i < parts.size(); ++i)
        levels[i] = int(NumberArgument(parts[i], kMostBandValue, "--levels"));
    return levels;
}

// Called only when --mode was given; each other option keeps its default when absent.
ModeArguments ParseMode(std::map<std::string, std::string>& given)
{
    ModeArguments mode;
    mode.mode = int(NumberArgument(given["--mode"], kMostModes, "--mode"));
    if (given.count("--secondary"))
        mode.secondary = int(NumberArgument(given["--secondary"], kMostModes, "--secondary"));
    if (given.count("--audio-mode"))
        mode.audioMode = int(NumberArgument(given["--audio-mode"], kMostModes, "--audio-mode"));
    if (given.count("--seed"))
        mode.seed = NumberArgument(given["--seed"], 0xFFFFFFFF, "--seed");
    if (given.count("--keys"))
        mode.keys = ParseKeys(given["--keys"]);
    if (given.count("--bands"))
        mode.bands = ReadBands(given["--bands"]);
    if (given.count("--levels"))
        mode.levels = ParseLevels(given["--levels"]);
    return mode;
}

int KindOf(const std::string& name)
{
    const auto kind =
        std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& entry) { return name == entry.name; });
    if (kind == kKinds.end())
        throw UsageError{"--device: keyboard, mouse, mousepad or headset, not \"" + name + "\""};
    return kind->kindIndex;
}

FramesArguments Parse(const std::vector<std::string>& arguments)
{
    FramesArguments parsed;
    std::map<std::string, std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The command word may appear anywhere and is skipped.
        if (argument == kCommand)
            continue;
        if (std::find(kOptions.begin(), kOptions.end(), argument) == kOptions.end())
            throw UsageError{"\"" + argument + "\" does not go with effect-frames"};
        if (given.count(argument))
            throw UsageError{argument + " given twice"};
        // Takes the next argument as this option's value and moves i onto it.
        given[argument] = TakeOptionValue(arguments, i);
    }
    if (!given.count("--device"))
        throw UsageError{"effect-frames: --device is missing"};
    // Exactly one source: giving none, or two or three of them, is refused.
    if (given.count("--custom") + given.count("--profile") + given.count("--mode") != 1)
        throw UsageError{"effect-frames: give one of --custom FILE.light, --profile PROFILE.Json or --mode M"};
    if (!given.count("--passes"))
        throw UsageError{"effect-frames: --passes is missing"};
    parsed.kindIndex = KindOf(given["--device"]);
    // Checked so these options are refused, not silently ignored, when --mode is absent.
    const bool modeOptions = given.count("--secondary") || given.count("--seed") || given.count("--keys") ||
                             given.count("--bands") || given.count("--levels") || given.count("--audio-mode");
    if (given.count("--mode")) {
        if (parsed.kindIndex != kKindKeyboard)
            throw UsageError{"effect-frames: --mode plays the keyboard's light modes only"};
        parsed.mode = ParseMode(given);
    } else if (modeOptions) {
        throw UsageError{"effect-frames: --secondary, --seed, --keys, --bands, --levels and --audio-mode go with --mode"};
    }
    // An absent option reads as an empty string here; Play goes by --mode and then by whether
    // customPath is empty.
    parsed.customPath = given["--custom"];
    parsed.profilePath = given["--profile"];
    parsed.passes = int(NumberArgument(given["--passes"], kMostPasses, "--passes"));
    if (given.count("--ms-per-pass"))
        parsed.msPerPass = int(NumberArgument(given["--ms-per-pass"], kMostMsPerPass, "--ms-per-pass"));
    // Zero passes would print nothing, and zero milliseconds would never move the clock, so both
    // are refused.
    if (parsed.passes == 0 || parsed.msPerPass == 0)
        throw UsageError{"effect-frames: --passes and --ms-per-pass are at least 1"};
    return parsed;
}

// "RRGGBBAA" per record, separated by single spaces.
std::string FrameLine(const devices::CLightRecords& records)
{
    std::string line;
    // Nine characters per record: eight digits and a separator.
    line.reserve(records.Size() * 9);
    for (std::size_t i = 0; i < records.Size(); ++i) {
        const devices::LightColour c = devices::UnpackLightRecord(records.Load(i));
        char text[10];
        // The first record has no leading space; red 255, green 128, blue 0 at brightness 64
        // prints "FF800040".
        std::snprintf(text, sizeof text, "%s%02X%02X%02X%02X", i == 0 ? "" : " ", c.r, c.g, c.b, c.a);
        line += text;
    }
    return line;
}

bool IsReadableDocument(const std::string& path)
{
    // A file counts as readable only when it parses as a JSON object, for .light files and
    // profiles alike.
    return ParseJsonFile(QString::fromStdString(path)).isObject();
}

// Full brightness and speed, forwards, through the spectrum: the mode as the keyboard page shows it by default.
LightSettings ModeSettings(const ModeArguments& mode)
{
    LightSettings settings{};
    settings[devices::kSettingEffect] = std::uint8_t(mode.mode);
    // Brightness and speed take the highest of kLevelCount levels.
    settings[devices::kSettingBrightness] = devices::kLevelCount - 1;
    settings[devices::kSettingSpeed] = devices::kLevelCount - 1;
    settings[devices::kSettingDirection] = 1;
    settings[devices::kSettingMultiColour] = 1;
    settings[devices::kSettingSecondary] = std::uint8_t(mode.secondary);
    return settings;
}

void Feed(devices::CKeyboardEffects& effects, const LightSettings& settings, const ModeArguments& mode, int pass)
{
    for (const KeyEvent& key : mode.keys) {
        if (key.pass == pass)
            effects.ReactToKey(settings, key.light, key.kind);
    }
    // An empty line delivers nothing: the bands of the last line wait for the next audio step.
    if (std::size_t(pass) <= mode.bands.size() && !mode.bands[std::size_t(pass) - 1].empty()) {
        const std::vector<int>& bands = mode.bands[std::size_t(pass) - 1];
        effects.OnAudioBands(bands.data(), int(bands.size()),
                             devices::IsRippleAudio(settings[devices::kSettingEffect], effects.AudioSettings()));
    }
}

int Play(const FramesArguments& args, Console console)
{
    LightSettings settings{};
    std::vector<devices::CustomEffectStep> custom;
    std::vector<LightSettings> perLight;
    if (args.mode) {
        settings = ModeSettings(*args.mode);
    } else if (!args.customPath.empty()) {
        if (!IsReadableDocument(args.customPath))
            return Fail(console, kExitFailure, "cannot read the custom effect " + args.customPath);
        // The file is played as the kind's first custom effect, entry 0.
        settings[devices::kSettingEffect] = std::uint8_t(devices::CustomModeOfEntry(args.kindIndex, 0));
        custom = devices::ReadCustomEffectSteps(QString::fromStdString(args.customPath));
    } else {
        if (!IsReadableDocument(args.profilePath))
            return Fail(console, kExitFailure, "cannot read the profile " + args.profilePath);
        const QString path = QString::fromStdString(args.profilePath);
        CBasicProfiledata profile;
        // The device section supplies both the light settings and the per-light list.
        profile.LoadDeviceSection(path);
        settings = profile.ReadLightInfo();
        perLight = profile.ReadLightList();
        // The profile's custom effects are those of its own folder.
        if (const auto entry = devices::CustomEntryOfMode(args.kindIndex, settings[devices::kSettingEffect]))
            custom = devices::LoadCustomEffect(QFileInfo(path).absolutePath(), args.kindIndex, *entry);
    }
    devices::CPreviewPasses preview(args.kindIndex, settings, std::move(custom), std::move(perLight));
    devices::CKeyboardEffects* effects = preview.KeyboardEffects();
    // Keyboard effects are set up only for --mode, and only when the preview has them.
    if (args.mode && effects) {
        effects->Seed(args.mode->seed);
        devices::AudioLightSettings audio{};
        audio[devices::kAudioMode] = std::uint8_t(args.mode->audioMode);
        // Seven-colour audio is always on; the audio mode comes from --audio-mode.
        audio[devices::kAudioSevenColour] = 1;
        effects->SetAudioSettings(audio);
        // The levels are given once, before the first pass.
        effects->OnAudioLevels(args.mode->levels.data());
    }
    // The clock advances before each pass, so with --ms-per-pass 16 the first pass runs at 60016
    // and the second at 60032.
    DWORD now = kClockStart;
    for (int pass = 0; pass < args.passes; ++pass) {
        if (args.mode && effects)
            Feed(*effects, settings, *args.mode, pass + 1);
        now += DWORD(args.msPerPass);
        preview.Pass(now);
        console.out << FrameLine(preview.Records()) << '\n';
    }
    return kExitSuccess;
}

}  // namespace

std::optional<OfflineCommandResult> RunEffectFramesCommand(const std::vector<std::string>& arguments,
                                                           Console console)
{
    // The command word may stand anywhere among the arguments; without it, returning nullopt lets
    // the caller try other commands.
    if (std::find(arguments.begin(), arguments.end(), kCommand) == arguments.end())
        return std::nullopt;
    try {
        return OfflineCommandResult{Play(Parse(arguments), console), {}};
    } catch (const UsageError& error) {
        return OfflineCommandResult{kExitUsage, error.text};
    }
}

std::string EffectFramesUsageText()
{
    return "A device's light preview on a simulated clock (sends nothing to any device):\n"
           "  effect-frames --device keyboard|mouse|mousepad|headset\n"
           "                (--custom FILE.light | --profile PROFILE.Json) --passes N [--ms-per-pass M]\n"
           "                                  one line per light thread pass (M ms apart, 16 by\n"
           "                                  default): every light's record as 8 upper-case hex\n"
           "                                  digits RRGGBBAA (A the brightness), separated by single\n"
           "                                  spaces; the keyboard's 170 lights, the mouse's and the\n"
           "                                  mouse pad's 15 LEDs, the headset's 13. --custom plays the\n"
           "                                  file as the kind's first custom effect; --profile plays\n"
           "                                  its light mode, a custom one from the .light files of\n"
           "                                  the profile's folder, and its per-light list (LightList)\n"
           "  effect-frames --device keyboard --mode M [--secondary S] [--audio-mode A] [--seed N]\n"
           "                [--keys p:POS@PASS,r:POS@PASS...] [--bands FILE] [--levels A,B,C] --passes N\n"
           "                                  the keyboard's light mode M (full brightness and speed,\n"
           "                                  forwards, multi-colour) on its 170 lights: S the\n"
           "                                  secondary mode, A the audio mode of mode 29 (the\n"
           "                                  foreground runs through the spectrum on a black\n"
           "                                  background), N the seed of the random colours (1 by\n"
           "                                  default); --keys presses (p) or releases (r) the key at\n"
           "                                  preview entry POS before pass PASS (from 1); --bands\n"
           "                                  gives a line of up to 25 band values per pass, from the\n"
           "                                  first (an empty line: none that pass); --levels the\n"
           "                                  level colour of mode 30\n";
}

}  // namespace q31::ctl
