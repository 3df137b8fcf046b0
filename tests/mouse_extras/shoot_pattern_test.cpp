// Recoil patterns: a bullet's six events, the block of the four guns, what the
// files may hold and the drawing's path.
#include "macros/macro_storage.h"
#include "mouse_extras/shoot_files.h"
#include "mouse_extras/shoot_pattern.h"

#include <gtest/gtest.h>

#include <set>

namespace q31::test {
namespace {

using namespace q31::mouse_extras;

struct PlainEvent {
    std::string action;
    int type;
    int button;
    int delay;
    bool operator==(const PlainEvent&) const = default;
};

std::vector<PlainEvent> Plain(const Json::Value& events)
{
    std::vector<PlainEvent> plain;
    // Delays go through DelayOf so that events whose delay is a string and those with a number
    // compare the same.
    for (const Json::Value& event : events)
        plain.push_back({event["Action"].asString(), event["Type"].asInt(), event["Button"].asInt(),
                         macros::DelayOf(event["Delay"])});
    return plain;
}

// n events of whole bullets where n is a multiple of six; the rest as plain moves.
Json::Value Events(int count)
{
    Json::Value events(Json::arrayValue);
    // Whole bullets are added while six more still fit; for example 14 gives two bullets and two
    // loose moves.
    while (int(events.size()) + kEventsPerBullet <= count)
        for (const Json::Value& event : BulletEvents({true, 3, true, 7, 90}))
            events.append(event);
    while (int(events.size()) < count)
        events.append(BulletEvents({})[2]);
    return events;
}

int Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // Reads a little-endian 16-bit word; at() stops a read past the block's end.
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

TEST(ShootPatternTest, ABulletIsStoredAsItsSixEvents)
{
    // The six events are a click press after 10 ms, its release, a horizontal move of the first
    // distance after 5 ms, a vertical move of the second distance after the bullet's delay, and
    // two zero moves of each type. Button holds the distance.
    const std::vector<PlainEvent> expected = {
        {"down", 1, 1, 10}, {"up", 1, 1, 0}, {"down", 4, 3, 5}, {"down", 5, 7, 90}, {"down", 4, 0, 0}, {"down", 5, 0, 0},
    };
    EXPECT_EQ(Plain(BulletEvents({true, 3, true, 7, 90})), expected);
    // Right and down are the other actions.
    const std::vector<PlainEvent> rightDown = Plain(BulletEvents({false, 2, false, 4, 30}));
    // With the flags clear the two moves use "up" instead of "down".
    EXPECT_EQ(rightDown[2], (PlainEvent{"up", 4, 2, 5}));
    EXPECT_EQ(rightDown[3], (PlainEvent{"up", 5, 4, 30}));
}

TEST(ShootPatternTest, StoringHoldsValuesInRangeAndKeepsWholeBullets)
{
    Json::Value document(Json::objectValue);
    // Eight events: one whole bullet and two loose ones, which storing must discard.
    document["Events"] = Events(kEventsPerBullet + 2);  // a trailing part of a bullet
    // Storing at index 3 of one whole bullet pads bullets 1 and 2, giving four bullets of six
    // events, 24 in all.
    StoreBullet(document, 3, {false, -4, true, 300, 70000});
    ASSERT_EQ(document["Events"].size(), 4u * kEventsPerBullet);
    EXPECT_TRUE(IsPatternDocument(document));
    // The values are held in range: -4 rises to 0, 300 falls to 255 and 70000 falls to 65535.
    EXPECT_EQ(BulletAt(document["Events"], 3), (Bullet{false, 0, true, 255, 65535}));
    // Bullets between the old end and the stored one are shots without a move.
    EXPECT_EQ(BulletAt(document["Events"], 1), Bullet{});
    EXPECT_EQ(BulletAt(document["Events"], 0), (Bullet{true, 3, true, 7, 90}));
    // An index past the last bullet reads as no bullet.
    EXPECT_EQ(BulletAt(document["Events"], 4), std::nullopt);
}

TEST(ShootPatternTest, FourGunsOf30And0And6And12EventsMakeA232ByteBlock)
{
    // The events total 30 + 0 + 6 + 12 = 48 at four bytes each, 192 bytes, plus a 24-byte header
    // and four 4-byte gun headers, 232 bytes.
    const ShootBlock block = BuildShootBlock({Events(30), Events(0), Events(6), Events(12)});
    ASSERT_EQ(block.bytes.size(), 232u);
    EXPECT_EQ(block.bulletsTooMany, 0);
    // Two marker bytes, the total length 0xE8 = 232 as a little-endian word, then the gun count 4.
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin(), block.bytes.begin() + 6),
              (std::vector<std::uint8_t>{0xAA, 0x55, 0xE8, 0x00, 0x04, 0x00}));
    EXPECT_TRUE(std::all_of(block.bytes.begin() + 6, block.bytes.begin() + 16, [](auto b) { return b == 0; }));
    const std::vector<int> offsets = {Word(block.bytes, 16), Word(block.bytes, 18), Word(block.bytes, 20),
                                      Word(block.bytes, 22)};
    // Each gun section is its 4-byte header then its events: 24 + 4 + 30 * 4 = 148, 148 + 4 = 152,
    // 152 + 4 + 6 * 4 = 180.
    EXPECT_EQ(offsets, (std::vector<int>{24, 148, 152, 180}));
    const std::vector<int> counts = {Word(block.bytes, 24), Word(block.bytes, 148), Word(block.bytes, 152),
                                     Word(block.bytes, 180)};
    // Each section starts with its event count.
    EXPECT_EQ(counts, (std::vector<int>{30, 0, 6, 12}));
    // Gun 0's first event: the click down after 10 ms; its vertical move up 7 after 90 ms.
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin() + 28, block.bytes.begin() + 32),
              (std::vector<std::uint8_t>{10, 0, 0x81, 1}));
    // Event 3 of gun 0 sits 12 bytes after event 0; every event is delay low, delay high, type
    // with 0x80 added for "down", then distance.
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin() + 40, block.bytes.begin() + 44),
              (std::vector<std::uint8_t>{90, 0, 0x85, 7}));
}

