/*
 * Wraps an ALSA simple-mixer handle so that the headset's microphone is driven through capture
 * controls and its side-tone through playback controls. OpenAlsaMixer opens card "hw:N" and loads
 * every active simple element. It passes each element's name and abilities to ChooseMixerElements
 * and keeps the chosen microphone and side-tone elements. The AlsaMixer it returns owns the handle
 * and closes it when destroyed. Each getter and setter picks the path's element and its capture or
 * playback function table, and fails when the element is absent or lacks that control. Values stay
 * as first loaded until TakeEvents runs after the caller polls the descriptors from Descriptors.
 */
#include "sdk/alsa_mixer.h"

#include "sdk/mixer_elements.h"
#include "sdk/usb_sound_card.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace q31::sdk {
namespace {

// ALSA reports decibels in hundredths, so -1250 becomes -12.5 dB.
constexpr double kCentibelsPerDecibel = 100.0;

// One direction of a mixer element: ALSA names the functions for capture and playback apart.
struct Direction {
    int (*hasVolume)(snd_mixer_elem_t*);
    int (*hasSwitch)(snd_mixer_elem_t*);
    int (*volumeRange)(snd_mixer_elem_t*, long*, long*);
    int (*volume)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long*);
    int (*setVolume)(snd_mixer_elem_t*, long);
    int (*switchState)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, int*);
    int (*setSwitch)(snd_mixer_elem_t*, int);
    int (*decibels)(snd_mixer_elem_t*, snd_mixer_selem_channel_id_t, long*);
    int (*decibelRange)(snd_mixer_elem_t*, long*, long*);
};

// Aggregate initialisation fills Direction's fields in declaration order, so each function must
// sit in the position of the field it serves.
const Direction kCapture = {snd_mixer_selem_has_capture_volume,      snd_mixer_selem_has_capture_switch,
                            snd_mixer_selem_get_capture_volume_range, snd_mixer_selem_get_capture_volume,
                            snd_mixer_selem_set_capture_volume_all,   snd_mixer_selem_get_capture_switch,
                            snd_mixer_selem_set_capture_switch_all,   snd_mixer_selem_get_capture_dB,
                            snd_mixer_selem_get_capture_dB_range};
const Direction kPlayback = {snd_mixer_selem_has_playback_volume,      snd_mixer_selem_has_playback_switch,
                             snd_mixer_selem_get_playback_volume_range, snd_mixer_selem_get_playback_volume,
                             snd_mixer_selem_set_playback_volume_all,   snd_mixer_selem_get_playback_switch,
                             snd_mixer_selem_set_playback_switch_all,   snd_mixer_selem_get_playback_dB,
                             snd_mixer_selem_get_playback_dB_range};

const Direction& DirectionOf(MixerPath path)
{
    // Only Microphone maps to capture; every other path, side-tone included, uses playback.
    return path == MixerPath::Microphone ? kCapture : kPlayback;
}

// Reads take the front-left channel as the element's value, while the setters use the _all
// functions, which write every channel.
constexpr snd_mixer_selem_channel_id_t kFirstChannel = SND_MIXER_SCHN_FRONT_LEFT;

class AlsaMixer final : public SoundMixer {
public:
    AlsaMixer(snd_mixer_t* mixer, snd_mixer_elem_t* microphone, snd_mixer_elem_t* sideTone)
        : m_mixer(mixer), m_microphone(microphone), m_sideTone(sideTone)
    {
    }
    // The element pointers live inside this handle and become invalid once it is closed; copying
    // is deleted so the handle is closed only once.
    ~AlsaMixer() override { snd_mixer_close(m_mixer); }
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    std::optional<double> Level(MixerPath path) const override
    {
        const Direction& direction = DirectionOf(path);
        snd_mixer_elem_t* element = ElementOf(path);
        long lowest = 0, highest = 0, volume = 0;
        // A range with highest <= lowest is rejected here, so the division below never sees zero
        // or a negative span.
        if (!element || !direction.hasVolume(element) || direction.volumeRange(element, &lowest, &highest) < 0 ||
            highest <= lowest || direction.volume(element, kFirstChannel, &volume) < 0)
            return std::nullopt;
        // Maps the raw step to 0..1: with range 0..127 and volume 96 the level is 96/127, about
        // 0.756.
        return static_cast<double>(volume - lowest) / static_cast<double>(highest - lowest);
    }

    bool SetLevel(MixerPath path, double level) override
    {
        const Direction& direction = DirectionOf(path);
        snd_mixer_elem_t* element = ElementOf(path);
        long lowest = 0, highest = 0;
        if (!element || !direction.hasVolume(element) || direction.volumeRange(element, &lowest, &highest) < 0)
            return false;
        // Out-of-range levels are clamped and then rounded to the nearest step: level 0.5 on range
        // 0..127 gives lround(63.5) = 64.
        const double share = std::clamp(level, 0.0, 1.0);
        return direction.setVolume(element, lowest + std::lround(share * static_cast<double>(highest - lowest))) >= 0;
    }

    std::optional<bool> IsOn(MixerPath path) const override
    {
        const Direction& direction = DirectionOf(path);
        snd_mixer_elem_t* element = ElementOf(path);
        int on = 0;
        if (!element || !direction.hasSwitch(element) || direction.switchState(element, kFirstChannel, &on) < 0)
            return std::nullopt;
        // Any non-zero switch value counts as on.
        return on != 0;
    }

    bool SetOn(MixerPath path, bool on) override
    {
        const Direction& direction = DirectionOf(path);
        snd_mixer_elem_t* element = ElementOf(path);
        // Succeeds only when the element exists, has a switch and ALSA accepts the write.
        return element && direction.hasSwitch(element) && direction.setSwitch(element, on ? 1 : 0) >= 0;
    }

