#pragma once
// The numbers of the OpenRGB SDK protocol that this server speaks: the packet
// header, the packet ids, and the values controller descriptions carry.
#include <cstddef>
#include <cstdint>

namespace q31::sdk_server {

// The highest protocol version we answer with; a client asking for more gets this.
inline constexpr std::uint32_t kServerProtocolVersion = 4;
inline constexpr std::uint16_t kDefaultPort = 6742;

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr char kMagic[4] = {'O', 'R', 'G', 'B'};
// No request of ours is near this long: an UpdateLEDs for the keyboard is
// about 500 bytes. A longer body is refused before anything is allocated.
inline constexpr std::uint32_t kMaxBodySize = 16 * 1024;

enum class PacketId : std::uint32_t {
    RequestControllerCount = 0,
    RequestControllerData = 1,
    RequestProtocolVersion = 40,
    SetClientName = 50,
    DeviceListUpdated = 100,
    RequestProfileList = 150,
    SaveProfile = 151,
    LoadProfile = 152,
    DeleteProfile = 153,
    ResizeZone = 1000,
    UpdateLeds = 1050,
    UpdateZoneLeds = 1051,
    UpdateSingleLed = 1052,
    SetCustomMode = 1100,
    UpdateMode = 1101,
    SaveMode = 1102,
};

enum class DeviceType : std::int32_t { Keyboard = 5, Mouse = 6, MouseMat = 7, Headset = 8 };
enum class ZoneType : std::int32_t { Single = 0, Linear = 1, Matrix = 2 };

// Mode flags.
inline constexpr std::uint32_t kModeHasSpeed = 1u << 0;
inline constexpr std::uint32_t kModeHasDirectionLR = 1u << 1;
inline constexpr std::uint32_t kModeHasDirectionUD = 1u << 2;
inline constexpr std::uint32_t kModeHasBrightness = 1u << 4;
inline constexpr std::uint32_t kModeHasPerLedColour = 1u << 5;
inline constexpr std::uint32_t kModeHasModeSpecificColour = 1u << 6;
inline constexpr std::uint32_t kModeHasRandomColour = 1u << 7;
inline constexpr std::uint32_t kModeManualSave = 1u << 8;

enum class ColourMode : std::uint32_t { None = 0, PerLed = 1, ModeSpecific = 2, Random = 3 };
enum class Direction : std::uint32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

// A matrix cell without a LED.
inline constexpr std::uint32_t kNoLed = 0xFFFFFFFF;

}  // namespace q31::sdk_server
