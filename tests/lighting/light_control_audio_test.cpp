// The lighting editor's music colours, built from the shipped skin: what they
// show, what they read back, and the change each control makes.
#include "controls/control_registration.h"
#include "lighting/light_control_ui.h"
#include "profiles/profile_records.h"
#include "tests/controls/controls_test_support.h"
#include "ui/button_ui.h"
#include "ui/color_palette_ui.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/notify.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

// Builds the lighting editor from the shipped LightControl.xml under a managed window and sets
// device kind 1 before each test.
class LightControlAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lighting::RegisterLightControl(CControlFactory::GetInstance());
        editor = qobject_cast<CLightControlUI*>(CDialogBuilder::Create(
            QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/XML/CustomControlXML/LightControl.xml"), nullptr, window.root));
        ASSERT_NE(editor, nullptr);
        editor->SetDeviceKind(1);
    }

    template <class Control>
    Control* Find(const char* name) const
    {
        return editor->findChild<Control*>(QString::fromLatin1(name));
    }
    void Show(const AudioLightSettings& audio)
    {
        // Packs the nine settings into the three words that SetLightInfo takes.
        const AudioLightWords words = PackAudioLightWords(audio);
        editor->SetLightInfo(words[0], words[1], words[2]);
    }
    // The settings the notification of this control leaves; nullopt when none.
    std::optional<AudioLightSettings> After(const char* type, const char* name)
    {
        // Builds a notification of the given type from the named control; AudioLightAfter gives
        // packed words or nothing, and the words are unpacked so they can be compared as nine
        // values.
        TNotifyUI msg{QString::fromLatin1(type), Find<QWidget>(name), 0, 0};
        const auto words = editor->AudioLightAfter(msg);
        if (!words)
            return std::nullopt;
        return UnpackAudioLightWords(*words);
    }
    void Type(const char* edit, const QString& text) { Find<QLineEdit>(edit)->setText(text); }

    ManagedWindow window;
    CLightControlUI* editor = nullptr;
};

