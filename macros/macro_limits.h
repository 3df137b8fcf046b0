#pragma once
// The limits of a device's macros.
namespace q31::macros {

inline constexpr int kMaxMacros = 50;
inline constexpr int kMaxRecordedEvents = 4000;
inline constexpr int kMaxDelay = 65535;  // milliseconds, 16 bits on the device
inline constexpr int kMacroFileVersion = 64;
inline constexpr int kMaxDistance = 255;  // a mouse move, one byte on the device
// The most events one macro can hold: the largest macro block the device
// information can announce (255 units of 128 bytes) less its header, one
// offset and the macro's own header, at 4 bytes an event.
inline constexpr int kMaxMacroEvents = (255 * 128 - 16 - 2 - 4) / 4;
static_assert(kMaxMacroEvents == 8154);

}  // namespace q31::macros