    std::optional<double> Decibels(MixerPath path) const override
    {
        const Direction& direction = DirectionOf(path);
        snd_mixer_elem_t* element = ElementOf(path);
        long centibels = 0;
        if (!element || !direction.hasVolume(element) || direction.decibels(element, kFirstChannel, &centibels) < 0)
            return std::nullopt;
        // For example, 600 centibels become 6.0 dB.
        return static_cast<double>(centibels) / kCentibelsPerDecibel;
    }

    std::optional<DecibelRange> Range(MixerPath path) const override
    {
        const Direction& direction = DirectionOf(path);
        snd_mixer_elem_t* element = ElementOf(path);
        long lowest = 0, highest = 0, lowestStep = 0, highestStep = 0;
        // Both the decibel range and the raw step range must be readable, and the step range must
        // be non-empty.
        if (!element || !direction.hasVolume(element) || direction.decibelRange(element, &lowest, &highest) < 0 ||
            direction.volumeRange(element, &lowestStep, &highestStep) < 0 || highestStep <= lowestStep)
            return std::nullopt;
        const double low = static_cast<double>(lowest) / kCentibelsPerDecibel;
        const double high = static_cast<double>(highest) / kCentibelsPerDecibel;
        // The third value is decibels per raw step: -46.5 to +12 dB over steps 0..117 gives 58.5 /
        // 117 = 0.5 dB per step.
        return DecibelRange{low, high, (high - low) / static_cast<double>(highestStep - lowestStep)};
    }

    std::vector<pollfd> Descriptors() const override
    {
        const int count = snd_mixer_poll_descriptors_count(m_mixer);
        // A negative count from ALSA is treated as no descriptors.
        std::vector<pollfd> descriptors(static_cast<std::size_t>(std::max(count, 0)));
        const int filled = snd_mixer_poll_descriptors(m_mixer, descriptors.data(), static_cast<unsigned>(count));
        // ALSA may fill fewer entries than asked, so the vector shrinks to the number actually
        // filled.
        descriptors.resize(static_cast<std::size_t>(std::max(filled, 0)));
        return descriptors;
    }

    MixerEvents TakeEvents(std::vector<pollfd>& ready) override
    {
        unsigned short events = 0;
        // Hands the polled revents back to ALSA for translation; a failure, or an error, hang-up
        // or invalid-descriptor bit, is treated as the card having gone away.
        if (snd_mixer_poll_descriptors_revents(m_mixer, ready.data(), static_cast<unsigned>(ready.size()), &events) < 0 ||
            (events & (POLLERR | POLLHUP | POLLNVAL)))
            return MixerEvents::Gone;
        // This also refreshes the values the reads above give: without it they stay as first loaded.
        const int handled = snd_mixer_handle_events(m_mixer);
        if (handled < 0)
            return MixerEvents::Gone;
        // A positive count means ALSA processed at least one element event.
        return handled > 0 ? MixerEvents::Changed : MixerEvents::None;
    }

private:
    snd_mixer_elem_t* ElementOf(MixerPath path) const
    {
        // Either pointer may be null when no such control was chosen; every caller checks for
        // that.
        return path == MixerPath::Microphone ? m_microphone : m_sideTone;
    }

    snd_mixer_t* m_mixer;
    snd_mixer_elem_t* m_microphone;
    snd_mixer_elem_t* m_sideTone;
};

MixerElement AbilitiesOf(snd_mixer_elem_t* element)
{
    // Fills the name and the four capability flags in the order MixerElement declares them.
    return {snd_mixer_selem_get_name(element), snd_mixer_selem_has_capture_volume(element) != 0,
            snd_mixer_selem_has_capture_switch(element) != 0, snd_mixer_selem_has_playback_volume(element) != 0,
            snd_mixer_selem_has_playback_switch(element) != 0};
}

}  // namespace

std::unique_ptr<SoundMixer> OpenAlsaMixer(int card)
{
    snd_mixer_t* mixer = nullptr;
    // Nothing is opened yet, so there is nothing to close.
    if (snd_mixer_open(&mixer, 0) < 0)
        return nullptr;
    const std::string name = "hw:" + std::to_string(card);
    std::vector<snd_mixer_elem_t*> elements;
    std::vector<MixerElement> abilities;
    // If attaching, registering or loading fails, both lists stay empty and ChooseMixerElements
    // gets nothing to choose from.
    if (snd_mixer_attach(mixer, name.c_str()) >= 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 &&
        snd_mixer_load(mixer) >= 0) {
        for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer); element; element = snd_mixer_elem_next(element)) {
            // Inactive elements are skipped so they can never be chosen.
            if (!snd_mixer_selem_is_active(element))
                continue;
            // Both vectors are filled together, so an index into abilities names the same element
            // in elements.
            elements.push_back(element);
            abilities.push_back(AbilitiesOf(element));
        }
    }
    const MixerChoice choice = ChooseMixerElements(abilities);
    // One of the two controls is enough. A card offering neither is given up, and its handle is
    // closed here because no AlsaMixer owns it yet.
    if (!choice.microphone && !choice.sideTone) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    // Turns a chosen index into its element, or into null when that control was not found.
    const auto pick = [&](const std::optional<std::size_t>& index) { return index ? elements[*index] : nullptr; };
    return std::make_unique<AlsaMixer>(mixer, pick(choice.microphone), pick(choice.sideTone));
}

std::unique_ptr<SoundMixer> OpenHeadsetMixer()
{
    const auto card = FindHeadsetSoundCard();
    // Returns nullptr when no headset sound card is found.
    return card ? OpenAlsaMixer(*card) : nullptr;
}

}  // namespace q31::sdk