TEST_F(LightControlAudioTest, ShowsTheEditedColourAndDisablesColoursForTheRings)
{
    // Mode 2, background 1/2/3, foreground 40/50/60, cycling, foreground edited.
    Show({2, 1, 2, 3, 40, 50, 60, 1, 1});
    EXPECT_EQ(Find<QComboBox>("light_combo_audiomodeSelect")->currentIndex(), 2);
    EXPECT_EQ(Find<QLineEdit>("deng_audioedit_R")->text(), QStringLiteral("40"));
    EXPECT_EQ(Find<QLineEdit>("deng_audioedit_B")->text(), QStringLiteral("60"));
    // 40/50/60 is hex 28/32/3C with full alpha, so the colour button shows the edited foreground.
    EXPECT_EQ(Find<CButtonUI>("deng_audiocolordp_btn")->GetBkColor(), 0xFF28323Cu);
    EXPECT_EQ(editor->GetAudioPaletteColour(), 0xFF28323Cu);
    EXPECT_TRUE(Find<COptionUI>("audio_FgColor_check")->IsSelected());
    EXPECT_FALSE(Find<COptionUI>("audio_BkColor_check")->IsSelected());
    EXPECT_TRUE(Find<COptionUI>("deng_7audiocolor_check")->IsSelected());
    EXPECT_TRUE(Find<QWidget>("light_audiocolor_layout")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("audiocolorpallet_layout")->isEnabled());

    // With mode 3, cycling off and the background edited, the edits show the background 1/2/3, and
    // both colour groups are disabled.
    Show({3, 1, 2, 3, 40, 50, 60, 0, 0});
    EXPECT_EQ(Find<QLineEdit>("deng_audioedit_G")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Find<COptionUI>("audio_BkColor_check")->IsSelected());
    EXPECT_FALSE(Find<COptionUI>("audio_FgColor_check")->IsSelected());
    EXPECT_FALSE(Find<QWidget>("light_audiocolor_layout")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("audiocolorpallet_layout")->isEnabled());
    // Showing reports nothing.
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

TEST_F(LightControlAudioTest, TypedValuesAreStoredAsColoursAndTheEditKeepsTheText)
{
    Show({0, 1, 2, 3, 40, 50, 60, 1, 1});
    Type("deng_audioedit_R", QStringLiteral("300"));
    auto audio = After("killfocus", "deng_audioedit_R");
    ASSERT_TRUE(audio);
    // 300 clamps to 255 in the stored foreground red while the edit keeps the typed text, and the
    // eighth value drops from 1 to 0.
    EXPECT_EQ(*audio, (AudioLightSettings{0, 1, 2, 3, 255, 50, 60, 0, 1})) << "typing a colour ends cycling";
    EXPECT_EQ(Find<QLineEdit>("deng_audioedit_R")->text(), QStringLiteral("300"));
    Type("deng_audioedit_G", QStringLiteral("-7"));
    // Index 5 is the foreground green: -7 clamps to 0, and an empty blue below also gives 0.
    EXPECT_EQ((*After("killfocus", "deng_audioedit_G"))[5], 0);
    Type("deng_audioedit_B", QString());
    EXPECT_EQ((*After("killfocus", "deng_audioedit_B"))[6], 0);

    // While the background is edited, the edits change the background only.
    Show({0, 1, 2, 3, 40, 50, 60, 1, 0});
    Type("deng_audioedit_G", QStringLiteral("99"));
    EXPECT_EQ(*After("killfocus", "deng_audioedit_G"), (AudioLightSettings{0, 1, 99, 3, 40, 50, 60, 1, 0}));
}

TEST_F(LightControlAudioTest, SwatchesThePaletteAndNoBackgroundChangeTheRightColour)
{
    Show({0, 1, 2, 3, 40, 50, 60, 1, 1});
    // Swatch 4 is the accent colour.
    EXPECT_EQ(*After("click", "audiocolor_option_4"), (AudioLightSettings{0, 1, 2, 3, 0x00, 0xFF, 0xB4, 0, 1}));
    // Swatch 0 is opaque red; an index with no swatch gives 0.
    EXPECT_EQ(editor->GetLightAudioColor(0), 0xFFFF0000u);
    EXPECT_EQ(editor->GetLightAudioColor(99), 0u);
    Find<CColorPaletteUI>("deng_audioColor_Pallet")->SetSelectColor(0xFF102030);
    // The palette's selection splits into 0x10/0x20/0x30; unlike a swatch, it leaves the eighth
    // value at 1.
    EXPECT_EQ(*After("colorchanged", "deng_audioColor_Pallet"), (AudioLightSettings{0, 1, 2, 3, 0x10, 0x20, 0x30, 1, 1}));
    // Close_bkColor_btn zeroes only the background and leaves the foreground as it was.
    EXPECT_EQ(*After("click", "Close_bkColor_btn"), (AudioLightSettings{0, 0, 0, 0, 40, 50, 60, 1, 1}));
    Show({0, 1, 2, 3, 40, 50, 60, 1, 0});
    // With the background edited, swatch 0 sets the background to pure red instead.
    EXPECT_EQ(*After("click", "audiocolor_option_0"), (AudioLightSettings{0, 0xFF, 0, 0, 40, 50, 60, 1, 0}));
    // color_option_0 is outside the music colours, so AudioLightAfter gives nothing for it.
    EXPECT_FALSE(After("click", "color_option_0")) << "the single colour's swatches are not the music's";
}

TEST_F(LightControlAudioTest, TheChoicesAreReadBackWithOrWithoutTheColourButton)
{
    Show({0, 1, 2, 3, 40, 50, 60, 0, 0});
    Find<QComboBox>("light_combo_audiomodeSelect")->setCurrentIndex(5);
    // The combo's choice, with the colour button's colour as the edited (background) colour.
    Find<CButtonUI>("deng_audiocolordp_btn")->SetBkColor(0xFF0A0B0C);
    // The combo's index 5 becomes the mode, and the background is read from the button's
    // 0x0A/0x0B/0x0C, which is 10/11/12.
    EXPECT_EQ(*After("itemselect", "light_combo_audiomodeSelect"), (AudioLightSettings{5, 10, 11, 12, 40, 50, 60, 0, 0}));
    // Choosing the foreground: the colours stay as they are.
    Find<COptionUI>("audio_FgColor_check")->Selected(true);
    // Switching to the foreground keeps the shown background 1/2/3 rather than the button's
    // colour, and sets the last value to 1.
    EXPECT_EQ(*After("selectchanged", "audio_FgColor_check"), (AudioLightSettings{5, 1, 2, 3, 40, 50, 60, 0, 1}));
    // deng_same_mode yields no music settings.
    EXPECT_FALSE(After("click", "deng_same_mode"));
}

}  // namespace
}  // namespace q31::test
