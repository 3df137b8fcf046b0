#pragma once
// Turns played sound into the recorder's frames: every hop (about 45 a second)
// a 500-value spectrum on a logarithmic frequency scale, and six levels.
#include "lighting/recorder_contract.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace q31::companions {

struct SoundFrame {
    // 0 below -80 dBFS, 100 a decibel above that; a full-scale sine reads 8000.
    std::array<int, lighting::kSpectrumValues> spectrum{};
    // 0-2: the colour scaled by loudness; 3: loudness; 4: bass; 5: treble (0-255 each).
    std::array<int, lighting::kLevelValues> levels{};
};

inline constexpr double kLowestFrequency = 40.0;
inline constexpr double kHighestFrequency = 16000.0;
inline constexpr int kFramesPerSecond = 45;

// The centre frequency of spectrum value i.
double SpectrumFrequency(int index);

class CSpectrumAnalyser {
public:
    using FrameSink = std::function<void(const SoundFrame&)>;

    CSpectrumAnalyser(int sampleRate, FrameSink sink);
    ~CSpectrumAnalyser();
    CSpectrumAnalyser(const CSpectrumAnalyser&) = delete;
    CSpectrumAnalyser& operator=(const CSpectrumAnalyser&) = delete;

    int SampleRate() const { return m_rate; }
    // Mono samples in -1..1; a frame goes to the sink after every hop.
    void Feed(const float* samples, std::size_t count);
    // Forgets the sound heard so far.
    void Clear();
    // The colour of levels 0-2.
    void SetColour(int red, int green, int blue);

private:
    void Analyse();

    struct Fft;
    int m_rate;
    std::size_t m_hop;
    FrameSink m_sink;
    std::unique_ptr<Fft> m_fft;
    std::vector<float> m_history;  // the last window's samples, oldest first
    std::size_t m_sinceFrame = 0;
    std::array<int, 3> m_colour{255, 255, 255};
    // The first and past-the-last FFT bin of each spectrum value.
    std::vector<std::pair<std::size_t, std::size_t>> m_bins;
};

}  // namespace q31::companions
