/*
 * Parses a RIFF/WAVE buffer into mono float samples. ParseWav walks the chunks, checks the fmt
 * chunk into a Format, and decodes the data chunk with SampleAt, averaging the channels of each
 * frame. ReadWavFile reads a whole file and hands it to ParseWav, and both report failures through
 * Fail, which fills the optional reason.
 */
#include "companions/wav_file.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

namespace q31::companions {
namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 32;

struct Format {
    quint16 tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

std::optional<WavSound> Fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

float SampleAt(const char* at, const Format& format)
{
    switch (format.bits) {
    case 8:
        // 8-bit PCM is unsigned around 128: byte 0 gives -1 and byte 255 gives 127/128.
        return (float(quint8(*at)) - 128.0f) / 128.0f;
    case 16:
        return float(qFromLittleEndian<qint16>(at)) / 32768.0f;
    case 24: {
        // The three bytes go to the top of a 32-bit word, and the shift back brings the sign down:
        // FF FF FF gives -1, and 00 00 80 gives -8388608, which is -1.0.
        const qint32 value = qint32(quint32(quint8(at[0])) << 8 | quint32(quint8(at[1])) << 16 |
                                    quint32(quint8(at[2])) << 24) >> 8;
        return float(value) / 8388608.0f;
    }
    default:
        // Only 32-bit formats reach here: tag 3 is read as IEEE float bits, and PCM as a signed
        // integer over 2^31.
        if (format.tag == kFormatFloat) {
            const quint32 bits = qFromLittleEndian<quint32>(at);
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        return float(double(qFromLittleEndian<qint32>(at)) / 2147483648.0);
    }
}

}  // namespace

std::optional<WavSound> ParseWav(const QByteArray& bytes, QString* why)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return Fail(why, QStringLiteral("not a WAV file"));
    std::optional<Format> format;
    qsizetype at = 12;
    // A trailing header shorter than 8 bytes ends the walk, and a chunk size past the end moves at
    // beyond the buffer, which ends it too.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        // A data chunk cut short (a recording that was stopped) is read as far as it goes.
        const qsizetype length = std::min<qsizetype>(qsizetype(size), bytes.size() - body);
        if (id == "fmt ") {
            if (length < 16)
                return Fail(why, QStringLiteral("the format chunk is too short"));
            const char* f = bytes.constData() + body;
            // The fmt fields are the tag at offset 0, channels at 2, rate at 4 and bits per sample
            // at 14.
            Format read{qFromLittleEndian<quint16>(f), qFromLittleEndian<quint16>(f + 2),
                        int(qFromLittleEndian<quint32>(f + 4)), qFromLittleEndian<quint16>(f + 14)};
            // An extensible header too short for its sub-format keeps tag 0xFFFE and is rejected
            // below.
            if (read.tag == kFormatExtensible && length >= 26)
                read.tag = qFromLittleEndian<quint16>(f + 24);  // the sub-format's first two bytes
            const bool pcm = read.tag == kFormatPcm && (read.bits == 8 || read.bits == 16 || read.bits == 24 || read.bits == 32);
            const bool floating = read.tag == kFormatFloat && read.bits == 32;
            if (!pcm && !floating)
                return Fail(why, QStringLiteral("only PCM and 32-bit float WAV files are read"));
            if (read.channels < 1 || read.channels > kMaxChannels || read.rate < 1000 || read.rate > 384000)
                return Fail(why, QStringLiteral("%1 channels at %2 Hz cannot be read").arg(read.channels).arg(read.rate));
            // A later fmt chunk replaces an earlier one.
            format = read;
        } else if (id == "data") {
            if (!format)
                return Fail(why, QStringLiteral("the data comes before its format"));
            // Example: stereo 16-bit is 4 bytes a frame, so a 10-byte data chunk yields 2 frames
            // and its last 2 bytes are ignored.
            const int frameBytes = format->channels * format->bits / 8;
            const qsizetype frames = length / frameBytes;
            WavSound sound{format->rate, std::vector<float>(std::size_t(frames))};
            for (qsizetype i = 0; i < frames; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < format->channels; ++c)
                    sum += SampleAt(bytes.constData() + body + i * frameBytes + c * format->bits / 8, *format);
                sound.samples[std::size_t(i)] = sum / float(format->channels);
            }
            // Chunks after the first data chunk are never looked at.
            return sound;
        }
        at = body + qsizetype(size) + (size & 1);  // chunks are padded to even lengths
    }
    return Fail(why, QStringLiteral("no sound data in the file"));
}

std::optional<WavSound> ReadWavFile(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(why, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return ParseWav(file.readAll(), why);
}

}  // namespace q31::companions
