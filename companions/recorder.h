#pragma once
// The audio recorder's window on the message bus: it takes the program's
// commands and style colour, runs the sound source only between a "capture"
// and a "stop capturing", and sends each frame's spectrum and levels to the
// program's window once that window was named.
#include "companions/sound_source.h"
#include "companions/sound_analyser.h"
#include "platform/bus_endpoint.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace q31::companions {

class CRecorder : public QObject {
    Q_OBJECT
public:
    using SourceMaker = std::function<std::unique_ptr<ISoundSource>(SampleSink)>;

    explicit CRecorder(const SourceMaker& makeSource, QObject* parent = nullptr);
    ~CRecorder() override;

    // Opens the recorder's window; false when another process owns it.
    bool Open();
    // Handles what came over the bus; public so tests can hand it deliveries.
    LRESULT Take(const bus::BusDelivery& delivery);

signals:
    void quitRequested();

private:
    void OnCommand(WPARAM command, LPARAM value);
    void OnSamples(const float* samples, std::size_t count, int sampleRate);
    void SendLatest();
    void SetColour(const std::array<int, 3>& colour);

    bus::CBusEndpoint m_endpoint;
    std::unique_ptr<ISoundSource> m_source;
    bool m_hasTarget = false;

    // Shared with the source's thread.
    std::mutex m_lock;
    std::array<int, 3> m_colour{255, 255, 255};
    std::unique_ptr<CSpectrumAnalyser> m_analyser;
    bool m_clearPending = false;
    std::optional<SoundFrame> m_latest;  // waiting to be sent; a newer one replaces it
};

}  // namespace q31::companions
