/*
 * HeadsetChip answers property reads and writes for two fixed endpoints, one render and one
 * capture. Microphone and side-tone properties on the capture endpoint are looked up in
 * kMixerProperties and go to the mixer that MixerWatch holds, always under its lock.
 * "GetSupportFeature" gets a fixed answer, and every other property is kept as text in a JSON
 * state file through StoreProperty and StoredProperty. Both endpoints exist only while the mixer
 * is open. The constructor does not open it: CreateDeviceList, or a card event seen by the watch,
 * does.
 */
#include "sdk/headset_chip.h"

#include "sdk/user_folders.h"

#include <algorithm>
#include <array>

namespace q31::sdk {
namespace {

// IsOwnDevice and MixerPropertyOf tell the two endpoints apart by their id alone.
constexpr OsConfDevice kRender = {1, 1, 0, 1};
constexpr OsConfDevice kCapture = {2, 2, 0, 1};
// No feature bit is set: the sound system has no voice changer to report.
constexpr const char* kFeatures = "0,0,0,0,0,0,0";

// What a table entry reads or writes on its mixer path; the last three come from the path's
// DecibelRange, and only Level and Muted can be written.
enum class Quantity { Level, Muted, Decibels, HighestDecibels, LowestDecibels, DecibelStep };

struct MixerProperty {
    const char* name;
    MixerPath path;
    Quantity quantity;
};

// Searched by exact name, and each name appears once. The names count only on the capture
// endpoint: the same names on render fall through to the state file.
constexpr std::array<MixerProperty, 12> kMixerProperties = {{
    {"VolumeScalarControl", MixerPath::Microphone, Quantity::Level},
    {"MuteControl", MixerPath::Microphone, Quantity::Muted},
    {"VolumeControl", MixerPath::Microphone, Quantity::Decibels},
    {"GetMaxVol", MixerPath::Microphone, Quantity::HighestDecibels},
    {"GetMinVol", MixerPath::Microphone, Quantity::LowestDecibels},
    {"GetVolStep", MixerPath::Microphone, Quantity::DecibelStep},
    {"AAVolumeScalarControl", MixerPath::SideTone, Quantity::Level},
    {"AAMuteControl", MixerPath::SideTone, Quantity::Muted},
    {"AAVolumeControl", MixerPath::SideTone, Quantity::Decibels},
    {"GetAAMaxVol", MixerPath::SideTone, Quantity::HighestDecibels},
    {"GetAAMinVol", MixerPath::SideTone, Quantity::LowestDecibels},
    {"GetAAVolStep", MixerPath::SideTone, Quantity::DecibelStep},
}};

// Returns nullptr for any device other than the capture endpoint, so Read and Write then use the
// state file.
const MixerProperty* MixerPropertyOf(const PropertyCall& call)
{
    if (call.device.id != kCapture.id)
        return nullptr;
    const auto found = std::find_if(kMixerProperties.begin(), kMixerProperties.end(),
                                    [&](const MixerProperty& property) { return call.name == property.name; });
    return found == kMixerProperties.end() ? nullptr : &*found;
}

// Narrows to float before formatting, the same way a written value is turned to text, so stored
// and mixer readings look alike. No reading gives no text, and Read then reports nothing.
std::optional<std::string> TextOf(const std::optional<double>& number)
{
    if (!number)
        return std::nullopt;
    return TextOfValue(static_cast<float>(*number));
}

std::optional<std::string> ReadMixer(const SoundMixer& mixer, const MixerProperty& property)
{
    // Asks the mixer for the range on each call and picks one field through a member pointer, such
    // as &DecibelRange::step for "GetVolStep".
    const auto range = [&](double DecibelRange::*field) -> std::optional<double> {
        const auto decibels = mixer.Range(property.path);
        return decibels ? std::optional<double>((*decibels).*field) : std::nullopt;
    };
    switch (property.quantity) {
    case Quantity::Level:
        return TextOf(mixer.Level(property.path));
    case Quantity::Muted: {
        const auto on = mixer.IsOn(property.path);
        // The sense is inverted: a switch that is on reads "0" (not muted) and one that is off
        // reads "1". WriteMixer keeps the same sense, turning the switch on for 0.
        return on ? std::optional<std::string>(*on ? "0" : "1") : std::nullopt;
    }
    case Quantity::Decibels:
        return TextOf(mixer.Decibels(property.path));
    case Quantity::HighestDecibels:
        return TextOf(range(&DecibelRange::highest));
    case Quantity::LowestDecibels:
        return TextOf(range(&DecibelRange::lowest));
    case Quantity::DecibelStep:
        return TextOf(range(&DecibelRange::step));
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

bool WriteMixer(SoundMixer& mixer, const MixerProperty& property, const std::variant<std::int32_t, float>& value)
{
    switch (property.quantity) {
    case Quantity::Level:
        // A value of the wrong type fails without touching the mixer: a level needs a float, and a
        // mute needs an int.
        return std::holds_alternative<float>(value) && mixer.SetLevel(property.path, std::get<float>(value));
    case Quantity::Muted:
        return std::holds_alternative<std::int32_t>(value) &&
               mixer.SetOn(property.path, std::get<std::int32_t>(value) == 0);
    default:
        // Decibels follow from the level; they are not set on their own.
        return false;
    }
}

}  // namespace

// The watch starts its thread here but holds no mixer yet, so DeviceCount is 0 until
// CreateDeviceList reopens it.
HeadsetChip::HeadsetChip(MixerOpener openMixer, std::string statePath, std::unique_ptr<CardEvents> cardEvents,
                         std::function<void()> changed)
    : m_file(std::move(statePath)), m_mixer(std::move(openMixer), std::move(cardEvents), std::move(changed))
{
}

void HeadsetChip::CreateDeviceList()
{
    m_mixer.Reopen();
}

std::optional<std::int32_t> HeadsetChip::DeviceCount(std::int32_t)
{
    // The flow is ignored: there is one device in each flow while the mixer is open.
    return m_mixer.IsOpen() ? 1 : 0;
}

std::optional<OsConfDevice> HeadsetChip::DeviceAt(std::int32_t flow, std::int32_t index)
{
    if (!m_mixer.IsOpen() || index != 0)
        return std::nullopt;
    // Any flow other than capture gets the render endpoint.
    return flow == kOsConfCapture ? kCapture : kRender;
}

// The endpoints stay the same across a replug: a card that is back answers at once.
bool HeadsetChip::IsOwnDevice(const OsConfDevice& device)
{
    return m_mixer.IsOpen() && (device.id == kRender.id || device.id == kCapture.id);
}

std::optional<std::string> HeadsetChip::Read(const PropertyCall& call)
{
    // While the mixer is closed, reads of file-kept properties fail too.
    if (!IsOwnDevice(call.device))
        return std::nullopt;
    if (call.name == "GetSupportFeature")
        return kFeatures;
    if (const MixerProperty* property = MixerPropertyOf(call))
        return m_mixer.With<std::optional<std::string>>(
            [&](SoundMixer& mixer) { return ReadMixer(mixer, *property); }, std::nullopt);
    // A file that is missing or cannot be parsed gives no value.
    const auto document = m_file.Load();
    return document ? StoredProperty(*document, call.device, call.name) : std::nullopt;
}

bool HeadsetChip::Write(const PropertyCall& call)
{
    if (!IsOwnDevice(call.device))
        return false;
    if (const MixerProperty* property = MixerPropertyOf(call))
        return m_mixer.With<bool>([&](SoundMixer& mixer) { return WriteMixer(mixer, *property, call.value); }, false);

    // A missing file starts empty; one that cannot be read is left alone.
    auto document = m_file.Exists() ? m_file.Load() : Json::Value(Json::objectValue);
    if (!document)
        return false;
    // The value is kept as text, so a later Read returns it unchanged. The result is whether the
    // whole file was saved.
    StoreProperty(*document, call.device, call.name, TextOfValue(call.value));
    return m_file.Save(*document);
}

std::string HeadsetChipStatePath()
{
    // Empty with nowhere to keep it: what the mixer has no control for is then not kept.
    return UserStateFile("audio-chip.json");
}

}  // namespace q31::sdk
