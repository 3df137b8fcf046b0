#pragma once
// What the program and its audio recorder agree on: the recorder's lock and
// window, the message that carries the commands, and the records between them.
#include <cstdint>

namespace q31::lighting {

inline constexpr const char* kRecorderMutexName = "Q-31AudioRecord";
inline constexpr const char* kRecorderClass = "Q-31AudioRecord";
inline constexpr const char* kRecorderTitle = "Q-31AUDIORECORD";
inline constexpr const char* kRecorderMessageName = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";
// The window the recorder's records go to.
inline constexpr const char* kProgramClass = "MainWnd";
inline constexpr const char* kProgramTitle = "Q-31";

// Commands, the message's wParam.
enum RecorderCommand : int {
    kRecorderTarget = 0,      // records go to the program's window from now on
    kRecorderCapture = 1,     // start capturing
    kRecorderStopCapture = 2, // stop capturing
    kRecorderFreshStart = 3,  // forget what earlier sound left in the analysis
    kRecorderNoTarget = 4,    // send no more records
    kRecorderQuit = 5,        // end the recorder
    kRecorderRed = 6,         // lParam 0-255: the level records' colour
    kRecorderGreen = 7,
    kRecorderBlue = 8,
};

// COPYDATA records.
inline constexpr std::uint64_t kSpectrumRecord = 1;    // 500 little-endian 32-bit values
inline constexpr std::uint64_t kLevelRecord = 2;       // 6 little-endian 32-bit values
inline constexpr std::uint64_t kStyleColourRecord = 10; // 40 bytes: R, G, B levels 0-9 first
inline constexpr int kSpectrumValues = 500;
inline constexpr int kLevelValues = 6;
inline constexpr int kStyleColourBytes = 40;
inline constexpr int kStyleLevelMax = 9;

}  // namespace q31::lighting
