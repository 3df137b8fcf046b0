// The keyboard's light modes: how often the light thread steps them, the
// level colour, and the frame the keyboard is streamed in its host-driven modes.
#include "devices/effect_steps.h"
#include "devices/keyboard/keyboard_light_modes.h"

#include <gtest/gtest.h>

namespace q31::devices {
namespace {

// Speeds 0, 2 and 4 give thresholds 5, 3 and 1, and speeds past either end clamp to the nearest
// level. This holds for every mode that is neither edge waves nor audio, including the plain
// numbers 0 and 200.
TEST(KeyboardLightModesTest, StepThresholdsFollowTheSpeedExceptForEdgeWavesAndAudio)
{
    for (int mode : {int(kKeyboardModeSpectrum), int(kKeyboardModeLevelColour), 0, 200}) {
        EXPECT_EQ(KeyboardStepThreshold(mode, 0), 5);
        EXPECT_EQ(KeyboardStepThreshold(mode, 2), 3);
        EXPECT_EQ(KeyboardStepThreshold(mode, 4), 1);
        // A speed from a file or the keyboard beyond the levels takes the nearest level.
        EXPECT_EQ(KeyboardStepThreshold(mode, 9), 1);
        EXPECT_EQ(KeyboardStepThreshold(mode, -1), 5);
    }
    // Edge waves and audio ignore the speed: their thresholds stay 5 and 2 at all five speed
    // levels.
    for (int speed = 0; speed <= 4; ++speed) {
        EXPECT_EQ(KeyboardStepThreshold(kKeyboardModeEdgeWaves, speed), 5);
        EXPECT_EQ(KeyboardStepThreshold(kKeyboardModeAudio, speed), 2);
    }
    // Only the host-driven modes are streamed: audio and level colour are, spectrum is not.
    EXPECT_TRUE(IsStreamedKeyboardMode(kKeyboardModeAudio));
    EXPECT_TRUE(IsStreamedKeyboardMode(kKeyboardModeLevelColour));
    EXPECT_FALSE(IsStreamedKeyboardMode(kKeyboardModeSpectrum));
    EXPECT_FALSE(IsStreamedKeyboardMode(31));
}

TEST(KeyboardLightModesTest, LevelColourShowsTheLowBytesOfTheFirstThreeLevelsAtTheSetBrightness)
{
    // With 170 records and brightness 2, one step writes the same record into every entry, and the
    // expected return equals the record count.
    CLightRecords records;
    records.Resize(170);
    LightSettings settings{};
    settings[kSettingBrightness] = 2;
    // Each level is cut to its low byte: 0x10 stays 0x10, 0x1FF gives 0xFF and -1 gives 0xFF.
    // These become red, green and blue.
    EXPECT_EQ(StepLevelColour(settings, {0x10, 0x1FF, -1}, records), 170);
    EXPECT_EQ(records.Load(0), PackLightRecord({0x10, 0xFF, 0xFF, 135}));
    // The last record matching the first shows the whole range was filled, not just its start.
    EXPECT_EQ(records.Load(169), records.Load(0));
}

// SetUp marks every key as having no light, so only keys a test maps reach the frame. It also
// sizes the records to the 170 lights.
class KeyboardLiveFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout.lightOfKey.fill(kNoKeyEntry);
        records.Resize(170);
    }
    // Reads the red, green and blue bytes of one light; the frame stores three bytes per light, in
    // light order.
    std::array<int, 3> At(const LiveFrame& frame, int light) const
    {
        return {frame[3 * light], frame[3 * light + 1], frame[3 * light + 2]};
    }

    KeyboardLayout layout;
    CLightRecords records;
};

TEST_F(KeyboardLiveFrameTest, EachKeyLightsItsLightIndexScaledByItsBrightness)
{
    layout.lightOfKey[0] = 7;
    layout.lightOfKey[1] = 169;
    layout.lightOfKey[2] = 170;  // no such light
    // The expected values fit channel times brightness over 256, rounded down: 200×128/256 = 100,
    // 100×128/256 = 50, 50×128/256 = 25, and 255×255/256 gives 254.
    records.Store(0, PackLightRecord({200, 100, 50, 128}));
    records.Store(1, PackLightRecord({255, 255, 255, 255}));
    records.Store(2, PackLightRecord({255, 255, 255, 255}));
    records.Store(3, PackLightRecord({255, 255, 255, 255}));  // a key without a light
    const LiveFrame frame = KeyboardLiveFrame(layout, records);
    EXPECT_EQ(At(frame, 7), (std::array<int, 3>{100, 50, 25}));
    EXPECT_EQ(At(frame, 169), (std::array<int, 3>{254, 254, 254}));
    // Only lights 7 and 169 may be lit, three bytes each, so six non-zero bytes prove keys 2 and 3
    // wrote nothing.
    int lit = 0;
    for (std::uint8_t byte : frame)
        lit += byte != 0;
    EXPECT_EQ(lit, 6);
}

TEST_F(KeyboardLiveFrameTest, ALightOfSeveralKeysTakesTheFirstAndThreeLightsShowKeysBesideThem)
{
    // Keys 10 and 11 share light 20; the frame keeps key 10's red and ignores key 11's green.
    layout.lightOfKey[10] = 20;
    layout.lightOfKey[11] = 20;
    records.Store(10, PackLightRecord({255, 0, 0, 255}));
    records.Store(11, PackLightRecord({0, 255, 0, 255}));
    // Lights 35, 72 and 57 show keys 45 (E), 91 (M) and 72 (L), whatever key owns them.
    layout.lightOfKey[12] = 35;
    records.Store(12, PackLightRecord({0, 0, 255, 255}));
    records.Store(45, PackLightRecord({10, 0, 0, 255}));
    records.Store(91, PackLightRecord({0, 10, 0, 255}));
    records.Store(72, PackLightRecord({0, 0, 10, 255}));
    const LiveFrame frame = KeyboardLiveFrame(layout, records);
    EXPECT_EQ(At(frame, 20), (std::array<int, 3>{254, 0, 0}));
    // Light 35 shows key 45's record rather than key 12's blue, and 10×255/256 rounds down to 9.
    EXPECT_EQ(At(frame, 35), (std::array<int, 3>{9, 0, 0}));
    EXPECT_EQ(At(frame, 72), (std::array<int, 3>{0, 9, 0}));
    EXPECT_EQ(At(frame, 57), (std::array<int, 3>{0, 0, 9}));
}

TEST_F(KeyboardLiveFrameTest, FewerRecordsThanKeysLeaveTheRestDark)
{
    // Only 40 records exist. Every key points at light 0, so light 0 takes key 0's white, while
    // key 100 has no record and leaves light 100 dark.
    records.Resize(40);
    layout.lightOfKey.fill(0);
    layout.lightOfKey[100] = 100;
    records.Fill(PackLightRecord({255, 255, 255, 255}));
    const LiveFrame frame = KeyboardLiveFrame(layout, records);
    EXPECT_EQ(At(frame, 0), (std::array<int, 3>{254, 254, 254}));
    EXPECT_EQ(At(frame, 100), (std::array<int, 3>{0, 0, 0}));
    // Light 35 stays dark because the key it shows, 45, lies past the 40 records.
    EXPECT_EQ(At(frame, 35), (std::array<int, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace q31::devices
