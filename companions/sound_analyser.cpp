/*
 * Computes per-hop frames from mono samples. Feed keeps the last 4096 samples in m_history and,
 * every m_hop samples, calls Analyse. Analyse applies a Hann window, runs an FFTW real transform
 * and takes each spectrum value as the loudest bin of its logarithmic band. The bands are mapped
 * to FFT bins once, in the constructor, from the sample rate. Loudness comes from the RMS of the
 * newest hop and scales the colour set by SetColour.
 */
#include "companions/sound_analyser.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace q31::companions {
namespace {

constexpr std::size_t kWindow = 4096;
constexpr double kFloorDb = -80.0;
constexpr double kValuePerDb = 100.0;
constexpr int kMaxValue = 8192;
constexpr double kLoudnessFloorDb = -60.0;
constexpr double kBassTop = 250.0;
constexpr double kTrebleBottom = 4000.0;

// FFTW's planner is not thread-safe; plans are made and freed one at a time.
std::mutex& PlannerLock()
{
    static std::mutex lock;
    return lock;
}

int SpectrumValue(double amplitude)
{
    if (amplitude <= 0.0)
        return 0;
    const double db = 20.0 * std::log10(amplitude);
    // Example: amplitude 0.01 is -40 dB, giving (-40 + 80) * 100 = 4000; anything above about +1.9
    // dB is held at 8192.
    return int(std::clamp((db - kFloorDb) * kValuePerDb, 0.0, double(kMaxValue)));
}

int Level255(int spectrumValue)
{
    // A value of 8000 (a full-scale sine) gives 8000 * 255 / 8192 = 249.
    return spectrumValue * 255 / kMaxValue;
}

}  // namespace

double SpectrumFrequency(int index)
{
    const double span = std::log(kHighestFrequency / kLowestFrequency);
    // Geometric spacing: value 0 is 40 Hz, the last is 16000 Hz, and each value sits a constant
    // ratio above the one before.
    return kLowestFrequency * std::exp(span * index / (lighting::kSpectrumValues - 1));
}

struct CSpectrumAnalyser::Fft {
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
    std::vector<float> window;
    double windowSum = 0.0;

    Fft()
    {
        const std::lock_guard lock(PlannerLock());
        input = fftwf_alloc_real(kWindow);
        output = fftwf_alloc_complex(kWindow / 2 + 1);
        // Planning happens under the shared lock, while executing the plan later in Analyse takes
        // no lock.
        plan = fftwf_plan_dft_r2c_1d(int(kWindow), input, output, FFTW_ESTIMATE);
        window.resize(kWindow);
        for (std::size_t i = 0; i < kWindow; ++i) {
            // A Hann window; windowSum is its gain, which Analyse uses to rescale bin magnitudes.
            window[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(kWindow - 1)));
            windowSum += window[i];
        }
    }
    ~Fft()
    {
        const std::lock_guard lock(PlannerLock());
        fftwf_destroy_plan(plan);
        fftwf_free(output);
        fftwf_free(input);
    }
};

CSpectrumAnalyser::CSpectrumAnalyser(int sampleRate, FrameSink sink)
    : m_rate(std::max(sampleRate, 1)),
      m_hop(std::size_t(std::max(1, m_rate / kFramesPerSecond))),
      m_sink(std::move(sink)),
      m_fft(std::make_unique<Fft>()),
      m_history(kWindow, 0.0f)
{
    // At 48 kHz a bin is 48000 / 4096, about 11.7 Hz, and each band spans half a step either side
    // of its centre.
    const double binHz = double(m_rate) / double(kWindow);
    const std::size_t lastBin = kWindow / 2;
    const double step = std::pow(kHighestFrequency / kLowestFrequency, 1.0 / (lighting::kSpectrumValues - 1));
    for (int i = 0; i < lighting::kSpectrumValues; ++i) {
        const double centre = SpectrumFrequency(i);
        const double low = centre / std::sqrt(step);
        const double high = centre * std::sqrt(step);
        // Example at 48 kHz: value 0 spans about 39.8 to 40.2 Hz, and ceil gives bins 4 and 4, so
        // the fallback below picks bin round(3.41) = 3 alone.
        auto first = std::size_t(std::ceil(low / binHz));
        auto last = std::size_t(std::ceil(high / binHz));
        if (first >= last) {  // narrower than a bin: the nearest one
            first = std::size_t(std::lround(centre / binHz));
            last = first + 1;
        }
        // Bins past Nyquist (bin 2048) are clamped, so at low rates the top bands collapse onto
        // the last bin.
        m_bins.emplace_back(std::min(first, lastBin), std::min(last, lastBin + 1));
    }
}

