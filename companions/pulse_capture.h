#pragma once
// The sound the desktop plays, from the monitor of its default output, through
// the PulseAudio client library (served by pipewire-pulse on PipeWire
// desktops). The stream follows the default output when the user switches it:
// a stream on "@DEFAULT_MONITOR@" stays on the old output under PipeWire, so
// the server's changes are watched and the new default's monitor reopened.
// Without a server it tries again after 1 s, doubling to 30 s.
#include "companions/sound_source.h"

#include <QString>

#include <memory>

namespace q31::companions {

class CPulseCapture : public ISoundSource {
public:
    explicit CPulseCapture(SampleSink sink);
    ~CPulseCapture() override;

    void Start() override;
    void Stop() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace q31::companions
