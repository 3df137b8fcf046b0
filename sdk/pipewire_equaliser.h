#pragma once
// The headset's equaliser in the PipeWire sound server. A filter chain lives
// and dies with the client that loaded it, so one process hosts it (Host);
// any client can set its controls, found by its node's name.
#include "sdk/sound_equaliser.h"
#include "sdk/headset_sink.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace q31::sdk {

class PipewireEqualiser final : public SoundEqualiser {
public:
    // The headset's sink among the server's nodes.
    using SinkChooser = std::function<std::optional<std::string>(const std::vector<SoundNode>&)>;

    // nullptr when no PipeWire server answers. `changed` runs on the server
    // connection's own thread whenever the equaliser comes or goes.
    static std::unique_ptr<PipewireEqualiser> Connect(SinkChooser chooseSink, std::function<void()> changed);
    ~PipewireEqualiser() override;
    PipewireEqualiser(const PipewireEqualiser&) = delete;
    PipewireEqualiser& operator=(const PipewireEqualiser&) = delete;

    // From now on, for as long as this object lives, the filter chain is kept
    // in front of the headset's sink whenever that sink exists, starting at
    // the last controls applied (or these).
    void Host(const EqualiserControls& controls) override;
    // Sets the live equaliser's controls; false when none is live.
    bool Apply(const EqualiserControls& controls) override;
    // The sink the live equaliser plays into; nullopt when none is live.
    std::optional<std::string> LiveSink() override;

    struct Connection;

private:
    explicit PipewireEqualiser(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> m_connection;
};

}  // namespace q31::sdk
