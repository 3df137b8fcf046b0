#pragma once
// The five effect classes every device kind can show in step: each kind's
// effect index for a class, and the class of an effect. Device kinds are the
// lighting editor's (1 keyboard, 2 mouse, 3 mouse pad, 7 headset).
#include <optional>

namespace q31::lighting {

enum class SyncEffectClass { Breathing = 0, Static = 1, Blink = 2, SpectrumCycle = 3, Off = 4 };

inline constexpr int kSyncEffectClassCount = 5;

// Empty for an effect the kind cannot show in step, or an unknown kind.
std::optional<SyncEffectClass> SyncClassOfEffect(int deviceKind, int effect);
// Empty for an unknown kind.
std::optional<int> EffectOfSyncClass(int deviceKind, SyncEffectClass effectClass);

}  // namespace q31::lighting
