// What the keyboard's light modes do with the key presses it reports.
#include "devices/keyboard/keyboard_effect_steps.h"

#include <algorithm>

namespace q31::devices {
namespace {

// ReactToKey ignores any kind other than these two.
constexpr int kPress = 1;
constexpr int kRelease = 2;

// An offset in columns and rows from the pressed key.
struct Splash {
    int dc;
    int dr;
    int rise;  // added on a press
    int fall;  // taken away on the release
};

// The cells around a pressed key that the splash reaches.
constexpr std::array<Splash, 12> kSplash = {{
    {0, -1, 150, 15}, {0, 1, 150, 15}, {-1, 0, 150, 15}, {1, 0, 150, 15},
    {0, -2, 90, 90},  {0, 2, 90, 90},  {-1, -1, 90, 90}, {-1, 1, 90, 90},
    {1, -1, 90, 90},  {1, 1, 90, 90},  {-2, 0, 60, 90},  {2, 0, 60, 90},
}};

// Whether a light other than key is held at cell or within the splash around it.
bool NextToHeldKey(const KeyboardEffectState& state, GridCell cell, int key)
{
    // A cell whose light is kNoLight does not count, nor does the key itself.
    const auto heldAt = [&](int dc, int dr) {
        const std::uint8_t light = GridLight(cell.column + dc, cell.row + dr);
        return light != kNoLight && light != key && state.held[light] == 1;
    };
    return heldAt(0, 0) || std::any_of(kSplash.begin(), kSplash.end(),
                                       [&](const Splash& s) { return heldAt(s.dc, s.dr); });
}

void PressSplash(KeyboardEffectState& state, int key, const std::optional<GridCell>& cell)
{
    // Rises are capped at 255: a neighbour at 200 gets 150 and stands at 255. A key with no cell
    // lights only itself.
    state.fade[key] = kFadeIn;
    state.held[key] = 1;
    state.intensity[key] = 255;
    if (!cell)
        return;
    for (const Splash& s : kSplash) {
        const std::uint8_t light = GridLight(cell->column + s.dc, cell->row + s.dr);
        if (light == kNoLight)
            continue;
        state.fade[light] = kFadeIn;
        state.intensity[light] = std::uint8_t(std::min(state.intensity[light] + s.rise, 255));
    }
}

void ReleaseSplash(KeyboardEffectState& state, int key, const std::optional<GridCell>& cell)
{
    if (cell) {
        // Lights next to another held key are left as they are, so that key's splash stays lit. A
        // direct neighbour lit only by this key drops 15, from 150 to 135. The other cells drop
        // 90, floored at 0.
        for (const Splash& s : kSplash) {
            const GridCell at{cell->column + s.dc, cell->row + s.dr};
            const std::uint8_t light = GridLight(at.column, at.row);
            if (light == kNoLight || NextToHeldKey(state, at, key))
                continue;
            state.fade[light] = kFadeOut;
            state.intensity[light] = std::uint8_t(std::max(state.intensity[light] - s.fall, 0));
        }
    }
    // The key itself fades unless another held key is near it. held is cleared only after these
    // checks.
    if (!cell || !NextToHeldKey(state, *cell, key))
        state.fade[key] = kFadeOut;
    state.held[key] = 0;
}

}  // namespace

void ReactToKey(int mode, KeyboardEffectFrame& frame, int light, int kind)
{
    // Lights outside the effect range are ignored.
    if (light < 0 || light >= kEffectLights || (kind != kPress && kind != kRelease))
        return;
    KeyboardEffectState& state = frame.state;
    switch (mode) {
    case 7:
        // Mode 7 stores the kind as the fade, so a press and a release set different fades, each
        // with a new random colour.
        state.fade[light] = std::uint8_t(kind);
        state.intensity[light] = 255;
        state.colour[light] = std::uint8_t(frame.RandomColour());
        break;
    case 8:
    case 9:
        StartRipple(state, light, kind);
        break;
    case 25:
        if (kind == kPress)
            PressSplash(state, light, KeyboardTables().cellOf[light]);
        else
            ReleaseSplash(state, light, KeyboardTables().cellOf[light]);
        break;
    default:
        break;
    }
}

}  // namespace q31::devices