TEST(ShootPatternTest, TheBlockHoldsWhatAFileGivesWithinOneByteAndSixteenBits)
{
    Json::Value events(Json::arrayValue);
    // Loose events need not form whole bullets in a block.
    Json::Value wide = BulletEvents({})[2];
    wide["Button"] = 300;
    wide["Delay"] = "70000";
    events.append(wide);
    Json::Value negative = BulletEvents({})[3];
    negative["Button"] = -5;
    negative["Delay"] = -20;
    events.append(negative);
    const ShootBlock block = BuildShootBlock({events, {}, {}, {}});
    // A 40-byte header for four guns plus two events of four bytes.
    ASSERT_EQ(block.bytes.size(), 48u);
    // Distance 300 is held to 0xFF and delay 70000 to 0xFFFF; -5 and -20 fall to 0. Default
    // bullets use "up", so their type bytes 4 and 5 have no 0x80.
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin() + 28, block.bytes.begin() + 36),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0x04, 0xFF, 0, 0, 0x05, 0}));
}

TEST(ShootPatternTest, ASetAbove65535BytesIsRefusedWithTheBulletsTooMany)
{
    // 40 + 4 x 16,374 = 65,536 bytes: one byte too many, so one bullet.
    const ShootBlock over = BuildShootBlock({Events(16374), {}, {}, {}});
    // An oversized set yields no bytes at all.
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_EQ(over.bulletsTooMany, 1);
    const ShootBlock farOver = BuildShootBlock({Events(12000), Events(12000), {}, {}});
    // bulletsTooMany is the excess over 65535 bytes divided by 24 bytes per bullet, rounded up: 40
    // + 96000 - 65535 = 30505, and (30505 + 23) / 24 = 1272.
    EXPECT_EQ(farOver.bulletsTooMany, (40 + 4 * 24000 - 65535 + 23) / 24);
    // 16368 events are 2728 bullets and make 40 + 65472 = 65512 bytes, which fits.
    const ShootBlock fits = BuildShootBlock({Events(16368), {}, {}, {}});
    EXPECT_EQ(fits.bytes.size(), 40u + 4u * 16368u);
    // The length word at byte 2 holds the whole block's size.
    EXPECT_EQ(Word(fits.bytes, 2), 40 + 4 * 16368);
}

