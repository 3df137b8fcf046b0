/*
 * Finds the headset's sink among the sound server's nodes. NamedHeadsetSink takes a name from the
 * environment or from the "[Headset]" section's "Sink" key, which HeadsetSinkSetting parses.
 * ChooseHeadsetSink matches that name, or, when none is given, looks for a sink on the card that
 * CardOfObjectPath reads from a node's object path.
 */
#include "sdk/headset_sink.h"

#include "sdk/user_folders.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace q31::sdk {
namespace {

constexpr const char* kSinkClass = "Audio/Sink";
// A settings file is small; a larger one is not read.
constexpr std::streamsize kLargestSettingsFile = 1024 * 1024;

// Also strips '\r', so files with CRLF line ends parse too. A line of only blanks gives an empty
// string.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}


}  // namespace

std::optional<int> CardOfObjectPath(const std::string& objectPath)
{
    constexpr std::string_view kPrefix = "alsa:pcm:";
    if (objectPath.compare(0, kPrefix.size(), kPrefix) != 0)
        return std::nullopt;
    int card = 0;
    const char* start = objectPath.data() + kPrefix.size();
    const char* end = objectPath.data() + objectPath.size();
    const auto [stop, error] = std::from_chars(start, end, card);
    // The number must end the path or be followed by ':'. For example
    // "alsa:pcm:2:front:2:playback" gives 2, while "alsa:pcm:2x" and "alsa:pcm:" give none.
    if (error != std::errc() || stop == start || (stop != end && *stop != ':'))
        return std::nullopt;
    return card;
}

std::optional<std::string> ChooseHeadsetSink(const std::vector<SoundNode>& nodes, const std::string& named,
                                             std::optional<int> card)
{
    const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const SoundNode& node) {
        if (node.mediaClass != kSinkClass)
            return false;
        // Only "Audio/Sink" nodes qualify, and the first in node order wins. A name that is set
        // but not found gives none; the card is not tried then. With no name and no card, nothing
        // matches.
        return named.empty() ? card && node.card == card : node.name == named;
    });
    if (found == nodes.end())
        return std::nullopt;
    return found->name;
}

std::string HeadsetSinkSetting(const std::string& settingsText)
{
    std::istringstream lines(settingsText);
    bool inHeadset = false;
    // Any line starting with '[' switches section, and keys outside "[Headset]" are ignored. The
    // first "Sink" key found there is returned.
    for (std::string line; std::getline(lines, line);) {
        line = Trimmed(line);
        if (!line.empty() && line.front() == '[') {
            inHeadset = line == "[Headset]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inHeadset || equals == std::string::npos || Trimmed(line.substr(0, equals)) != "Sink")
            continue;
        std::string value = Trimmed(line.substr(equals + 1));
        // The settings writer quotes values with special characters.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string NamedHeadsetSink()
{
    // A variable that is set but empty falls through to the file.
    if (const char* named = std::getenv("Q31_HEADSET_SINK"); named && *named)
        return named;
    const std::string path = UserConfigFile("Q-31.conf");
    if (path.empty())
        return {};
    // A missing or unreadable file reads 0 bytes and so names nothing. A file over 1 MiB is cut at
    // that size.
    std::ifstream file(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(kLargestSettingsFile), '\0');
    file.read(text.data(), kLargestSettingsFile);
    text.resize(static_cast<std::size_t>(file.gcount()));
    return HeadsetSinkSetting(text);
}

}  // namespace q31::sdk
