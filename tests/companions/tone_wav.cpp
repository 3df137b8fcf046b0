/*
 * Builds a WAV file in memory. Each stretch becomes sine samples at half of full scale, written
 * the same to the left and right channels. A 44-byte RIFF header with fmt and data chunks then
 * goes in front. A frequency of 0 gives sin(0) for every sample, that is, silence.
 */
#include "tests/companions/tone_wav.h"

#include <QtEndian>

#include <cmath>

namespace q31::test {
namespace {

void Append32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void Append16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

}  // namespace

QByteArray ToneWav(const std::vector<ToneStretch>& stretches, int rate)
{
    QByteArray data;
    for (const ToneStretch& stretch : stretches) {
        // The count is truncated: 0.1 s at 48000 gives 4800 frames.
        const int count = int(stretch.seconds * rate);
        for (int i = 0; i < count; ++i) {
            const double value = 0.5 * std::sin(2.0 * M_PI * stretch.frequency * i / rate);
            // Converting through qint16 keeps the two's-complement bits of negative samples.
            const auto sample = quint16(qint16(std::lround(value * 32767.0)));
            Append16(data, sample);
            Append16(data, sample);
        }
    }
    QByteArray wav("RIFF");
    // The RIFF size counts the 36 header bytes after this field plus the data.
    Append32(wav, quint32(36 + data.size()));
    wav += "WAVEfmt ";
    Append32(wav, 16);
    Append16(wav, 1);  // PCM
    Append16(wav, 2);
    Append32(wav, quint32(rate));
    // Byte rate is rate * 4 and block align is 4, because each frame holds two 16-bit channels.
    Append32(wav, quint32(rate * 4));
    Append16(wav, 4);
    Append16(wav, 16);
    wav += "data";
    Append32(wav, quint32(data.size()));
    return wav + data;
}

}  // namespace q31::test