TEST(ShootPatternTest, APatternDocumentHoldsWholeBulletsOfTheRightEvents)
{
    Json::Value good(Json::objectValue);
    good["Events"] = Events(12);
    EXPECT_TRUE(IsPatternDocument(good));
    Json::Value empty(Json::objectValue);
    empty["Events"] = Json::Value(Json::arrayValue);
    // An empty event array counts as a pattern of no bullets.
    EXPECT_TRUE(IsPatternDocument(empty));

    // Each change breaks one rule of a valid two-bullet document: whole bullets only, the move
    // types and their order, a press of button 1 first, only the actions down and up, a numeric
    // delay, a numeric distance, object events and an Events member.
    const std::vector<std::pair<const char*, std::function<void(Json::Value&)>>> spoilt = {
        {"a part of a bullet", [](Json::Value& d) { d["Events"].append(BulletEvents({})[0]); }},
        {"a horizontal move typed as vertical", [](Json::Value& d) { d["Events"][2]["Type"] = 5; }},
        {"a click of the right button", [](Json::Value& d) { d["Events"][6]["Button"] = 2; }},
        {"a release where the press belongs", [](Json::Value& d) { d["Events"][0]["Action"] = "up"; }},
        {"an action of no kind", [](Json::Value& d) { d["Events"][3]["Action"] = "sideways"; }},
        {"no delay", [](Json::Value& d) { d["Events"][3].removeMember("Delay"); }},
        {"a delay that is no number", [](Json::Value& d) { d["Events"][3]["Delay"] = "9x"; }},
        {"a distance that is text", [](Json::Value& d) { d["Events"][2]["Button"] = "3"; }},
        {"an event that is no object", [](Json::Value& d) { d["Events"][4] = 7; }},
        {"no events", [](Json::Value& d) { d.removeMember("Events"); }},
    };
    for (const auto& [what, spoil] : spoilt) {
        SCOPED_TRACE(what);
        Json::Value document = good;
        spoil(document);
        EXPECT_FALSE(IsPatternDocument(document));
    }
    // A top-level array is no pattern document.
    EXPECT_FALSE(IsPatternDocument(Json::Value(Json::arrayValue)));
}

TEST(ShootPatternTest, TheDrawingFollowsTheBulletsSummedFromTheFirstShot)
{
    Json::Value document(Json::objectValue);
    StoreBullet(document, 0, {true, 3, true, 7, 90});
    StoreBullet(document, 1, {false, 5, false, 2, 90});
    StoreBullet(document, 2, {false, 0, false, 4, 90});
    // Set flags move left and up as negative numbers, and each offset is the running sum: (-3,
    // -7), then +5 and +2 give (2, -5), then 0 and +4 give (2, -1).
    EXPECT_EQ(CumulativeOffsets(document["Events"]),
              (std::vector<Offset>{{-3, -7}, {2, -5}, {2, -1}}));
}

TEST(ShootPatternTest, TheFactoryPatternsAreFourDistinctPatternsThatFitTheMouse)
{
    std::array<Json::Value, kGunCount> events;
    std::set<std::string> texts;
    for (int gun = 0; gun < kGunCount; ++gun) {
        const std::optional<Json::Value> document =
            ReadPatternFile(QStringLiteral(Q31_SOURCE_DATA_DIR "/DefaultData/") + ShootFileName(gun));
        ASSERT_TRUE(document) << gun;
        EXPECT_GE(BulletCount((*document)["Events"]), 10);
        events[std::size_t(gun)] = (*document)["Events"];
        texts.insert(events[std::size_t(gun)].toStyledString());
    }
    EXPECT_EQ(texts.size(), std::size_t(kGunCount));
    // The simulated mouse, like ours, holds 4,096 bytes of shooting data.
    EXPECT_LE(BuildShootBlock(events).bytes.size(), 4096u);
}

}  // namespace
}  // namespace q31::test
