// The keyboard's audio pictures (light mode 29): bars, ripples, rings and
// drops drawn from the band values the recorder delivers.
#include "devices/keyboard/keyboard_effect_steps.h"

#include <algorithm>
#include <atomic>

namespace q31::devices {
namespace {

// Band values are as loud as the recorder says; the arithmetic is wide
// enough for any 32-bit value.
using Wide = std::int64_t;
using Bands = std::array<std::int32_t, kBandCount>;

// Scaled maps band values 0..2000 onto 0..600. A height is the space above the bar: a silent band
// is 600 high, and a band at 2000 is 0 high.
constexpr Wide kHeight = 600;
constexpr Wide kFullScale = 2000;
// Height stands bands that scale past 600 at 500. A value of 3000 scales to 900 and stands at 500,
// while 1000 stands at 300.
constexpr Wide kClippedHeight = 500;
// Bar and StepDrops let a light fade once the light next toward the tip is below 10. Show draws
// the background for intensities of 9 or less.
constexpr int kLitFloor = 10;
constexpr int kShownFloor = 9;
// In StepDrops a light keeps its intensity while the light above it is at 5 or more.
constexpr int kDropFloor = 5;
// Each call, StoreAudioBands adds 25 minus the average height scaled to 25. Once the total reaches
// 71 it starts a ripple at light 51. With an average height of 0 the totals run 25, 50, 75, so the
// third call fires and the total resets to 0.
constexpr int kRippleTrigger = 71;
constexpr int kRippleLight = 51;
constexpr int kRippleWidth = 25;
// Rings are kRingColourStep apart in the spectrum, and at most 20 rings can be lit.
constexpr int kRingColourStep = 9;
constexpr int kRingBars = 20;
// The mirrored picture's left bar runs from column 8 down to 0, and its right bar from column 9 to
// the last. Bar lengths are heights measured in twelfths of 600.
constexpr int kMirrorBars = 12;
constexpr int kMirrorLeftBase = 8;
constexpr int kMirrorRightEnd = 21;
constexpr int kRippleColourStep = 9;
constexpr int kAudioKind = 29;
constexpr std::size_t kGroupCount = 6;
// These are the band counts per row group: the long groups take the first 24 bands and the short
// ones the first 21. GroupSums divides each sum by 3 whatever the group size, so bands 600 and 900
// give 500.
constexpr std::array<int, kGroupCount> kLongBarGroups = {2, 3, 3, 4, 5, 7};
constexpr std::array<int, kGroupCount> kShortBarGroups = {2, 2, 3, 4, 5, 5};
constexpr Wide kGroupDivisor = 3;

// There is one accumulator for the whole program. It is kept between calls to StoreAudioBands, and
// RippleAccumulator and SetRippleAccumulator read or set it.
std::atomic<int> g_rippleAccumulator{0};

Wide Scaled(Wide v)
{
    return v * kHeight / kFullScale;
}

// Height of a band: loud values past the scale stand at 500.
Wide Height(Wide v)
{
    return Scaled(v) > kHeight ? kClippedHeight : kHeight - Scaled(v);
}

Wide HeightUnclipped(Wide v)
{
    return kHeight - Scaled(v);
}

// A row or column index from band arithmetic, kept on the board.
int Clamped(Wide value, int last)
{
    return int(std::clamp<Wide>(value, 0, last));
}

// Integer mean of the band heights, each with Height's clip at 500.
Wide AverageHeight(const Bands& bands)
{
    Wide sum = 0;
    for (const std::int32_t v : bands)
        sum += Height(v);
    return sum / kBandCount;
}

// Bands are used once: a step empties them, so a frame without new values draws silence.
Bands TakeBands(KeyboardEffectState& state)
{
    const Bands bands = state.bands;
    state.bands.fill(0);
    return bands;
}

std::array<Wide, kGroupCount> GroupSums(const Bands& bands, const std::array<int, kGroupCount>& sizes)
{
    std::array<Wide, kGroupCount> sums{};
    int at = 0;
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        for (int n = 0; n < sizes[g]; ++n)
            sums[g] += bands[at++];
        sums[g] /= kGroupDivisor;
    }
    return sums;
}

Rgb AudioColour(const AudioLightSettings& audio, int first)
{
    return {audio[first], audio[first + 1], audio[first + 2]};
}

class AudioPainter {
public:
    // Bar colours start at the frame's phase and move along the spectrum by NextBar's increment
    // for each bar.
    explicit AudioPainter(KeyboardEffectFrame& frame) : m_frame(frame), m_position(frame.state.phase) {}

