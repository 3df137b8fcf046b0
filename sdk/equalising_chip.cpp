/*
 * Wraps a chip back end and an optional equaliser so that the equaliser's curve follows the chip's
 * stored equaliser properties. Reads and writes go to the chip, except the sink property, which
 * the equaliser answers. After each successful write of the enable flag or a band property, the
 * whole curve is read back from the chip and applied.
 */
#include "sdk/equalising_chip.h"

#include <charconv>

namespace q31::sdk {
namespace {

constexpr const char* kEnableProperty = "Enable_EQ_GFX";
constexpr std::string_view kBandPrefix = "EQ_Slider";

bool IsEqualiserProperty(const std::string& name)
{
    // Any name starting with EQ_Slider counts, not only EQ_Slider1 to EQ_Slider10.
    return name == kEnableProperty || name.compare(0, kBandPrefix.size(), kBandPrefix) == 0;
}

int IntegerOf(const std::optional<std::string>& text)
{
    int value = 0;
    // Missing or unparsable text gives 0, because from_chars leaves the value untouched on
    // failure.
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

}  // namespace

EqualisingChip::EqualisingChip(std::unique_ptr<ChipBackend> chip, std::unique_ptr<SoundEqualiser> equaliser)
    : m_chip(std::move(chip)), m_equaliser(std::move(equaliser))
{
}

void EqualisingChip::HostEqualiser()
{
    if (!m_equaliser)
        return;
    const auto render = m_chip->DeviceAt(kOsConfRender, 0);
    // Without a render device, the default disabled setting is hosted, which is flat.
    m_equaliser->Host(ControlsOf(render ? StoredSetting(*render) : EqualiserSetting{}));
}

std::optional<std::string> EqualisingChip::Read(const PropertyCall& call)
{
    if (call.name == kEqualiserSinkProperty)
        return m_equaliser ? m_equaliser->LiveSink() : std::nullopt;
    return m_chip->Read(call);
}

bool EqualisingChip::Write(const PropertyCall& call)
{
    // A rejected write leaves the equaliser untouched.
    if (!m_chip->Write(call))
        return false;
    // The chip holds the whole curve, also what other processes wrote into it.
    if (m_equaliser && IsEqualiserProperty(call.name))
        m_equaliser->Apply(ControlsOf(StoredSetting(call.device)));
    return true;
}

EqualiserSetting EqualisingChip::StoredSetting(const OsConfDevice& render)
{
    EqualiserSetting setting;
    setting.enabled = IntegerOf(m_chip->Read({render, kEnableProperty, {}, std::nullopt})) != 0;
    for (int band = 0; band < kEqualiserBands; ++band)
        setting.gains[band] =
            IntegerOf(m_chip->Read({render, std::string(kBandPrefix) + std::to_string(band + 1), {}, std::nullopt}));
    return setting;
}

}  // namespace q31::sdk
