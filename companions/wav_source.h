#pragma once
// A WAV file played into the recorder at the file's own pace, once, as if the
// computer were playing it; stopping and starting again goes on where it was.
#include "companions/sound_source.h"
#include "companions/wav_file.h"
#include "platform/worker_thread.h"

namespace q31::companions {

class CWavSource : public ISoundSource {
public:
    CWavSource(WavSound sound, SampleSink sink);
    ~CWavSource() override;

    void Start() override;
    void Stop() override;

private:
    void Play(const CStopEvent& stop);

    WavSound m_sound;
    SampleSink m_sink;
    std::size_t m_position = 0;  // only the player thread moves it
    CWorkerThread m_player{"wav player"};
};

}  // namespace q31::companions
