/*
 * Implements the headset's sound over a table of the chip library's entry points. The Loader fills
 * the table on the first Start that succeeds. Start initialises the library and chooses the
 * capture and render endpoints with their feature words, then writes start-up defaults, registers
 * the change callback and may host the equaliser. Every read and write goes through ChipProperties
 * and gives nullopt or false while the library is not loaded. A mutex guards the listener between
 * SetChangeListener and the library's callback, and the destructor unregisters that callback.
 */
#include "audio/chip_audio_binding.h"

#include "audio/property_text.h"
#include "audio/start_up_defaults.h"

#include <algorithm>

namespace q31::audio {
namespace {

// Twice the usual value buffer: the feature list can be long.
constexpr std::size_t kFeatureBufferBytes = 2048;
// A bit of the capture endpoint's first feature word; the voice-changer switch is read only when
// it is set.
constexpr std::int32_t kVoiceChangerFeature = 0x20000;
// The chip numbers types 0..3; the program shows them as 1..4.
constexpr int kVoiceTypes = 4;

// Any non-zero integer becomes 1, e.g. "2" gives 1 and "0" gives 0. A missing or non-numeric text
// gives nullopt, so the caller leaves its value unchanged.
std::optional<std::int32_t> SwitchOf(const std::optional<std::u16string>& text)
{
    if (!text)
        return std::nullopt;
    const auto value = IntegerOf(*text);
    if (!value)
        return std::nullopt;
    return *value != 0 ? 1 : 0;
}

// A number the chip reports is turned into a level by LevelOfScalar; a missing or unreadable one
// leaves the caller's value unchanged.
std::optional<int> LevelOf(const std::optional<std::u16string>& text)
{
    if (!text)
        return std::nullopt;
    const auto value = NumberOf(*text);
    if (!value)
        return std::nullopt;
    return LevelOfScalar(*value);
}

// Clamped, then divided, e.g. 37 gives 0.37, 150 gives 1.0 and -3 gives 0.0.
float ScalarOfLevel(int level)
{
    return static_cast<float>(std::clamp(level, 0, 100)) / 100.0f;
}

}  // namespace

ChipAudioBinding::ChipAudioBinding(Loader loader) : m_loader(std::move(loader)) {}

ChipAudioBinding::~ChipAudioBinding()
{
    // Registering a null callback means the library no longer calls OnLibraryChange with this
    // object once it is gone.
    if (m_entryPoints && m_entryPoints->registerCallbackFunction)
        m_entryPoints->registerCallbackFunction(nullptr, nullptr);
}

std::vector<std::string> ChipAudioBinding::Start()
{
    QString error;
    // The loader runs only while nothing is loaded: a failed load is tried again on the next
    // Start, and a loaded table is reused.
    if (!m_entryPoints)
        m_entryPoints = m_loader(&error);
    if (!m_entryPoints)
        return {"The audio chip's library cannot be loaded: " + error.toStdString()};
    std::vector<std::string> messages;
    // A failed init is reported, but endpoints, defaults and callback are still set up.
    if (m_entryPoints->confLibInit() != 0)
        messages.push_back("ConfLibInit called failed!");
    ChooseEndpointsNow(messages);
    // Must follow the endpoint choice, since the defaults are written to m_endpoints.
    WriteStartUpDefaults(ChipProperties(*m_entryPoints), m_endpoints);
    // The callback gets this as its context; it is skipped when the table has no such entry.
    if (m_entryPoints->registerCallbackFunction)
        m_entryPoints->registerCallbackFunction(&ChipAudioBinding::OnLibraryChange, this);
    // Only when SetHostsEqualiser(true) was called and the library has the optional entry.
    if (m_hostsEqualiser && m_entryPoints->hostEqualiser)
        m_entryPoints->hostEqualiser();
    return messages;
}

void ChipAudioBinding::OnLibraryChange(std::int32_t, void* context)
{
    // The context is the pointer registered in Start.
    auto* self = static_cast<ChipAudioBinding*>(context);
    // The listener runs under the lock, so it must not call SetChangeListener, which would wait on
    // the same mutex.
    const std::lock_guard guard(self->m_listenerLock);
    if (self->m_listener)
        self->m_listener();
}

void ChipAudioBinding::SetChangeListener(std::function<void()> listener)
{
    const std::lock_guard guard(m_listenerLock);
    m_listener = std::move(listener);
}

std::optional<std::string> ChipAudioBinding::EqualiserSink()
{
    // The UTF-16 text of the render endpoint is converted to UTF-8.
    const auto sink = Read(m_endpoints.render, u"EqualiserSink");
    if (!sink)
        return std::nullopt;
    return QString::fromStdU16String(*sink).toStdString();
}

void ChipAudioBinding::ChooseEndpointsNow(std::vector<std::string>& messages)
{
    // The device list is rebuilt first. m_endpoints is then replaced whole, feature words
    // included.
    m_entryPoints->createDeviceList();
    m_endpoints = ChooseEndpoints(*m_entryPoints);
    ReadFeatureWords(m_endpoints.capture, messages);
    ReadFeatureWords(m_endpoints.render, messages);
}

void ChipAudioBinding::ReadFeatureWords(ChipEndpoint& endpoint, std::vector<std::string>& messages) const
{
    // An endpoint that was not chosen keeps its feature words as they were.
    if (!endpoint.chosen)
        return;
    // This property needs the larger buffer.
    const auto text = ChipProperties(*m_entryPoints).Read(endpoint, u"GetSupportFeature", std::nullopt,
                                                          kFeatureBufferBytes);
    if (!text)
        return;
    // No answer adds no message; an answer FeatureWordsOf cannot parse adds one.
    if (const auto words = FeatureWordsOf(*text))
        endpoint.features = *words;
    else
        messages.push_back("UpdateAPOAvailable failed!");
}

void ChipAudioBinding::ReadState(HeadsetSound& sound)
{
    // A sound card that came after the headset's start: its endpoints are chosen now, once.
    if (m_entryPoints && !m_endpoints.render.chosen && !m_endpoints.capture.chosen) {
        // Messages from this late choice are not shown.
        std::vector<std::string> unshown;
        ChooseEndpointsNow(unshown);
    }
    auto& values = sound.values;
    const ChipEndpoint& capture = m_endpoints.capture;
    // The microphone's decibel range and level are asked for as the library expects, not kept.
    for (const std::u16string_view unused : {u"GetMaxVol", u"GetMinVol", u"GetVolStep"})
        Read(capture, unused);
    // Read for the library's sake; the result is not used.
    Read(capture, u"VolumeControl", Channel(-1));
    if (const auto muted = SwitchOf(Read(capture, u"MuteControl"))) {
        sound.micMuted = *muted;
        // The select value is the inverse of mute: muted stores 0.
        values[kMicInSelect] = !*muted;
    }
    if (const auto level = LevelOf(Read(capture, u"VolumeScalarControl", Channel(-1))))
        values[kMicInValue] = *level;
    ReadMonitorState(sound);
    // Without the bit, kMagicEnable keeps its previous value.
    if (capture.features[0] & kVoiceChangerFeature) {
        if (const auto on = SwitchOf(Read(capture, u"Enable_MAGICVOICE")))
            values[kMagicEnable] = *on;
    }
    if (const auto text = Read(capture, u"MagicVoice_Selection")) {
        const auto selection = IntegerOf(*text);
        // A non-number or a value outside 0..3 leaves kMagicType unchanged; otherwise 2 is stored
        // as 3.
        if (selection && *selection >= 0 && *selection < kVoiceTypes)
            values[kMagicType] = static_cast<std::int32_t>(*selection) + 1;
    }
}

void ChipAudioBinding::ReadMonitorState(HeadsetSound& sound) const
{
    const ChipEndpoint& capture = m_endpoints.capture;
    // A headset without a monitor has no monitor range.
    if (!Read(capture, u"GetAAMaxVol"))
        return;
    // The results of these reads are dropped, as for the microphone range.
    Read(capture, u"GetAAMinVol");
    Read(capture, u"GetAAVolStep");
    if (const auto muted = SwitchOf(Read(capture, u"AAMuteControl"))) {
        sound.monitorMuted = *muted;
        sound.values[kMicMoniterSelect] = !*muted;
    }
    // The monitor level is read on channel 0, the microphone level on channel -1.
    if (const auto level = LevelOf(Read(capture, u"AAVolumeScalarControl", Channel(0))))
        sound.values[kMicMoniterValue] = *level;
    // Render gains for bands 1..kBandCount are read in order, and the results dropped.
    for (int band = 1; band <= kBandCount; ++band)
        Read(m_endpoints.render, BandGainProperty(band));
}

bool ChipAudioBinding::SetMicLevel(int level)
{
    // A failed write is not read back.
    if (!Write(m_endpoints.capture, u"VolumeScalarControl", ScalarOfLevel(level), Channel(-1)))
        return false;
    Read(m_endpoints.capture, u"VolumeControl", Channel(-1));
    return true;
}

bool ChipAudioBinding::SetMonitorLevel(int level)
{
    if (!Write(m_endpoints.capture, u"AAVolumeScalarControl", ScalarOfLevel(level), Channel(0)))
        return false;
    Read(m_endpoints.capture, u"AAVolumeControl", Channel(1));
    return true;
}

bool ChipAudioBinding::SetMicMuted(bool muted)
{
    return Write(m_endpoints.capture, u"MuteControl", muted ? 1 : 0);
}

bool ChipAudioBinding::SetMonitorMuted(bool muted)
{
    return Write(m_endpoints.capture, u"AAMuteControl", muted ? 1 : 0);
}

bool ChipAudioBinding::EnableEqualiser()
{
    return Write(m_endpoints.render, u"Enable_EQ_GFX", 1);
}

bool ChipAudioBinding::SetBandGain(int band, int gain)
{
    // Bands outside 1..kBandCount are refused without a write.
    if (band < 1 || band > kBandCount)
        return false;
    return Write(m_endpoints.render, BandGainProperty(band), gain);
}

bool ChipAudioBinding::SetVoiceChanger(bool on)
{
    // The result reports only this write; a failed echo write is ignored.
    const bool written = Write(m_endpoints.capture, u"Enable_MAGICVOICE", on ? 1 : 0);
    // The echo effect and the voice changer do not play together.
    if (on)
        Write(m_endpoints.capture, u"Enable_MICECHO", 0);
    return written;
}

bool ChipAudioBinding::SetVoiceType(int type)
{
    // Types 1..4 are written as 0..3, e.g. 4 is written as 3.
    if (type < 1 || type > kVoiceTypes)
        return false;
    return Write(m_endpoints.capture, u"MagicVoice_Selection", type - 1);
}

bool ChipAudioBinding::Write(const ChipEndpoint& endpoint, std::u16string_view name, PropertyValue value,
                             const PropertyParameter& parameter) const
{
    // False without calling anything while the library is not loaded.
    return m_entryPoints && ChipProperties(*m_entryPoints).Write(endpoint, name, value, parameter);
}

std::optional<std::u16string> ChipAudioBinding::Read(const ChipEndpoint& endpoint, std::u16string_view name,
                                                     const PropertyParameter& parameter) const
{
    if (!m_entryPoints)
        return std::nullopt;
    return ChipProperties(*m_entryPoints).Read(endpoint, name, parameter);
}

std::unique_ptr<ChipAudioBinding> MakeChipAudioBinding()
{
    // The path is looked up each time the loader runs.
    return std::make_unique<ChipAudioBinding>(
        [](QString* error) { return LoadConfLib(ConfLibPath(), error); });
}

std::unique_ptr<IHeadsetAudio> MakeHeadsetAudio()
{
    auto binding = MakeChipAudioBinding();
    // Only this binding hosts the equaliser; MakeChipAudioBinding leaves it off.
    binding->SetHostsEqualiser(true);
    return binding;
}

}  // namespace q31::audio
