#pragma once
// Which of the sound server's sinks is the headset's: the one named in the
// settings, else the sink of the headset's USB sound card.
#include <optional>
#include <string>
#include <vector>

namespace q31::sdk {

struct SoundNode {
    std::string name;        // node.name
    std::string mediaClass;  // "Audio/Sink", "Stream/Output/Audio" ...
    std::optional<int> card;  // the ALSA card behind it
};

// The ALSA card of a sound server node from its object path ("alsa:pcm:2:front:2:playback").
std::optional<int> CardOfObjectPath(const std::string& objectPath);

// `named` (when not empty) picks the sink of that name, else a sink on `card`.
std::optional<std::string> ChooseHeadsetSink(const std::vector<SoundNode>& nodes, const std::string& named,
                                             std::optional<int> card);

// The sink name the user gave: $Q31_HEADSET_SINK, else "Sink" under
// [Headset] of the settings file; empty when neither names one.
std::string NamedHeadsetSink();
// "Sink" under [Headset] in the text of a settings file.
std::string HeadsetSinkSetting(const std::string& settingsText);

}  // namespace q31::sdk