    // The next bar's colour position.
    void NextBar(int increment) { m_position = (m_position + increment) % kSpectrumLength; }
    Rgb Foreground() const { return ForegroundAt(m_position); }
    Rgb ForegroundAt(int position) const
    {
        const AudioLightSettings& audio = m_frame.state.audio;
        // With the seven-colour flag set, the colour follows the spectrum position; otherwise it
        // is the three foreground bytes of the audio settings.
        return audio[kAudioSevenColour] ? SpectrumAt(position) : AudioColour(audio, kAudioForeground);
    }

    // A light that has faded below the floor shows the background.
    void Show(int light, Rgb foreground)
    {
        const std::uint8_t i = m_frame.state.intensity[light];
        if (i > kShownFloor)
            m_frame.Put(light, foreground, m_frame.Dimmed(i));
        else
            m_frame.PutFull(light, AudioColour(m_frame.state.audio, kAudioBackground));
    }

    // cells from the base to the tip; the first lit of them are lit, the rest
    // shrink from the tip.
    void Bar(const std::array<std::uint8_t, kGridColumns>& cells, int count, int lit)
    {
        const Rgb foreground = Foreground();
        lit = std::clamp(lit, 0, count);
        // Cells below lit are set full. The rest fade only when they are the tip, or when the next
        // cell toward the tip is missing or below 10. That cell still holds last frame's value, so
        // a falling bar shrinks from its tip.
        for (int n = 0; n < count; ++n) {
            const std::uint8_t light = cells[n];
            if (light == kNoLight)
                continue;
            if (n < lit) {
                m_frame.state.intensity[light] = 255;
            } else {
                const bool edge = n == count - 1;
                const std::uint8_t tip = edge ? kNoLight : cells[n + 1];
                if (edge || tip == kNoLight || m_frame.state.intensity[tip] < kLitFloor)
                    m_frame.Decay(light, kAudioKind);
            }
            Show(light, foreground);
        }
    }

    void ColumnBar(int column, int lit)
    {
        std::array<std::uint8_t, kGridColumns> cells{};
        // Column cells run from the bottom row up. The array is sized kGridColumns and filled with
        // kGridRows entries.
        for (int n = 0; n < kGridRows; ++n)
            cells[n] = GridLight(column, kGridRows - 1 - n);
        Bar(cells, kGridRows, lit);
    }

