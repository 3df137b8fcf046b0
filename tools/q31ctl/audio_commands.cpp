/*
 * Runs q31ctl's audio command, which reads or writes headset sound settings through the audio
 * chip's library without the rest of the command line parser. RunAudioCommand splits the arguments
 * into words and options. Run accepts only "audio status" or "audio set NAME VALUE". For "set",
 * ParseSetting checks the value and turns it into a Setting closure before the binding is started.
 * Run then starts the binding. Status builds one JSON object from the endpoints, the binding's
 * messages, the equaliser sink and the sound values, while set applies the closure and maps any
 * refusal to an exit status.
 */
#include "tools/q31ctl/audio_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include "audio/chip_audio_binding.h"
#include "audio/eq_presets.h"
#include "audio/simulated_chip.h"
#include "tools/q31ctl/command_line.h"
#include "tools/q31ctl/exit_status.h"

namespace q31::ctl {
namespace {

constexpr const char* kSynopsis = "audio status|set NAME VALUE";
// Range of an equaliser band gain, applied by SignedNumber to the GAIN of eq-band.
constexpr int kLowestGain = -100;
constexpr int kHighestGain = 100;

using Setting = std::function<bool(IHeadsetAudio&)>;

// Accepts only the exact lowercase words "on" and "off". Anything else, including "ON" or "1", is
// a usage error that names the setting.
bool OnOff(const std::string& text, const std::string& name)
{
    if (text != "on" && text != "off")
        throw UsageError{name + ": on or off, not \"" + text + "\""};
    return text == "on";
}

// Unsigned level from 0 to highest, checked by NumberArgument. Callers that need 1 as the lowest
// value reject 0 themselves.
int Level(const std::string& text, const std::string& name, std::uint32_t highest)
{
    return static_cast<int>(NumberArgument(text, highest, name));
}

// Parses a signed decimal gain that must fill the whole text. std::from_chars accepts a leading
// '-' but not '+', so "-5" gives -5, while "+5", "5x" and "" are usage errors, and so is "101"
// because it lies past kHighestGain.
int SignedNumber(const std::string& text, const std::string& what)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < kLowestGain || value > kHighestGain)
        throw UsageError{what + ": a whole number from " + std::to_string(kLowestGain) + " to " +
                         std::to_string(kHighestGain) + ", not \"" + text + "\""};
    return value;
}

// The closure switches the equaliser on first and then writes each of the preset's gains, with
// index 0 as band 1. The call is placed before "&& written" so that every band is still written
// after one fails. The result is true only if the enable and all the band writes succeeded.
Setting EqPreset(int preset)
{
    return [preset](IHeadsetAudio& audio) {
        bool written = audio.EnableEqualiser();
        const audio::EqBandGains gains = *audio::EqPresetGains(preset);
        for (std::size_t band = 0; band < gains.size(); ++band)
            written = audio.SetBandGain(static_cast<int>(band) + 1, gains[band]) && written;
        return written;
    };
}

// Splits "BAND:GAIN" at the first colon, so "3:-5" gives band 3 and gain -5. Any text after a
// second colon stays in the GAIN part and fails SignedNumber.
Setting EqBand(const std::string& text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw UsageError{"eq-band: BAND:GAIN, as 3:-5, not \"" + text + "\""};
    // NumberArgument allows 0, so band 0 is rejected separately on the next line. The upper bound
    // is audio::kBandCount.
    const int band = static_cast<int>(NumberArgument(text.substr(0, colon), audio::kBandCount, "eq-band BAND"));
    if (band == 0)
        throw UsageError{"eq-band BAND: 1 to 10"};
    const int gain = SignedNumber(text.substr(colon + 1), "eq-band GAIN");
    return [band, gain](IHeadsetAudio& audio) { return audio.SetBandGain(band, gain); };
}

