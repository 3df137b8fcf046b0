// The equaliser's curve as the sound server gets it, the choice of the
// headset's sink, and the chip that forwards its equaliser writes.
#include "sdk/equalising_chip.h"
#include "sdk/equaliser_curve.h"
#include "sdk/headset_sink.h"
#include "sdk/simulated_chip.h"
#include "tests/common/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace q31::sdk {
namespace {

using ::testing::HasSubstr;
using ::testing::Pair;

// Looks for a control by a linear search and returns the value of the first pair whose name
// matches. A missing name records a non-fatal failure and returns 0, so the test goes on and
// reports every wrong value.
float Control(const EqualiserControls& controls, const std::string& name)
{
    for (const auto& [control, value] : controls) {
        if (control == name)
            return value;
    }
    ADD_FAILURE() << "no control " << name;
    return 0;
}

TEST(EqualiserCurve, BoostsMakeRoomBeforehandAndAnEqualiserOffIsFlat)
{
    EqualiserSetting setting{true, {3, 0, 0, 0, 0, 12, -6, 0, 0, 0}};
    EqualiserControls controls = ControlsOf(setting);
    // The ten band gains plus the pre-gain make 11 controls. The size is asserted so that the
    // lookups below run only on a complete curve.
    ASSERT_EQ(controls.size(), 11u);
    EXPECT_EQ(Control(controls, "b1:Gain"), 3.0f);
    EXPECT_EQ(Control(controls, "b6:Gain"), 12.0f);
    EXPECT_EQ(Control(controls, "b7:Gain"), -6.0f);
    // The pre-gain is minus the largest boost: the boosts are 3 and 12, so it is -12. The -6 cut
    // plays no part in it.
    EXPECT_EQ(Control(controls, "pre:Gain"), -12.0f);

    // Cuts alone need no room; the server applies any gain, so it is kept in the sliders' range.
    setting.gains = {-5, -30, 0, 0, 0, 0, 0, 0, 0, 45};
    // Gains are clamped to plus or minus 20 before use: -30 becomes -20 and 45 becomes 20. The
    // largest boost left is then 20, so the pre-gain is -20, and the -5 cut changes nothing.
    controls = ControlsOf(setting);
    EXPECT_EQ(Control(controls, "b2:Gain"), -20.0f);
    EXPECT_EQ(Control(controls, "b10:Gain"), 20.0f);
    EXPECT_EQ(Control(controls, "pre:Gain"), -20.0f);

    // Turning the equaliser off keeps the gains in the setting, but every control, the pre-gain
    // included, then reads 0.
    setting.enabled = false;
    for (const auto& [name, value] : ControlsOf(setting))
        EXPECT_EQ(value, 0.0f) << name;
}

TEST(EqualiserCurve, TheFilterChainStartsAtTheCurveInFrontOfTheSinkNamed)
{
    const EqualiserControls controls = ControlsOf({true, {0, 0, 0, 0, 0, 12, 0, 0, 0, 0}});
    const std::string arguments = FilterChainArguments("odd \"sink\" \\ name", controls);
    EXPECT_THAT(arguments, HasSubstr("target.object = \"odd \\\"sink\\\" \\\\ name\""));
    EXPECT_THAT(arguments, HasSubstr("node.name = \"q31_headset_equaliser\""));
    EXPECT_THAT(arguments, HasSubstr("name = b6 label = bq_peaking control = { Freq = 1000.0 Q = 1 Gain = 12 }"));
    EXPECT_THAT(arguments, HasSubstr("name = b1 label = bq_lowshelf control = { Freq = 31.0"));
    EXPECT_THAT(arguments, HasSubstr("name = b10 label = bq_highshelf control = { Freq = 16000.0"));
    // The pre-gain is a high shelf at 0 Hz, so its shelf covers the whole range and acts as a
    // plain gain in front of the bands.
    EXPECT_THAT(arguments, HasSubstr("name = pre label = bq_highshelf control = { Freq = 0.0 Q = 1.0 Gain = -12 }"));
    // One chain, in order, from the pre-gain to the last band.
    EXPECT_THAT(arguments, HasSubstr("{ output = \"pre:Out\" input = \"b1:In\" }"));
    EXPECT_THAT(arguments, HasSubstr("{ output = \"b9:Out\" input = \"b10:In\" }"));
    // No link takes b10's output, so the last band's output is left as the end of the chain.
    EXPECT_EQ(arguments.find("b10:Out"), std::string::npos);
}

TEST(HeadsetSink, ANamedSinkWinsElseTheSinkOfTheHeadsetsCard)
{
    const std::vector<SoundNode> nodes = {
        {"alsa_input.usb-headset", "Audio/Source", 2},
        {"alsa_output.pci", "Audio/Sink", 0},
        {"alsa_output.usb-headset", "Audio/Sink", 2},
        {"fakehs", "Audio/Sink", std::nullopt},
    };
    // With no name, the node is picked by card and media class. Card 2 has both a source and a
    // sink, and only the sink is taken.
    EXPECT_EQ(ChooseHeadsetSink(nodes, "", 2), "alsa_output.usb-headset");
    // A named sink is taken even though it has no card.
    EXPECT_EQ(ChooseHeadsetSink(nodes, "fakehs", 2), "fakehs");
    EXPECT_EQ(ChooseHeadsetSink(nodes, "", std::nullopt), std::nullopt);
    // No node is on card 5, so nothing is chosen.
    EXPECT_EQ(ChooseHeadsetSink(nodes, "", 5), std::nullopt);
    // A name that is not a sink is not taken, and the card is not tried instead.
    EXPECT_EQ(ChooseHeadsetSink(nodes, "alsa_input.usb-headset", 2), std::nullopt);
}

TEST(HeadsetSink, TheCardOfANodeIsInItsObjectPath)
{
    // The card is the decimal field right after "alsa:pcm:". It may end the string, as with 12,
    // but an empty field, trailing non-digits or another prefix give no card.
    EXPECT_EQ(CardOfObjectPath("alsa:pcm:2:front:2:playback"), 2);
    EXPECT_EQ(CardOfObjectPath("alsa:pcm:12"), 12);
    EXPECT_EQ(CardOfObjectPath("alsa:pcm::front"), std::nullopt);
    EXPECT_EQ(CardOfObjectPath("alsa:pcm:2x:front"), std::nullopt);
    EXPECT_EQ(CardOfObjectPath("bluez:pcm:2"), std::nullopt);
    EXPECT_EQ(CardOfObjectPath(""), std::nullopt);
}

TEST(HeadsetSink, TheSettingIsReadFromItsOwnSectionOnly)
{
    // The Sink key under [General] is ignored, and the spaces around the key and the value are
    // trimmed.
    EXPECT_EQ(HeadsetSinkSetting("[General]\nSink=wrong\n[Headset]\nOther=1\nSink = alsa_output.usb \n"),
              "alsa_output.usb");
    // CRLF line ends are accepted, and the surrounding quotes are removed while the comma inside
    // them is kept.
    EXPECT_EQ(HeadsetSinkSetting("[Headset]\r\nSink=\"name, with comma\"\r\n"), "name, with comma");
    EXPECT_EQ(HeadsetSinkSetting("[General]\nSink=wrong\n"), "");
    EXPECT_EQ(HeadsetSinkSetting(""), "");
}

// Records every hosted and applied curve for later checks. Apply reports success exactly when a
// sink is set, and the sink starts as "fakehs" until a test resets it.
class FakeEqualiser final : public SoundEqualiser {
public:
    void Host(const EqualiserControls& controls) override { hosted.push_back(controls); }
    bool Apply(const EqualiserControls& controls) override
    {
        applied.push_back(controls);
        return sink.has_value();
    }
    std::optional<std::string> LiveSink() override { return sink; }

