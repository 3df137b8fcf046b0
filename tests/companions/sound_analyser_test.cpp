#include "companions/sound_analyser.h"
#include "companions/wav_file.h"
#include "tests/companions/tone_wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace q31::companions;
using q31::test::ToneWav;

namespace {

std::vector<SoundFrame> FramesOf(const WavSound& sound)
{
    std::vector<SoundFrame> frames;
    CSpectrumAnalyser analyser(sound.sampleRate, [&](const SoundFrame& frame) { frames.push_back(frame); });
    analyser.SetColour(255, 128, 0);
    // In uneven pieces, as a sound server hands them over.
    for (std::size_t at = 0; at < sound.samples.size(); at += 777)
        analyser.Feed(sound.samples.data() + at, std::min<std::size_t>(777, sound.samples.size() - at));
    return frames;
}

int PeakIndex(const SoundFrame& frame)
{
    return int(std::max_element(frame.spectrum.begin(), frame.spectrum.end()) - frame.spectrum.begin());
}

}  // namespace

TEST(SpectrumAnalyser, ATonePeaksAtItsFrequencyAndLevelsFollowTheLoudness)
{
    QString why;
    const auto sound = ParseWav(ToneWav({{0, 0.5}, {1000, 1.0}, {4000, 1.0}}), &why);
    ASSERT_TRUE(sound) << why.toStdString();
    const std::vector<SoundFrame> frames = FramesOf(*sound);
    // About 45 frames a second, whatever the pieces fed.
    EXPECT_NEAR(double(frames.size()), 2.5 * kFramesPerSecond, 2.0);

    const SoundFrame& silence = frames[10];
    const SoundFrame& low = frames[std::size_t(1.25 * kFramesPerSecond)];
    const SoundFrame& high = frames[std::size_t(2.25 * kFramesPerSecond)];
    EXPECT_EQ(*std::max_element(silence.spectrum.begin(), silence.spectrum.end()), 0);
    EXPECT_NEAR(SpectrumFrequency(PeakIndex(low)), 1000.0, 1000.0 * 0.02);
    EXPECT_NEAR(SpectrumFrequency(PeakIndex(high)), 4000.0, 4000.0 * 0.02);
    // A sine at half of full scale is 6 dB down: about 8000 - 600.
    EXPECT_NEAR(low.spectrum[std::size_t(PeakIndex(low))], 7400, 150);

    EXPECT_EQ(silence.levels, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    // -9 dB of loudness (a sine's RMS at half scale) on a 60 dB scale.
    EXPECT_NEAR(low.levels[3], 217, 3);
    EXPECT_EQ(low.levels[0], low.levels[3]);
    EXPECT_EQ(low.levels[1], low.levels[3] * 128 / 255);
    EXPECT_EQ(low.levels[2], 0);
    // 4 kHz is treble, 1 kHz neither bass nor treble.
    EXPECT_LT(low.levels[5], 100);
    EXPECT_GT(high.levels[5], 200);
}

TEST(SpectrumAnalyser, ClearForgetsEarlierSound)
{
    QString why;
    const auto sound = ParseWav(ToneWav({{1000, 0.2}}), &why);
    ASSERT_TRUE(sound);
    std::vector<SoundFrame> frames;
    CSpectrumAnalyser analyser(sound->sampleRate, [&](const SoundFrame& frame) { frames.push_back(frame); });
    analyser.Feed(sound->samples.data(), sound->samples.size());
    analyser.Clear();
    const std::vector<float> silence(std::size_t(sound->sampleRate / kFramesPerSecond), 0.0f);
    frames.clear();
    analyser.Feed(silence.data(), silence.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(*std::max_element(frames[0].spectrum.begin(), frames[0].spectrum.end()), 0);
}

TEST(WavFile, ReadsWhatRecordersWriteAndRefusesTheRest)
{
    QString why;
    // A recording stopped early: the data chunk says more than the file holds.
    QByteArray cut = ToneWav({{1000, 0.1}});
    cut.chop(1000);
    const auto sound = ParseWav(cut, &why);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->sampleRate, 48000);
    EXPECT_EQ(sound->samples.size(), std::size_t((0.1 * 48000 * 4 - 1000) / 4));
    // Stereo is mixed down: both channels carry the tone, so it keeps its height.
    EXPECT_NEAR(*std::max_element(sound->samples.begin(), sound->samples.end()), 0.5f, 0.001f);

    QByteArray adpcm = ToneWav({{1000, 0.1}});
    adpcm[20] = 2;
    EXPECT_FALSE(ParseWav(adpcm, &why));
    EXPECT_TRUE(why.contains("PCM"));
    QByteArray noChannels = ToneWav({{1000, 0.1}});
    noChannels[22] = 0;
    EXPECT_FALSE(ParseWav(noChannels, &why));
    EXPECT_FALSE(ParseWav(QByteArray("RIFF\0\0\0\0WAVE", 12), &why));
    EXPECT_FALSE(ParseWav(QByteArray("not a wav file at all"), &why));
    // A chunk whose size points far past the end ends the search, not the program.
    QByteArray huge = ToneWav({{1000, 0.01}}).left(36) + QByteArray("junk\xff\xff\xff\x7f", 8);
    EXPECT_FALSE(ParseWav(huge, &why));
}
