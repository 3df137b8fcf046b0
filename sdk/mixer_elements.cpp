/*
 * Sorts mixer elements by whether they have both a volume and a switch for capture and for
 * playback. It then picks the microphone and side-tone by index from those flags alone. Names are
 * used only to narrow down a separate side-tone control.
 */
#include "sdk/mixer_elements.h"

#include <algorithm>
#include <cctype>

namespace q31::sdk {
namespace {

bool Captures(const MixerElement& element)
{
    return element.captureVolume && element.captureSwitch;
}

bool PlaysBack(const MixerElement& element)
{
    return element.playbackVolume && element.playbackSwitch;
}

bool Mentions(const std::string& name, const std::string& word)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

std::optional<std::size_t> First(const std::vector<MixerElement>& elements, auto&& test)
{
    const auto found = std::find_if(elements.begin(), elements.end(), test);
    if (found == elements.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - elements.begin());
}

}  // namespace

MixerChoice ChooseMixerElements(const std::vector<MixerElement>& elements)
{
    MixerChoice choice;
    // An element that both captures and plays back is preferred. For example, with
    // [Speaker(playback), Mic(capture and playback)], both the microphone and the side-tone are
    // index 1.
    choice.microphone = First(elements, [](const MixerElement& e) { return Captures(e) && PlaysBack(e); });
    if (!choice.microphone)
        choice.microphone = First(elements, Captures);
    if (choice.microphone && PlaysBack(elements[*choice.microphone]))
        choice.sideTone = choice.microphone;
    else
        choice.sideTone = First(elements, [](const MixerElement& e) {
            // Capturing elements are excluded here. A playback control without one of these words
            // in its name, in any case, such as a plain output volume, is never picked.
            return PlaysBack(e) && !Captures(e) &&
                   (Mentions(e.name, "sidetone") || Mentions(e.name, "side tone") || Mentions(e.name, "mic"));
        });
    return choice;
}

}  // namespace q31::sdk
