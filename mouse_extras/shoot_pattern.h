#pragma once
// A gun's recoil pattern as the mouse replays it: one bullet is a click
// followed by a counter-move, six macro events in all (click down, click up,
// horizontal move, vertical move with the bullet's delay, two closing moves).
// The four guns' patterns go to the mouse as one block.
#include <json/value.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace q31::mouse_extras {

inline constexpr int kGunCount = 4;
inline constexpr int kEventsPerBullet = 6;
inline constexpr int kMaxDistance = 0xFF;
inline constexpr int kMaxBulletDelay = 0xFFFF;

struct Bullet {
    bool left = false;  // horizontal move to the left, else to the right
    int x = 0;          // horizontal distance, 0-255
    bool up = false;    // vertical move up, else down
    int y = 0;          // vertical distance, 0-255
    int delay = 0;      // milliseconds after the move, 0-65535
    bool operator==(const Bullet&) const = default;
};

// Distances held within 0-255 and the delay within 0-65535; negative values are 0.
Bullet Clamped(Bullet bullet);

// The six events of a bullet, its values clamped.
Json::Value BulletEvents(const Bullet& bullet);
// Bullet b of an "Events" array; none when the array does not hold it.
std::optional<Bullet> BulletAt(const Json::Value& events, int bullet);
// Writes bullet b's six events into the document's "Events"; bullets missing
// before it are filled in as shots without a move, so the pattern stays in groups of six.
void StoreBullet(Json::Value& document, int bullet, const Bullet& value);
int BulletCount(const Json::Value& events);

// A pattern document: an object whose "Events" array holds whole bullets,
// each group of six with the actions, types, buttons and delays of a bullet.
bool IsPatternDocument(const Json::Value& document);

// Each bullet's offset from the first aim point, summed over the bullets so
// far (x to the right, y downwards, as the screen counts).
struct Offset {
    int x = 0;
    int y = 0;
    bool operator==(const Offset&) const = default;
};
std::vector<Offset> CumulativeOffsets(const Json::Value& events);

// The block of the four patterns: AA 55, total length, 4, ten zero bytes, the
// four guns' offsets, then per gun its event count, two zero bytes and four
// bytes per event (packed as macro events, button and delay clamped).
struct ShootBlock {
    std::vector<std::uint8_t> bytes;  // empty when it does not fit
    int bulletsTooMany = 0;           // > 0: the 16-bit length would overflow by about this many bullets
};
inline constexpr std::size_t kShootHeaderSize = 24;
inline constexpr std::size_t kLargestShootBlock = 0xFFFF;
ShootBlock BuildShootBlock(const std::array<Json::Value, kGunCount>& events);

}  // namespace q31::mouse_extras
