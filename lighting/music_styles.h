#pragma once
// The user's four music styles, one set for the whole program: a selected
// style, four names and each style's red, green and blue levels 0-9, kept in
// "AudioFile.json" in the user data folder (first a copy of the shipped one).
#include "lighting/recorder_contract.h"

#include <QByteArray>
#include <QString>
#include <json/value.h>

#include <array>

namespace q31::lighting {

inline constexpr int kMusicStyleCount = 4;

struct MusicStyleSet {
    int selected = 0;
    std::array<QString, kMusicStyleCount> names;
    // R0, G0, B0, R1, ... B3.
    std::array<int, 3 * kMusicStyleCount> levels{};

    int Level(int style, int channel) const { return levels[std::size_t(3 * style + channel)]; }
};

// From "Device": a selection outside 0-3 reads as 0, levels outside 0-9 are clamped.
MusicStyleSet ReadMusicStyles(const Json::Value& device);
// Into "Device"."AudioLightInfo", keeping the rest of "Device".
void WriteMusicStyles(const MusicStyleSet& styles, Json::Value& device);

// The default name of style 1-4 as the dialog fills it into an emptied name.
QString DefaultStyleName(int style);

// The selected style's colour for the recorder: 40 bytes, R, G and B first; a
// green level of 0 goes as 1.
QByteArray StyleColourRecord(const MusicStyleSet& styles);

// "<user data>/AudioFile.json" and the shipped "<default data>/AudioFile.json".
QString MusicStyleFilePath();
QString DefaultMusicStyleFilePath();

// The user's styles; a file that is missing or does not parse is replaced by
// the shipped one first (an unparsable one kept aside).
MusicStyleSet LoadMusicStyles();
// Writes the set into the user's file, keeping what else it holds; false when
// the file could not be written, or could not be read (it is then left alone).
bool SaveMusicStyles(const MusicStyleSet& styles);
// The shipped file over the user's; returns the styles it holds.
MusicStyleSet ResetMusicStyles();

}  // namespace q31::lighting
