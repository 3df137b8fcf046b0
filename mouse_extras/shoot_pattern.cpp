/*
 * Converts a Bullet to and from its six JSON macro events, checks pattern documents, sums bullets
 * into screen offsets and packs the four guns' events into the byte block for the mouse.
 * BulletEvents writes a bullet. BulletAt and CumulativeOffsets read it back from the move events
 * at positions 2 and 3 of each group. StoreBullet keeps the array in whole groups of six.
 * IsBulletEvent checks each position against kTypes, and BuildShootBlock packs every event with
 * macros::EncodeEvent after clamping its button.
 */
#include "mouse_extras/shoot_pattern.h"

#include "macros/macro_block.h"
#include "macros/macro_storage.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>

namespace q31::mouse_extras {
namespace {

constexpr int kClickButton = 1;
constexpr int kClickDownDelay = 10;
constexpr int kHorizontalMoveDelay = 5;
// The Type expected at each position within a bullet's six events, in the order BulletEvents
// appends them.
constexpr std::array<int, kEventsPerBullet> kTypes = {1, 1, 4, 5, 4, 5};
constexpr std::size_t kGunRecordHeader = 4;
constexpr std::size_t kEventBytes = 4;
constexpr std::size_t kOffsetTable = 16;
// Each bullet takes 24 bytes, and BuildShootBlock uses this to round an overflow up to whole
// bullets.
constexpr std::size_t kBulletBytes = kEventBytes * kEventsPerBullet;

const char* ActionOf(bool down)
{
    return down ? "down" : "up";
}

Json::Value Event(bool down, int type, int button, int delay)
{
    Json::Value event(Json::objectValue);
    event["Action"] = ActionOf(down);
    event["Type"] = type;
    event["Button"] = button;
    // The delay is written as text, and IsBulletEvent accepts it either as text or as an integer.
    event["Delay"] = std::to_string(delay);
    return event;
}

// A number as the file holds it, within 0..maximum; anything else is 0.
int ClampedNumber(const Json::Value& value, int maximum)
{
    if (value.isInt64())
        return int(std::clamp<long long>(value.asInt64(), 0, maximum));
    // An integral value above the int64 range is held at the maximum instead of becoming 0.
    if (value.isUInt64())
        return maximum;
    return 0;
}

bool IsDown(const Json::Value& event)
{
    const Json::Value& action = event["Action"];
    return action.isString() && action.asString() == "down";
}

bool IsDecimalText(const Json::Value& value)
{
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    // One leading minus is allowed, but at least one digit must follow it: "" and "-" fail, while
    // "-12" passes.
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           std::all_of(text.begin() + std::ptrdiff_t(digits), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsBulletEvent(const Json::Value& event, int position)
{
    if (!event.isObject() || !event["Action"].isString() || !event["Type"].isInt64() || !event["Button"].isIntegral())
        return false;
    const std::string action = event["Action"].asString();
    const bool delayGiven = event["Delay"].isIntegral() || IsDecimalText(event["Delay"]);
    if (!delayGiven || event["Type"].asInt64() != kTypes[std::size_t(position)] ||
        (action != "down" && action != "up"))
        return false;
    // The shot itself: the left button pressed, then released.
    if (position < 2)
        return action == ActionOf(position == 0) && event["Button"].isInt64() &&
               event["Button"].asInt64() == kClickButton;
    return true;
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t value)
{
    // The low byte comes first, so 0x1234 is stored as 34 12.
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::array<std::uint8_t, 4> PackedEvent(const Json::Value& event)
{
    if (!event.isObject())
        return {};
    // Macro events keep the button's low byte; a pattern's distance is held at its largest instead.
    Json::Value clamped = event;
    clamped["Button"] = ClampedNumber(event["Button"], kMaxDistance);
    return macros::EncodeEvent(clamped);
}

}  // namespace

Bullet Clamped(Bullet bullet)
{
    bullet.x = std::clamp(bullet.x, 0, kMaxDistance);
    bullet.y = std::clamp(bullet.y, 0, kMaxDistance);
    bullet.delay = std::clamp(bullet.delay, 0, kMaxBulletDelay);
    return bullet;
}

Json::Value BulletEvents(const Bullet& value)
{
    const Bullet bullet = Clamped(value);
    Json::Value events(Json::arrayValue);
    events.append(Event(true, 1, kClickButton, kClickDownDelay));
    events.append(Event(false, 1, kClickButton, 0));
    events.append(Event(bullet.left, 4, bullet.x, kHorizontalMoveDelay));
    events.append(Event(bullet.up, 5, bullet.y, bullet.delay));
    // The closing pair repeats both directions with distance 0 and no delay.
    events.append(Event(bullet.left, 4, 0, 0));
    events.append(Event(bullet.up, 5, 0, 0));
    return events;
}

int BulletCount(const Json::Value& events)
{
    return events.isArray() ? int(events.size()) / kEventsPerBullet : 0;
}

std::optional<Bullet> BulletAt(const Json::Value& events, int bullet)
{
    if (bullet < 0 || bullet >= BulletCount(events))
        return std::nullopt;
    const Json::Value& horizontal = events[Json::ArrayIndex(bullet * kEventsPerBullet + 2)];
    const Json::Value& vertical = events[Json::ArrayIndex(bullet * kEventsPerBullet + 3)];
    if (!horizontal.isObject() || !vertical.isObject())
        return std::nullopt;
    // The bullet's delay is read from the vertical event; the horizontal event's fixed delay is
    // not read back.
    return Bullet{IsDown(horizontal), ClampedNumber(horizontal["Button"], kMaxDistance), IsDown(vertical),
                  ClampedNumber(vertical["Button"], kMaxDistance), macros::DelayOf(vertical["Delay"])};
}

void StoreBullet(Json::Value& document, int bullet, const Bullet& value)
{
    if (bullet < 0)
        return;
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    Json::Value& events = document["Events"];
    if (!events.isArray())
        events = Json::Value(Json::arrayValue);
    // A trailing part of a bullet would shift every later bullet; it goes first.
    events.resize(Json::ArrayIndex(BulletCount(events) * kEventsPerBullet));
    // Storing bullet 3 into a pattern of two bullets appends default bullets 2 and 3, then
    // overwrites bullet 3.
    while (BulletCount(events) <= bullet)
        for (const Json::Value& event : BulletEvents(Bullet{}))
            events.append(event);
    const Json::Value six = BulletEvents(value);
    for (int i = 0; i < kEventsPerBullet; ++i)
        events[Json::ArrayIndex(bullet * kEventsPerBullet + i)] = six[Json::ArrayIndex(i)];
}

bool IsPatternDocument(const Json::Value& document)
{
    if (!document.isObject() || !document["Events"].isArray())
        return false;
    const Json::Value& events = document["Events"];
    if (events.size() % kEventsPerBullet != 0)
        return false;
    for (Json::ArrayIndex i = 0; i < events.size(); ++i)
        if (!IsBulletEvent(events[i], int(i % kEventsPerBullet)))
            return false;
    return true;
}

std::vector<Offset> CumulativeOffsets(const Json::Value& events)
{
    std::vector<Offset> offsets;
    Offset at;
    for (int b = 0; b < BulletCount(events); ++b) {
        const std::optional<Bullet> bullet = BulletAt(events, b);
        // Offsets stop at the first bullet whose move events are not objects, so later bullets are
        // not drawn.
        if (!bullet)
            break;
        // Left and up subtract: bullets (right 3, down 2) and then (left 5, up 1) give offsets (3,
        // 2) and (-2, 1).
        at.x += bullet->left ? -bullet->x : bullet->x;
        at.y += bullet->up ? -bullet->y : bullet->y;
        offsets.push_back(at);
    }
    return offsets;
}

ShootBlock BuildShootBlock(const std::array<Json::Value, kGunCount>& events)
{
    std::size_t total = 0;
    for (const Json::Value& gun : events)
        total += gun.isArray() ? gun.size() : 0;
    // A gun that is not an array counts as zero events but still gets a record header. Four guns
    // of 600 events each give 24 + 16 + 9600 = 9640 bytes.
    const std::size_t size = kShootHeaderSize + kGunRecordHeader * kGunCount + kEventBytes * total;
    if (size > kLargestShootBlock)
        return {{}, int((size - kLargestShootBlock + kBulletBytes - 1) / kBulletBytes)};

    ShootBlock block;
    block.bytes.assign(size, 0);
    block.bytes[0] = 0xAA;
    block.bytes[1] = 0x55;
    PutWord(block.bytes, 2, size);
    PutWord(block.bytes, 4, kGunCount);
    std::size_t offset = kShootHeaderSize;
    for (std::size_t gun = 0; gun < events.size(); ++gun) {
        const Json::Value& list = events[gun];
        const std::size_t count = list.isArray() ? list.size() : 0;
        // The gun offsets go into the table at bytes 16, 18, 20 and 22, and the first record
        // starts at byte 24.
        PutWord(block.bytes, kOffsetTable + 2 * gun, offset);
        // Only the first two of the record's four header bytes are written; the other two stay
        // zero from assign.
        PutWord(block.bytes, offset, count);
        offset += kGunRecordHeader;
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const auto packed = PackedEvent(list[i]);
            std::copy(packed.begin(), packed.end(), block.bytes.begin() + std::ptrdiff_t(offset));
            offset += kEventBytes;
        }
    }
    return block;
}

}  // namespace q31::mouse_extras