    // Columns from..to (inclusive, either way round) of a row, from the base.
    void RowBar(int row, int from, int to, int lit)
    {
        std::array<std::uint8_t, kGridColumns> cells{};
        // count ends as the distance plus one, so columns 8 to 0 give 9 cells.
        const int step = from <= to ? 1 : -1;
        int count = 0;
        for (int c = from; c != to + step; c += step)
            cells[count++] = GridLight(c, row);
        Bar(cells, count, lit);
    }

private:
    KeyboardEffectFrame& m_frame;
    int m_position;
};

void AdvancePhase(KeyboardEffectFrame& frame)
{
    frame.state.phase = PhaseStep(frame.settings[kSettingDirection], kSpectrumLength, frame.state.phase);
}

void StepColumnBars(KeyboardEffectFrame& frame)
{
    const Bands bands = TakeBands(frame.state);
    AudioPainter painter(frame);
    for (int c = 0; c < kGridColumns; ++c) {
        painter.NextBar(10);
        // top is the unlit part. A band at 2000 has unclipped height 0, so top is 100 * kGridRows
        // / 600 and the rest is lit. A silent band gives 700 * kGridRows / 600, clamped to
        // kGridRows, so nothing is lit.
        const int top = Clamped((HeightUnclipped(bands[c]) + 100) * kGridRows / kHeight, kGridRows);
        painter.ColumnBar(c, kGridRows - top);
    }
}

void StepMirroredBars(KeyboardEffectFrame& frame)
{
    KeyboardEffectState& state = frame.state;
    // secondPhase steps by one band each frame, rotating which bands feed the left bars. The right
    // bars read bands 1, 3, 5 and on by row.
    state.secondPhase = PhaseStep(1, kBandCount, state.secondPhase);
    const Bands bands = TakeBands(state);
    AudioPainter painter(frame);
    for (int r = 0; r < kGridRows; ++r) {
        painter.NextBar(7);
        const Wide left = (Height(bands[(state.secondPhase + 3 * (r + 1)) % kBandCount]) + 100) * kMirrorBars / kHeight;
        // A band height of 0 gives 100 * 12 / 600 = 2, so 7 of the 9 left cells light. A height of
        // 500 gives 12, clamped to 9, and none light.
        painter.RowBar(r, kMirrorLeftBase, 0, kMirrorLeftBase + 1 - Clamped(left, kMirrorLeftBase + 1));
        const Wide right = (Height(bands[1 + 2 * r]) + 100) * kMirrorBars / kHeight;
        const int rightBars = kGridColumns - kMirrorLeftBase - 1;
        // The right bar lights 13 minus its clamped length, so height 0 lights 11 cells from
        // column 9.
        painter.RowBar(r, kMirrorLeftBase + 1, kGridColumns - 1,
                       kMirrorRightEnd - kMirrorLeftBase - Clamped(right, rightBars));
    }
}

void StepBeatRipples(KeyboardEffectFrame& frame)
{
    SeedWaveLights(frame);
    SpreadWaveDiagonal(frame.state);
    AudioPainter painter(frame);
    for (int light = 0; light < kEffectLights; ++light) {
        frame.Decay(light, kAudioKind);
        std::uint8_t& c = frame.state.colour[light];
        // Each light's colour index moves 9 and restarts at 0 instead of wrapping.
        c = c + kRippleColourStep >= kSpectrumLength ? 0 : std::uint8_t(c + kRippleColourStep);
        painter.Show(light, painter.ForegroundAt(c));
    }
}

void StepPulsingRings(KeyboardEffectFrame& frame)
{
    KeyboardEffectState& state = frame.state;
    // pulse is the average height in twentieths of 600. An average of 300 gives 10, so rings 0 to
    // 9 are lit and the phase moves 10. Silence gives 20, and no ring is lit.
    const int pulse = Clamped(AverageHeight(TakeBands(state)) * kRingBars / kHeight, kRingBars);
    state.phase = PhaseStepBy(frame.settings[kSettingDirection], kSpectrumLength, pulse, state.phase);
    const KeyboardEffectTables& tables = KeyboardTables();
    for (int k = 0; k < kRingCount; ++k) {
        const bool lit = k < kRingBars - pulse;
        const Rgb colour = kSpectrum[(state.phase + kRingColourStep * (k + 1)) % kSpectrumLength];
        for (const std::uint8_t light : tables.rings[k]) {
            // Ring entries of kNoLight or more, and lights past the records, are skipped.
            if (light >= kNoLight || std::size_t(light) >= frame.records.Size())
                continue;
            if (lit) {
                state.intensity[light] = 255;
                frame.Put(light, colour, frame.Dimmed(255));
            } else {
                // Unlit rings fade and keep the colour already in their record, shown at the
                // light's current intensity.
                frame.Decay(light, 0);
                const LightColour kept = UnpackLightRecord(frame.records.Load(light));
                frame.Put(light, {kept.r, kept.g, kept.b}, frame.Dimmed(state.intensity[light]));
            }
        }
    }
}

void StepDrops(KeyboardEffectFrame& frame)
{
    KeyboardEffectState& state = frame.state;
    const Bands bands = TakeBands(state);
    AudioPainter painter(frame);
    for (int c = 0; c < kGridColumns; ++c) {
        // The bands rotate with secondPhase, which only the mirrored picture advances.
        const int band = (state.secondPhase + c + 1) % kBandCount;
        // row is where a new drop starts, clamped onto the board.
        const int row = Clamped((HeightUnclipped(bands[band]) + 100) * kGridRows / kHeight, kGridRows - 1);
        // A column starts a drop only when its flag is clear: the first light at or below row is
        // set full.
        if (state.columnFlags[c] == 0) {
            for (int r = row; r < kGridRows; ++r) {
                if (const std::uint8_t light = GridLight(c, r); light != kNoLight) {
                    state.intensity[light] = 255;
                    break;
                }
            }
            state.columnFlags[c] = 1;
        }
        // Bottom up, so each row looks at the light above as it was.
        for (int r = kGridRows - 1; r >= 0; --r) {
            const std::uint8_t light = GridLight(c, r);
            if (light == kNoLight)
                continue;
            const std::uint8_t above = GridLight(c, r - 1);
            if (r == 0 || above == kNoLight || state.intensity[above] < kDropFloor)
                frame.Decay(light, kAudioKind);
            painter.Show(light, painter.ForegroundAt(state.colour[light]));
        }
        // The flag clears once the bottom light is missing or below 10, which lets the next drop
        // start.
        const std::uint8_t bottom = GridLight(c, kGridRows - 1);
        if (bottom == kNoLight || state.intensity[bottom] < kLitFloor)
            state.columnFlags[c] = 0;
    }
}

void StepLongRowBars(KeyboardEffectFrame& frame)
{
    const auto sums = GroupSums(TakeBands(frame.state), kLongBarGroups);
    AudioPainter painter(frame);
    for (int r = 0; r < kGridRows; ++r) {
        painter.NextBar(3);
        const Wide last = kGridColumns - (Height(sums[kGroupCount - 1 - r]) * kGridColumns + 2300) / kHeight;
        painter.RowBar(r, 0, kGridColumns - 1, Clamped(last + 1, kGridColumns));
    }
}

void StepAlternatingBars(KeyboardEffectFrame& frame)
{
    const auto sums = GroupSums(TakeBands(frame.state), kShortBarGroups);
    AudioPainter painter(frame);
    for (int r = 0; r < kGridRows; ++r) {
        painter.NextBar(2);
        const Wide start = Height(sums[r]) * kGridColumns / kHeight;
        if (r % 2 == 0)
            painter.RowBar(r, kGridColumns - 1, 0, kGridColumns - Clamped(start, kGridColumns));
        else  // columns 0 ... 23 - start, but never past the last column
            painter.RowBar(r, 0, kGridColumns - 1, Clamped(kGridColumns + 1 - start, kGridColumns));
    }
}

}  // namespace

