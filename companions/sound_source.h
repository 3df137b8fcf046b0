#pragma once
// Where the recorder's sound comes from: the desktop's played sound, or a file.
// Samples reach the sink on the source's own thread, mono, in -1..1.
#include <cstddef>
#include <functional>

namespace q31::companions {

using SampleSink = std::function<void(const float* samples, std::size_t count, int sampleRate)>;

class ISoundSource {
public:
    virtual ~ISoundSource() = default;
    // Both return at once and may be called again in any order.
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

}  // namespace q31::companions
