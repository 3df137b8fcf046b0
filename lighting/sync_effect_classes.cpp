/*
 * Maps each device kind to its effect index for each of the five sync classes through one fixed
 * table. Both lookups find the kind's row by a linear search and return empty for a kind not in
 * the table.
 */
#include "lighting/sync_effect_classes.h"

#include <array>

namespace q31::lighting {
namespace {

struct KindColumn {
    int deviceKind;
    // The kind's effect for each class, in class order.
    std::array<int, kSyncEffectClassCount> effects;
};

// One row per kind. For example, kind 1 shows Blink (class 2) as effect 23, so
// SyncClassOfEffect(1, 23) gives Blink.
constexpr std::array<KindColumn, 4> kColumns = {{
    {1, {5, 6, 23, 4, 28}},
    {2, {2, 3, 4, 1, 9}},
    {3, {2, 3, 4, 1, 8}},
    {7, {2, 3, 4, 1, 8}},
}};

const KindColumn* ColumnOf(int deviceKind)
{
    for (const KindColumn& column : kColumns) {
        if (column.deviceKind == deviceKind)
            return &column;
    }
    return nullptr;
}

}  // namespace

std::optional<SyncEffectClass> SyncClassOfEffect(int deviceKind, int effect)
{
    const KindColumn* column = ColumnOf(deviceKind);
    if (!column)
        return std::nullopt;
    for (int i = 0; i < kSyncEffectClassCount; ++i) {
        // An effect not found in the kind's row gives empty.
        if (column->effects[std::size_t(i)] == effect)
            return SyncEffectClass(i);
    }
    return std::nullopt;
}

std::optional<int> EffectOfSyncClass(int deviceKind, SyncEffectClass effectClass)
{
    const KindColumn* column = ColumnOf(deviceKind);
    if (!column)
        return std::nullopt;
    // The enum's value is used directly as the column index.
    return column->effects[std::size_t(effectClass)];
}

}  // namespace q31::lighting