void StepAudio(KeyboardEffectFrame& frame)
{
    const int mode = frame.state.audio[kAudioMode];
    // The beat ripples keep per-light colours and the rings move the phase by their pulse, so
    // neither takes the common phase step. Modes outside 0..6 draw nothing.
    if (mode != 2 && mode != 3)
        AdvancePhase(frame);
    switch (mode) {
    case 0:
        StepColumnBars(frame);
        break;
    case 1:
        StepMirroredBars(frame);
        break;
    case 2:
        StepBeatRipples(frame);
        break;
    case 3:
        StepPulsingRings(frame);
        break;
    case 4:
        StepDrops(frame);
        break;
    case 5:
        StepLongRowBars(frame);
        break;
    case 6:
        StepAlternatingBars(frame);
        break;
    default:
        break;
    }
}

// Stores up to kBandCount values and zeroes the rest. Null values or a negative count store none.
// Returns the number stored.
int StoreAudioBands(KeyboardEffectState& state, const int* values, int count, bool rippleMode)
{
    const int kept = values ? std::clamp(count, 0, kBandCount) : 0;
    state.bands.fill(0);
    std::copy_n(values ? values : state.bands.data(), kept, state.bands.begin());
    // Outside ripple mode the bands stay for the next step to take.
    if (!rippleMode)
        return kept;
    // An average above 600 makes beat negative, and the total is floored at 0. In ripple mode the
    // bands are cleared after use.
    const Wide beat = kRippleWidth - AverageHeight(state.bands) * kRippleWidth / kHeight;
    const Wide total = g_rippleAccumulator.load() + beat;
    if (total >= kRippleTrigger) {
        g_rippleAccumulator = 0;
        StartRipple(state, kRippleLight, 1);
    } else {
        g_rippleAccumulator = int(std::max<Wide>(total, 0));
    }
    state.bands.fill(0);
    return kept;
}

int RippleAccumulator()
{
    return g_rippleAccumulator.load();
}

void SetRippleAccumulator(int value)
{
    g_rippleAccumulator = value;
}

}  // namespace q31::devices
