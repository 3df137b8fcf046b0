/*
 * Finds the ALSA card number of a USB audio device by walking the kernel's sound class folder and
 * reading the USB ids of each card's parent device. CardNumber filters the entries down to real
 * cards, HexIdIn reads one id file, and FindUsbSoundCard combines them; FindHeadsetSoundCard is
 * the same search fixed to the headset's ids under /sys.
 */
#include "sdk/usb_sound_card.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

namespace q31::sdk {
namespace {

constexpr std::uint16_t kHeadsetVendor = 0x0C76;
constexpr std::uint16_t kHeadsetProduct = 0x1630;

// Reads the first line of the file as bare hex. For example "abcd" gives 0xABCD, while "12345"
// overflows 16 bits and gives nullopt. A missing file, an empty line, or trailing text also gives
// nullopt.
std::optional<std::uint16_t> HexIdIn(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::string text;
    if (!std::getline(stream, text) || text.size() > 8)
        return std::nullopt;
    std::uint16_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

// Only an entry named "card" followed by digits up to the end counts: "card2" gives 2, while
// "card", "card2p" or "controlC2" give nullopt.
std::optional<int> CardNumber(const std::string& name)
{
    constexpr std::string_view kPrefix = "card";
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
        return std::nullopt;
    int number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + kPrefix.size(), end, number);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

}  // namespace

std::optional<int> FindUsbSoundCard(const std::string& sysRoot, std::uint16_t vendorId, std::uint16_t productId)
{
    std::error_code error;
    std::vector<int> cards;
    // With the error_code overload a missing folder yields an empty range, so the result is
    // nullopt instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(sysRoot + "/class/sound", error)) {
        const auto number = CardNumber(entry.path().filename().string());
        // A card's device is its USB interface; the ids are the interface's parent's.
        const std::filesystem::path usbDevice = entry.path() / "device" / "..";
        // A nullopt id never equals the wanted one, so cards whose parent has no id files are
        // skipped.
        if (number && HexIdIn(usbDevice / "idVendor") == vendorId && HexIdIn(usbDevice / "idProduct") == productId)
            cards.push_back(*number);
    }
    if (cards.empty())
        return std::nullopt;
    // Directory order is unspecified, so the lowest matching number is chosen to keep the answer
    // stable.
    return *std::min_element(cards.begin(), cards.end());
}

std::optional<int> FindHeadsetSoundCard()
{
    return FindUsbSoundCard("/sys", kHeadsetVendor, kHeadsetProduct);
}

}  // namespace q31::sdk
