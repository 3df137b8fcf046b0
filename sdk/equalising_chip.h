#pragma once
// A chip whose equaliser writes are heard: each write of "Enable_EQ_GFX" or
// "EQ_Slider<n>" is kept by the chip it wraps, and then the whole curve the
// chip holds goes to the sound server's equaliser. "EqualiserSink" reads the
// sink the live equaliser plays into, and fails when none is live.
#include "sdk/chip_backend.h"
#include "sdk/sound_equaliser.h"

#include <memory>

namespace q31::sdk {

class EqualisingChip final : public ChipBackend {
public:
    // equaliser may be null: the desktop's sound server offers none.
    EqualisingChip(std::unique_ptr<ChipBackend> chip, std::unique_ptr<SoundEqualiser> equaliser);

    // Loads the equaliser in front of the headset's sink for the life of this process.
    void HostEqualiser();

    bool Init() override { return m_chip->Init(); }
    void CreateDeviceList() override { m_chip->CreateDeviceList(); }
    std::optional<std::int32_t> DeviceCount(std::int32_t flow) override { return m_chip->DeviceCount(flow); }
    std::optional<OsConfDevice> DeviceAt(std::int32_t flow, std::int32_t index) override
    {
        return m_chip->DeviceAt(flow, index);
    }
    std::optional<std::string> Read(const PropertyCall& call) override;
    bool Write(const PropertyCall& call) override;

private:
    EqualiserSetting StoredSetting(const OsConfDevice& render);

    std::unique_ptr<ChipBackend> m_chip;
    std::unique_ptr<SoundEqualiser> m_equaliser;
};

inline constexpr const char* kEqualiserSinkProperty = "EqualiserSink";

}  // namespace q31::sdk