// Each value is parsed and range-checked here and captured by value in the returned closure, so a
// bad value throws a UsageError before the library is touched. Names are matched exactly, and an
// unknown name is a usage error.
Setting ParseSetting(const std::string& name, const std::string& value)
{
    if (name == "mic-level")
        return [level = Level(value, name, 100)](IHeadsetAudio& audio) { return audio.SetMicLevel(level); };
    if (name == "monitor-level")
        return [level = Level(value, name, 100)](IHeadsetAudio& audio) { return audio.SetMonitorLevel(level); };
    if (name == "mic-mute")
        return [muted = OnOff(value, name)](IHeadsetAudio& audio) { return audio.SetMicMuted(muted); };
    if (name == "monitor-mute")
        return [muted = OnOff(value, name)](IHeadsetAudio& audio) { return audio.SetMonitorMuted(muted); };
    if (name == "magic")
        return [on = OnOff(value, name)](IHeadsetAudio& audio) { return audio.SetVoiceChanger(on); };
    if (name == "magic-type") {
        // Level allows 0 to 4, and the check below removes 0, leaving 1 to 4.
        const int type = Level(value, name, 4);
        if (type == 0)
            throw UsageError{"magic-type: 1 to 4"};
        return [type](IHeadsetAudio& audio) { return audio.SetVoiceType(type); };
    }
    if (name == "eq-preset") {
        // Presets are numbered from 1 up to audio::kEqPresetCount, so 0 is rejected below.
        const int preset = Level(value, name, audio::kEqPresetCount);
        if (preset == 0)
            throw UsageError{"eq-preset: 1 to 12"};
        return EqPreset(preset);
    }
    if (name == "eq-band")
        return EqBand(value);
    throw UsageError{"audio set: unknown setting \"" + name + "\""};
}

// An endpoint the binding did not choose becomes JSON null instead of an object.
QJsonValue EndpointJson(const audio::ChipEndpoint& endpoint)
{
    if (!endpoint.chosen)
        return QJsonValue::Null;
    QJsonArray features;
    // Each feature word is reread as unsigned 32-bit and stored as a 64-bit integer, so the int32
    // -1 appears as 4294967295 and not as a negative number.
    for (const std::int32_t word : endpoint.features)
        features.append(static_cast<qint64>(static_cast<std::uint32_t>(word)));
    return QJsonObject{{"id", endpoint.device.id},
                       {"kind", endpoint.device.kind},
                       {"reserved", endpoint.device.reserved},
                       {"state", endpoint.device.state},
                       {"features", features}};
}

QJsonObject SoundJson(const HeadsetSound& sound)
{
    const auto& values = sound.values;
    return QJsonObject{{"MagicEnable", values[kMagicEnable]},           {"MagicType", values[kMagicType]},
                       {"MicInSelect", values[kMicInSelect]},           {"MicInValue", values[kMicInValue]},
                       {"MicMoniterSelect", values[kMicMoniterSelect]}, {"MicMoniterValue", values[kMicMoniterValue]},
                       {"micMuted", sound.micMuted},                    {"monitorMuted", sound.monitorMuted}};
}

// Where the sound server's equaliser plays, as the running Q-31 keeps it.
QJsonObject EqualiserJson(audio::ChipAudioBinding& binding)
{
    // With no sink, "live" is false and "sink" is a default QJsonValue, which is JSON null.
    const auto sink = binding.EqualiserSink();
    return QJsonObject{{"live", sink.has_value()},
                       {"sink", sink ? QJsonValue(QString::fromStdString(*sink)) : QJsonValue()}};
}

// The sound values come from a default-constructed HeadsetSound that ReadState fills in. The
// messages returned by Start are printed along with them. Status always ends with success once the
// library has loaded.
int PrintStatus(audio::ChipAudioBinding& binding, const std::vector<std::string>& messages, Console console)
{
    HeadsetSound sound;
    binding.ReadState(sound);
    QJsonArray notes;
    for (const std::string& message : messages)
        notes.append(QString::fromStdString(message));
    const QJsonObject status{{"render", EndpointJson(binding.Endpoints().render)},
                             {"capture", EndpointJson(binding.Endpoints().capture)},
                             {"messages", notes},
                             {"equaliser", EqualiserJson(binding)},
                             {"sound", SoundJson(sound)}};
    console.out << QJsonDocument(status).toJson(QJsonDocument::Indented).toStdString();
    return kExitSuccess;
}