CSpectrumAnalyser::~CSpectrumAnalyser() = default;

void CSpectrumAnalyser::Feed(const float* samples, std::size_t count)
{
    while (count > 0) {
        // Taking no more than finishes the current hop means a frame is analysed exactly at each
        // hop boundary. With 1066-sample hops, three 480-sample calls analyse once, on the third,
        // and carry 374 samples into the next hop.
        const std::size_t take = std::min(count, m_hop - m_sinceFrame);
        // Dropping as many old samples as are added keeps m_history at exactly 4096.
        m_history.erase(m_history.begin(), m_history.begin() + std::ptrdiff_t(take));
        m_history.insert(m_history.end(), samples, samples + take);
        samples += take;
        count -= take;
        m_sinceFrame += take;
        if (m_sinceFrame == m_hop) {
            m_sinceFrame = 0;
            Analyse();
        }
    }
}

void CSpectrumAnalyser::Clear()
{
    std::fill(m_history.begin(), m_history.end(), 0.0f);
    // The hop restarts too, so the next frame comes a full hop after the clear.
    m_sinceFrame = 0;
}

void CSpectrumAnalyser::SetColour(int red, int green, int blue)
{
    m_colour = {std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)};
}

void CSpectrumAnalyser::Analyse()
{
    Fft& fft = *m_fft;
    for (std::size_t i = 0; i < kWindow; ++i)
        fft.input[i] = m_history[i] * fft.window[i];
    fftwf_execute(fft.plan);
    // A sine of amplitude A gives A: the window's gain and the one-sided spectrum undone.
    const double scale = 2.0 / fft.windowSum;
    SoundFrame frame;
    int bass = 0;
    int treble = 0;
    for (int i = 0; i < lighting::kSpectrumValues; ++i) {
        double peak = 0.0;
        for (std::size_t bin = m_bins[std::size_t(i)].first; bin < m_bins[std::size_t(i)].second; ++bin)
            peak = std::max(peak, double(std::hypot(fft.output[bin][0], fft.output[bin][1])) * scale);
        const int value = SpectrumValue(peak);
        frame.spectrum[std::size_t(i)] = value;
        // Bass is the loudest value centred below 250 Hz and treble the loudest at 4 kHz and
        // above; values in between count for neither.
        if (SpectrumFrequency(i) < kBassTop)
            bass = std::max(bass, value);
        else if (SpectrumFrequency(i) >= kTrebleBottom)
            treble = std::max(treble, value);
    }
    double sumSquares = 0.0;
    for (std::size_t i = kWindow - m_hop; i < kWindow; ++i)
        sumSquares += double(m_history[i]) * double(m_history[i]);
    // The RMS covers only the newest hop, not the whole window.
    const double rms = std::sqrt(sumSquares / double(m_hop));
    const double loudnessDb = rms > 0.0 ? 20.0 * std::log10(rms) : kLoudnessFloorDb;
    // -60 dBFS maps to 0 and 0 dBFS to 255; an RMS of 0.1 (-20 dB) gives 40 * 255 / 60 = 170.
    const int loudness = int(std::clamp((loudnessDb - kLoudnessFloorDb) * 255.0 / -kLoudnessFloorDb, 0.0, 255.0));
    for (std::size_t c = 0; c < 3; ++c)
        frame.levels[c] = m_colour[c] * loudness / 255;
    frame.levels[3] = loudness;
    frame.levels[4] = Level255(bass);
    frame.levels[5] = Level255(treble);
    // The sink is called on the thread that called Feed.
    m_sink(frame);
}

}  // namespace q31::companions
