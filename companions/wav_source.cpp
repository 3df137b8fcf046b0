/*
 * Plays a decoded WAV into the sample sink on a worker thread, in chunks of a hundredth of a
 * second timed against a steady clock.
 */
#include "companions/wav_source.h"

#include <algorithm>
#include <chrono>

namespace q31::companions {
namespace {

constexpr int kChunksPerSecond = 100;

}  // namespace

CWavSource::CWavSource(WavSound sound, SampleSink sink)
    : m_sound(std::move(sound)), m_sink(std::move(sink))
{
}

CWavSource::~CWavSource()
{
    Stop();
}

void CWavSource::Start()
{
    m_player.Start([this](const CStopEvent& stop) { Play(stop); });
}

void CWavSource::Stop()
{
    m_player.Stop();
}

void CWavSource::Play(const CStopEvent& stop)
{
    using Clock = std::chrono::steady_clock;
    // At 44100 Hz chunks are 441 samples; the max keeps a chunk at least one sample long.
    const std::size_t chunk = std::size_t(std::max(1, m_sound.sampleRate / kChunksPerSecond));
    const Clock::time_point start = Clock::now();
    // Pacing counts from this Start, so a resume does not rush to make up the paused time.
    // m_position is never rewound, so Starts after the end deliver nothing.
    const std::size_t first = m_position;
    while (m_position < m_sound.samples.size()) {
        const std::size_t count = std::min(chunk, m_sound.samples.size() - m_position);
        m_sink(m_sound.samples.data() + m_position, count, m_sound.sampleRate);
        m_position += count;
        // The next chunk is due when the sound so far would have been played.
        const auto due = start + std::chrono::microseconds((m_position - first) * 1000000 / std::size_t(m_sound.sampleRate));
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        // Behind schedule the wait is 0; a true result from the wait ends playback where it
        // stands.
        if (stop.Wait(int(std::max<long long>(wait, 0))))
            return;
    }
}

}  // namespace q31::companions