// The caller has already checked that words[0] is "audio". Any other word count or shape throws
// the synopsis as a usage error.
int Run(const std::vector<std::string>& words, bool simulate, Console console)
{
    const bool status = words.size() == 2 && words[1] == "status";
    if (!status && (words.size() != 4 || words[1] != "set"))
        throw UsageError{std::string("usage: q31ctl ") + kSynopsis};
    // Checked before the library starts, so that a bad setting sends nothing.
    const Setting setting = status ? Setting() : ParseSetting(words[2], words[3]);
    // The simulated chip must be selected before MakeChipAudioBinding, so that the binding is
    // built for it.
    if (simulate)
        audio::SelectSimulatedChip();
    const auto binding = audio::MakeChipAudioBinding();
    const std::vector<std::string> messages = binding->Start();
    // When the library did not load, the first message from Start becomes the error text. A fixed
    // text is used only if Start gave none.
    if (!binding->IsLoaded())
        return Fail(console, kExitFailure, messages.empty() ? "the audio chip's library cannot be loaded" : messages[0]);
    if (!setting)
        return PrintStatus(*binding, messages, console);
    // A setting is written only when at least one of the render or capture endpoints was chosen.
    // Otherwise the result is the no-device exit status.
    if (!binding->Endpoints().render.chosen && !binding->Endpoints().capture.chosen)
        return Fail(console, kExitNoDevice, "audio set " + words[2] + ": no headset sound device");
    if (!setting(*binding))
        return Fail(console, kExitWriteFailed, "audio set " + words[2] + ": the audio chip's library refused it");
    // For any eq- setting, a missing equaliser sink only adds a warning on the error stream. The
    // value counts as kept and the exit status stays success.
    if (words[2].compare(0, 3, "eq-") == 0 && !binding->EqualiserSink())
        console.err << "q31ctl: audio set " << words[2]
                    << ": kept, but no equaliser is live (Q-31 runs it while the headset's sound output exists)\n";
    return kExitSuccess;
}

}  // namespace

// The arguments are scanned in one pass, so --simulate and other options may come before or after
// the words. A lone "-" or an option with a single dash is treated as a word.
std::optional<OfflineCommandResult> RunAudioCommand(const std::vector<std::string>& arguments, Console console)
{
    std::vector<std::string> words;
    bool simulate = false;
    std::vector<std::string> options;
    for (const std::string& argument : arguments) {
        // Help anywhere in the arguments returns nullopt, leaving the help to whoever called this.
        if (argument == "--help" || argument == "-h")
            return std::nullopt;
        if (argument == "--simulate")
            simulate = true;
        else if (argument.size() > 1 && argument.compare(0, 2, "--") == 0)
            options.push_back(argument);
        else
            words.push_back(argument);
    }
    // Anything whose first word is not "audio" passes through with nullopt, even when it carries
    // --simulate.
    if (words.empty() || words[0] != "audio")
        return std::nullopt;
    try {
        // Other double-dash options are rejected only after the command has been recognised as
        // audio, and only the first one is named.
        if (!options.empty())
            throw UsageError{options[0] + " does not go with audio"};
        return OfflineCommandResult{Run(words, simulate, console), {}};
    } catch (const UsageError& error) {
        // Usage errors from Run's parsing become a usage exit carrying their text. Run's other
        // failures come back as exit codes.
        return OfflineCommandResult{kExitUsage, error.text};
    }
}

std::string AudioUsageText()
{
    return "Headset sound, through the audio chip's library (--simulate: the simulated chip of q31 --simulate):\n"
           "  audio status                    print the sound devices, their feature words and the sound as JSON\n"
           "  audio set NAME VALUE            write one setting; NAME and VALUE:\n"
           "    mic-level 0..100, monitor-level 0..100, mic-mute on|off, monitor-mute on|off,\n"
           "    eq-preset 1..12 (switches the equaliser on and writes the preset's ten gains),\n"
           "    eq-band BAND:GAIN (band 1..10, gain -100..100, as 3:-5), magic on|off, magic-type 1..4\n"
           "Q31_AUDIO_SIM_STATE names the simulated chip's state file; set, the simulated chip is used.\n"
           "The equaliser is heard through the sound server's equaliser that a running Q-31 keeps in front of the\n"
           "headset's sound output (\"equaliser\" in audio status); Q31_HEADSET_SINK names that output, and makes\n"
           "the simulated chip's equaliser heard there too.\n";
}

}  // namespace q31::ctl
