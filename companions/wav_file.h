#pragma once
// A WAV file's sound as mono samples: 8-, 16-, 24- and 32-bit PCM and 32-bit
// float, any number of channels (mixed down).
#include <QString>

#include <optional>
#include <vector>

namespace q31::companions {

struct WavSound {
    int sampleRate = 0;
    std::vector<float> samples;
};

// Nothing, with the reason in why, when the file cannot be read as such.
std::optional<WavSound> ReadWavFile(const QString& path, QString* why);
std::optional<WavSound> ParseWav(const QByteArray& bytes, QString* why);

}  // namespace q31::companions
