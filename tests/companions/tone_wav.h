#pragma once
// WAV files of tones in a row, for what the recorder hears.
#include <QByteArray>

#include <vector>

namespace q31::test {

struct ToneStretch {
    double frequency = 0.0;  // 0: silence
    double seconds = 0.0;
};

// 16-bit PCM, stereo, at the given rate; each tone at half of full scale.
QByteArray ToneWav(const std::vector<ToneStretch>& stretches, int rate = 48000);

}  // namespace q31::test
