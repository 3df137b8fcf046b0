/*
 * Checks three helpers: the choice of function panels for a tab and a device number, the packing
 * of light records, and the live frame that scales each light by its brightness. Each test feeds
 * fixed inputs and checks the exact choice or bytes that come out, so a change to any of the
 * helpers' formulas shows up here first.
 */
#include "devices/function_panels.h"
#include "devices/light_records.h"
#include "devices/live_frame.h"

#include <gtest/gtest.h>

namespace q31::devices {
namespace {

TEST(FunctionPanelsTest, EachTabShowsItsPanels)
{
    using C = FunctionPanelChoice;
    // For these device numbers the second argument makes no difference: each tab other than 4
    // gives the same pair for all of them.
    for (int device : {1, 2, 3, 7, 9}) {
        EXPECT_EQ(ChooseFunctionPanels(2, device), (C{0, 1}));
        EXPECT_EQ(ChooseFunctionPanels(6, device), (C{0, 1}));
        EXPECT_EQ(ChooseFunctionPanels(3, device), (C{1, std::nullopt}));
        EXPECT_EQ(ChooseFunctionPanels(8, device), (C{1, std::nullopt}));
        EXPECT_EQ(ChooseFunctionPanels(7, device), (C{0, 2}));
        EXPECT_EQ(ChooseFunctionPanels(5, device), (C{2, std::nullopt}));
        EXPECT_EQ(ChooseFunctionPanels(1, device), (C{0, 0}));
        // Tab 0, tab 1 and an unknown tab such as 99 all fall back to the first panel of each
        // switch.
        EXPECT_EQ(ChooseFunctionPanels(0, device), (C{0, 0}));
        EXPECT_EQ(ChooseFunctionPanels(99, device), (C{0, 0}));
    }
    // The system panel exists for keyboards and mice on their cable only.
    EXPECT_EQ(ChooseFunctionPanels(4, 1), (C{3, std::nullopt}));
    EXPECT_EQ(ChooseFunctionPanels(4, 2), (C{3, std::nullopt}));
    // Device numbers other than 1 and 2 get, for tab 4, the same pair as tab 7.
    EXPECT_EQ(ChooseFunctionPanels(4, 3), (C{0, 2}));
    EXPECT_EQ(ChooseFunctionPanels(4, 9), (C{0, 2}));
}

TEST(LiveFrameTest, ScalesEachComponentByTheBrightness)
{
    LiveFrame frame{};
    // Light 2 starts at byte 6 because each light takes three bytes; with brightness 128,
    // 255*128>>8 = 127, 128*128>>8 = 64 and 10*128>>8 = 5.
    PutFrameLight(frame, 2, PackLightRecord({255, 128, 10, 128}));
    EXPECT_EQ(frame[6], 127);
    EXPECT_EQ(frame[7], 64);
    EXPECT_EQ(frame[8], 5);
    PutFrameLight(frame, 0, PackLightRecord({255, 255, 255, 255}));
    // Full brightness still loses one step: 255*255>>8 = 254, not 255.
    EXPECT_EQ(frame[0], 254);
}

TEST(LiveFrameTest, LeavesOutLight170AndWhateverDoesNotFit)
{
    LiveFrame frame{};
    PutFrameLight(frame, 169, PackLightRecord({255, 255, 255, 255}));
    PutFrameLight(frame, 170, PackLightRecord({255, 255, 255, 255}));
    PutFrameLight(frame, 171, PackLightRecord({255, 255, 255, 255}));
    PutFrameLight(frame, -1, PackLightRecord({255, 255, 255, 255}));
    for (std::size_t i = 0; i < frame.size(); ++i)
        EXPECT_EQ(frame[i], i >= 507 && i < 510 ? 254 : 0) << i;
    // Three bytes per light (15 lights give 45), with any larger count held to kLiveFrameSize.
    EXPECT_EQ(FrameLength(170), 510u);
    EXPECT_EQ(FrameLength(15), 45u);
    EXPECT_EQ(FrameLength(200), kLiveFrameSize);
}

TEST(LiveFrameTest, OverlayColourTakesRedBlueGreen)
{
    // Red 0x11 ends in the low byte, blue 0x33 in the middle and green 0x22 on top; the brightness
    // byte 0x44 is dropped.
    EXPECT_EQ(OverlayColour(PackLightRecord({0x11, 0x22, 0x33, 0x44})), 0x223311u);
}

TEST(LightRecordsTest, PacksRedLowAndBrightnessHigh)
{
    // Red goes in the lowest byte and brightness in the highest; unpacking restores the same four
    // values.
    EXPECT_EQ(PackLightRecord({1, 2, 3, 4}), 0x04030201u);
    EXPECT_EQ(UnpackLightRecord(0x04030201u), (LightColour{1, 2, 3, 4}));
    CLightRecords records;
    records.Resize(3);
    records.Store(1, 7);
    records.Resize(4);
    EXPECT_EQ(records.Size(), 4u);
    // Resizing does not keep stored records: record 1, set to 7 before the resize, reads 0
    // afterwards.
    EXPECT_EQ(records.Load(1), 0u);
}

}  // namespace
}  // namespace q31::devices
