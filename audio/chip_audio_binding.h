#pragma once
// The headset's sound through the audio chip's configuration library.
#include "audio/endpoint_choice.h"
#include "audio/headset_audio.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace q31::audio {

class ChipAudioBinding final : public IHeadsetAudio {
public:
    // Gives the entry points, or nullopt and the reason the library cannot be loaded.
    using Loader = std::function<std::optional<ConfLibEntryPoints>(QString* error)>;

    explicit ChipAudioBinding(Loader loader);
    ~ChipAudioBinding() override;

    // The running program, and only it, keeps the equaliser loaded: set before Start.
    void SetHostsEqualiser(bool hosts) { m_hostsEqualiser = hosts; }

    std::vector<std::string> Start() override;
    bool IsLoaded() const override { return m_entryPoints.has_value(); }
    void ReadState(HeadsetSound& sound) override;

    bool SetMicLevel(int level) override;
    bool SetMonitorLevel(int level) override;
    bool SetMicMuted(bool muted) override;
    bool SetMonitorMuted(bool muted) override;
    bool EnableEqualiser() override;
    bool SetBandGain(int band, int gain) override;
    bool SetVoiceChanger(bool on) override;
    bool SetVoiceType(int type) override;
    std::optional<std::string> EqualiserSink() override;
    void SetChangeListener(std::function<void()> listener) override;

    // The endpoints chosen at start-up with their feature words.
    const ChipEndpoints& Endpoints() const { return m_endpoints; }

private:
    void ChooseEndpointsNow(std::vector<std::string>& messages);
    void ReadFeatureWords(ChipEndpoint& endpoint, std::vector<std::string>& messages) const;
    void ReadMonitorState(HeadsetSound& sound) const;
    bool Write(const ChipEndpoint& endpoint, std::u16string_view name, PropertyValue value,
               const PropertyParameter& parameter = std::nullopt) const;
    std::optional<std::u16string> Read(const ChipEndpoint& endpoint, std::u16string_view name,
                                       const PropertyParameter& parameter = std::nullopt) const;

    static void OnLibraryChange(std::int32_t event, void* context);

    Loader m_loader;
    bool m_hostsEqualiser = false;
    std::mutex m_listenerLock;
    std::function<void()> m_listener;
    std::optional<ConfLibEntryPoints> m_entryPoints;
    ChipEndpoints m_endpoints;
};

// The binding to the library in the program's data folder.
std::unique_ptr<ChipAudioBinding> MakeChipAudioBinding();
// The window's binding, which hosts the equaliser.
std::unique_ptr<IHeadsetAudio> MakeHeadsetAudio();

}  // namespace q31::audio