    std::vector<EqualiserControls> hosted;
    std::vector<EqualiserControls> applied;
    std::optional<std::string> sink = "fakehs";
};

class EqualisingChipTest : public ::testing::Test {
protected:
    EqualisingChipTest()
    {
        // The raw pointer is kept before ownership moves into the chip, so the tests can inspect
        // the fake's calls for as long as the chip lives. folder is declared before chip, so its
        // path exists when the simulated chip's file is named.
        auto fake = std::make_unique<FakeEqualiser>();
        equaliser = fake.get();
        chip = std::make_unique<EqualisingChip>(std::make_unique<SimulatedChip>(folder.Path() + "/chip.json"),
                                                std::move(fake));
    }

    bool Write(const char* name, std::int32_t value) { return chip->Write({kRender, name, value, std::nullopt}); }

    static constexpr OsConfDevice kRender = {1, 1, 0, 1};
    test::TempFolder folder;
    FakeEqualiser* equaliser = nullptr;
    std::unique_ptr<EqualisingChip> chip;
};

TEST_F(EqualisingChipTest, EveryEqualiserWriteSendsTheWholeCurveTheChipHolds)
{
    // Slider 6 is set to 12 while the equaliser is still off, so the first applied curve has b6 at
    // 0.
    ASSERT_TRUE(Write("EQ_Slider6", 12));
    ASSERT_EQ(equaliser->applied.size(), 1u);
    // Still off: the curve is kept but flat.
    EXPECT_EQ(Control(equaliser->applied.back(), "b6:Gain"), 0.0f);
    ASSERT_TRUE(Write("Enable_EQ_GFX", 1));
    EXPECT_EQ(Control(equaliser->applied.back(), "b6:Gain"), 12.0f);
    EXPECT_EQ(Control(equaliser->applied.back(), "pre:Gain"), -12.0f);
    ASSERT_TRUE(Write("EQ_Slider2", -4));
    EXPECT_EQ(Control(equaliser->applied.back(), "b6:Gain"), 12.0f);
    EXPECT_EQ(Control(equaliser->applied.back(), "b2:Gain"), -4.0f);

    // Others' writes do not touch the equaliser, nor does a write the chip refused.
    ASSERT_TRUE(Write("RFX_ROOMSIZE", 3));
    // Device {9, 9, 0, 1} is refused by the chip. Together with the RFX write, the applied count
    // stays at the three equaliser writes.
    EXPECT_FALSE(chip->Write({{9, 9, 0, 1}, "EQ_Slider1", 5, std::nullopt}));
    EXPECT_EQ(equaliser->applied.size(), 3u);

    chip->HostEqualiser();
    ASSERT_EQ(equaliser->hosted.size(), 1u);
    // Hosting sends the same curve that was last applied.
    EXPECT_EQ(equaliser->hosted[0], equaliser->applied.back());
}

TEST_F(EqualisingChipTest, TheEqualisersSinkReadsOnlyWhileOneIsLive)
{
    const PropertyCall read{kRender, kEqualiserSinkProperty, {}, std::nullopt};
    EXPECT_EQ(chip->Read(read), "fakehs");
    equaliser->sink.reset();
    // Once the fake has no live sink, the sink property reads as empty.
    EXPECT_EQ(chip->Read(read), std::nullopt);
    // The chip is still written: the curve waits for the equaliser.
    EXPECT_TRUE(Write("EQ_Slider1", 5));
    // With a null equaliser, the sink never reads, but equaliser writes still reach the chip.
    EqualisingChip without(std::make_unique<SimulatedChip>(folder.Path() + "/other.json"), nullptr);
    EXPECT_EQ(without.Read(read), std::nullopt);
    EXPECT_TRUE(without.Write({kRender, "EQ_Slider1", 5, std::nullopt}));
}

}  // namespace
}  // namespace q31::sdk
