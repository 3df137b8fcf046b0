#pragma once
// Which of a sound card's mixer controls carry the headset's microphone and
// side-tone, by what each offers rather than by its name.
#include <optional>
#include <string>
#include <vector>

namespace q31::sdk {

struct MixerElement {
    std::string name;
    bool captureVolume = false;
    bool captureSwitch = false;
    bool playbackVolume = false;
    bool playbackSwitch = false;
};

struct MixerChoice {
    std::optional<std::size_t> microphone;  // index into the elements
    std::optional<std::size_t> sideTone;
};

// The microphone: a control with capture volume and switch, one that also
// plays back (its side-tone) first. The side-tone: that control's playback
// volume and switch, else a playback control named for the side-tone; never
// the card's own output volume.
MixerChoice ChooseMixerElements(const std::vector<MixerElement>& elements);

}  // namespace q31::sdk
