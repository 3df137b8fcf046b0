/*
 * Turns an equaliser setting into named gain controls and writes the PipeWire filter-chain
 * arguments that carry them. ControlsOf clamps each band's gain, using zero when the equaliser is
 * disabled, and adds a pre-gain of minus the largest boost. FilterChainArguments looks those names
 * up and builds a flat pre stage followed by bands b1 to b10 in series. The chain is stereo: a
 * capture sink that targets sinkName, and a passive playback stream into that sink.
 */
#include "sdk/equaliser_curve.h"

#include "audio/eq_presets.h"

#include <algorithm>
#include <array>
#include <locale>
#include <sstream>

namespace q31::sdk {
namespace {

struct Shape {
    const char* label;
    double q;
};

// Shelves at the ends; peaking bands one octave wide in between.
constexpr Shape kLowShelf = {"bq_lowshelf", 0.7};
constexpr Shape kPeaking = {"bq_peaking", 1.0};
constexpr Shape kHighShelf = {"bq_highshelf", 0.7};

const Shape& ShapeOf(int band)
{
    // Band 0 and the last band are the ends of the curve, so they get the shelves and every band
    // between them is peaking.
    if (band == 0)
        return kLowShelf;
    return band == kEqualiserBands - 1 ? kHighShelf : kPeaking;
}

std::string BandNode(int band)
{
    // Band index 0 becomes node b1, so node names run b1 to b10, matching the links written below.
    std::string name(1, 'b');
    name += std::to_string(band + 1);
    return name;
}

// A JSON string; sink names come from the sound server or the user's settings.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Quotes and backslashes are escaped, and control characters below 0x20 are dropped: a"b
        // becomes "a\"b".
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    }
    return quoted + '"';
}

float ControlValue(const EqualiserControls& controls, const std::string& name)
{
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const auto& control) { return control.first == name; });
    // A missing control counts as 0 dB, so the chain text is still complete when the list is
    // partial.
    return found == controls.end() ? 0.0f : found->second;
}

}  // namespace

EqualiserControls ControlsOf(const EqualiserSetting& setting)
{
    EqualiserControls controls;
    int largestBoost = 0;
    for (int band = 0; band < kEqualiserBands; ++band) {
        // Gains are clamped to ±20 dB. With the equaliser off every band is 0, which also makes
        // the pre-gain 0.
        const int gain = setting.enabled ? std::clamp(setting.gains[band], -kLargestBandGain, kLargestBandGain) : 0;
        // Starting at 0 means cuts never raise the pre-gain: gains {-5, 8, 3} give pre:Gain -8.
        largestBoost = std::max(largestBoost, gain);
        controls.emplace_back(BandNode(band) + ":Gain", static_cast<float>(gain));
    }
    // Without this a boosted band clips at full scale.
    controls.emplace_back("pre:Gain", static_cast<float>(-largestBoost));
    return controls;
}

std::string FilterChainArguments(const std::string& sinkName, const EqualiserControls& controls)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the user's locale is.
    text.imbue(std::locale::classic());
    text << "{ node.description = " << Quoted(kEqualiserDescription) << " media.name = "
         << Quoted(kEqualiserDescription) << " filter.graph = { nodes = [ ";
    // A high shelf at 0 Hz is a flat gain.
    text << "{ type = builtin name = pre label = bq_highshelf control = { Freq = 0.0 Q = 1.0 Gain = "
         << ControlValue(controls, "pre:Gain") << " } } ";
    for (int band = 0; band < kEqualiserBands; ++band) {
        const Shape& shape = ShapeOf(band);
        text << "{ type = builtin name = " << BandNode(band) << " label = " << shape.label
             << " control = { Freq = " << audio::kEqBandFrequencies[band] << ".0 Q = " << shape.q
             << " Gain = " << ControlValue(controls, BandNode(band) + ":Gain") << " } } ";
    }
    // Links pre into b1 and then each band into the next, so audio passes all ten bands in order.
    text << "] links = [ { output = \"pre:Out\" input = \"b1:In\" } ";
    for (int band = 1; band < kEqualiserBands; ++band)
        text << "{ output = \"" << BandNode(band - 1) << ":Out\" input = \"" << BandNode(band) << ":In\" } ";
    text << "] } audio.channels = 2 audio.position = [ FL FR ] ";
    // Without a session manager the streams get their ports only from these.
    const char* ports = "audio.rate = 48000 adapter.auto-port-config = { mode = dsp monitor = false "
                        "control = false position = preserve } ";
    text << "capture.props = { node.name = " << Quoted(kEqualiserNodeName) << " media.class = Audio/Sink "
         << kEqualiserTargetKey << " = " << Quoted(sinkName) << ' ' << ports << "} ";
    // The output stream is named after the sink with _output appended, and it stays on the target
    // sink rather than being reconnected elsewhere.
    text << "playback.props = { node.name = " << Quoted(std::string(kEqualiserNodeName) + "_output")
         << " node.passive = true node.dont-reconnect = true target.object = " << Quoted(sinkName) << ' ' << ports
         << "} }";
    return text.str();
}

}  // namespace q31::sdk
