// The headset's sound and voice changer editors built from their shipped
// skins: what each operation shows, that showing reports nothing, and the
// defaults of an editor without children.
#include "audio/magic_control_ui.h"
#include "audio/voice6533_control_ui.h"
#include "tests/controls/controls_test_support.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

// Skins and language files are read from the source tree as shipped.
const QString kSkinFolder = QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/");

// Registers both custom controls before building a skin; qobject_cast gives null when the built
// root is not an Editor, which each SetUp asserts against.
template <class Editor>
Editor* Build(const char* skin, QWidget* parent)
{
    audio::RegisterVoice6533Control(CControlFactory::GetInstance());
    audio::RegisterMagicControl(CControlFactory::GetInstance());
    return qobject_cast<Editor*>(
        CDialogBuilder::Create(kSkinFolder + QStringLiteral("XML/CustomControlXML/") + QLatin1String(skin), nullptr,
                               parent));
}

// Each test gets a fresh sound editor built from its skin into a managed window, whose notifier
// records any control notifications.
class SoundControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = Build<CVoice6533ControlUI>("Voice6533Control.xml", window.root);
        ASSERT_NE(editor, nullptr);
    }

    template <class Control>
    Control* Find(const QString& name) const
    {
        return editor->findChild<Control*>(name);
    }
    // The option for EQ choice n, named by its number, 1 to 13.
    COptionUI* EqOption(int n) const { return Find<COptionUI>(QStringLiteral("6533_eq_option_%1").arg(n)); }
    // Collects the numbers of all selected EQ options, so a test sees both which one is shown and
    // that no second one is.
    std::vector<int> SelectedEqOptions() const
    {
        std::vector<int> selected;
        for (int n = 1; n <= 13; ++n) {
            if (EqOption(n)->IsSelected())
                selected.push_back(n);
        }
        return selected;
    }

    ManagedWindow window;
    CVoice6533ControlUI* editor = nullptr;
};

// SetEqOption selects only the given choice; outside 1..13 it clears all options and GetEqOption
// reads 0. None of this sends a notification.
TEST_F(SoundControlTest, EqChoiceShowsOneOptionOrNone)
{
    editor->SetEqOption(4);
    EXPECT_EQ(SelectedEqOptions(), std::vector<int>{4});
    EXPECT_EQ(editor->GetEqOption(), 4);
    editor->SetEqOption(13);
    EXPECT_EQ(SelectedEqOptions(), std::vector<int>{13});
    for (int outside : {0, 14, -1}) {
        editor->SetEqOption(outside);
        EXPECT_TRUE(SelectedEqOptions().empty()) << outside;
        EXPECT_EQ(editor->GetEqOption(), 0) << outside;
    }
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

TEST_F(SoundControlTest, AClickedChoiceExcludesTheOthersAndIsReported)
{
    editor->SetEqOption(2);
    // A user click, unlike setting in code, clears the earlier choice and reports selectchanged
    // from the clicked option.
    EqOption(7)->click();
    EXPECT_EQ(SelectedEqOptions(), std::vector<int>{7});
    ASSERT_TRUE(window.notifier.senders.contains(EqOption(7)));
    EXPECT_TRUE(window.notifier.types.contains(QStringLiteral("selectchanged")));
}

// Setting sliders, switches and levels from code shows the values without notifying.
TEST_F(SoundControlTest, SlidersAndSwitchesShowTheirValuesQuietly)
{
    for (int i = 0; i < 10; ++i)
        editor->SetBandSlider(i, i - 5);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(editor->GetBandSlider(i), i - 5) << i;
    // The preset gains span -13 to 18.
    editor->SetBandSlider(0, -13);
    editor->SetBandSlider(1, 18);
    EXPECT_EQ(editor->GetBandSlider(0), -13);
    EXPECT_EQ(editor->GetBandSlider(1), 18);
    // Slider indexes outside 0..9 read -1, and setting one does nothing.
    EXPECT_EQ(editor->GetBandSlider(10), -1);
    EXPECT_EQ(editor->GetBandSlider(-1), -1);
    editor->SetBandSlider(10, 3);

    editor->SetMicOn(true);
    editor->SetMonitorOn(false);
    editor->SetMicLevel(37);
    editor->SetMonitorLevel(100);
    EXPECT_TRUE(Find<COptionUI>(QStringLiteral("6533_MicIn_option"))->IsSelected());
    EXPECT_FALSE(Find<COptionUI>(QStringLiteral("6533_MicMoniter_option"))->IsSelected());
    EXPECT_EQ(editor->GetMicLevel(), 37);
    EXPECT_EQ(editor->GetMonitorLevel(), 100);
    // Levels are capped at 100.
    editor->SetMicLevel(150);
    EXPECT_EQ(editor->GetMicLevel(), 100);

    editor->EnableCustomTools(false);
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());
    editor->EnableCustomTools(true);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

// Each band's label shows its frequency and its gain in dB, with + before a positive gain and no
// sign for 0.
TEST_F(SoundControlTest, EachBandShowsItsFrequencyAndTheGainItsSliderHolds)
{
    auto label = [this](int i) { return Find<QLabel>(QStringLiteral("sound_eq_band_label_%1").arg(i))->text(); };
    editor->SetBandSlider(5, 12);
    editor->SetBandSlider(0, -3);
    editor->SetBandSlider(9, 0);
    EXPECT_EQ(label(5), QStringLiteral("1 kHz\n+12 dB"));
    EXPECT_EQ(label(0), QStringLiteral("31 Hz\n-3 dB"));
    EXPECT_EQ(label(9), QStringLiteral("16 kHz\n0 dB"));
    // The user's own moves show too.
    Find<QSlider>(QStringLiteral("6533_eq_hz_slider_2"))->setValue(7);
    EXPECT_EQ(label(2), QStringLiteral("125 Hz\n+7 dB"));
}

// Curve names are kept exactly as given, even one written like a %[...] text id, and adding a name
// selects nothing.
TEST_F(SoundControlTest, CurveListKeepsPlainNamesAndSelectsOnlyWhenAsked)
{
    editor->AddCurveName(QStringLiteral("Night"));
    editor->AddCurveName(QStringLiteral("%[sound_mic_text]"));
    editor->AddCurveName(QStringLiteral("Day"));
    EXPECT_EQ(editor->GetCurveCount(), 3);
    EXPECT_EQ(editor->GetCurveSelection(), -1);
    EXPECT_EQ(editor->GetCurveNameAt(1), QStringLiteral("%[sound_mic_text]"));
    // Each item's data holds its plain name too.
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("custom_eq_name_combo"))->itemData(2).toString(), QStringLiteral("Day"));

    editor->SetCurveName(QStringLiteral("typed"));
    EXPECT_EQ(editor->GetCurveName(), QStringLiteral("typed"));
    // Selecting a curve clears the typed name.
    editor->SelectCurve(2);
    EXPECT_EQ(editor->GetCurveSelection(), 2);
    EXPECT_EQ(editor->GetCurveName(), QString());
    // An index past the last of the three names, like -1, leaves nothing selected.
    editor->SelectCurve(3);
    EXPECT_EQ(editor->GetCurveSelection(), -1);
    editor->SelectCurve(0);
    editor->SelectCurve(-1);
    EXPECT_EQ(editor->GetCurveSelection(), -1);

    // Removing a name shifts the later names down one index.
    editor->RemoveCurveAt(0);
    EXPECT_EQ(editor->GetCurveCount(), 2);
    EXPECT_EQ(editor->GetCurveNameAt(0), QStringLiteral("%[sound_mic_text]"));
    editor->RemoveAllCurves();
    EXPECT_EQ(editor->GetCurveCount(), 0);
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

// The same setup for the voice changer editor.
class MagicControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = Build<CMagicControlUI>("MagicControl.xml", window.root);
        ASSERT_NE(editor, nullptr);
    }
    // The voice option for type n, 1 to 4.
    COptionUI* Voice(int n) const { return editor->findChild<COptionUI*>(QStringLiteral("magic_option_%1").arg(n)); }

    ManagedWindow window;
    CMagicControlUI* editor = nullptr;
};

// The switch enables the voice option group when on and disables it when off, without notifying.
TEST_F(MagicControlTest, SwitchEnablesTheVoices)
{
    auto* voices = editor->findChild<QWidget*>(QStringLiteral("magic_option_layout"));
    editor->SetMagicOn(true);
    EXPECT_TRUE(editor->IsMagicOn());
    EXPECT_TRUE(voices->isEnabled());
    editor->SetMagicOn(false);
    EXPECT_FALSE(editor->IsMagicOn());
    EXPECT_FALSE(voices->isEnabled());
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

// Only the chosen voice shows selected; 0 and 5 are outside 1..4, so they clear every voice and
// read 0.
TEST_F(MagicControlTest, VoiceTypeShowsOneOrNone)
{
    editor->SetMagicType(3);
    EXPECT_EQ(editor->GetMagicType(), 3);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Voice(n)->IsSelected(), n == 3) << n;
    for (int outside : {0, 5}) {
        editor->SetMagicType(outside);
        EXPECT_EQ(editor->GetMagicType(), 0);
        for (int n = 1; n <= 4; ++n)
            EXPECT_FALSE(Voice(n)->IsSelected()) << outside << " " << n;
    }
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

// Built without a skin, the editors have no children. Setters skip what is missing and getters
// read -1, empty or 0, except GetEqOption and GetMagicType, which return the last value set, and
// IsMagicOn, which stays false.
TEST(SoundControlsWithoutChildren, SkipWhatIsMissing)
{
    CVoice6533ControlUI sound;
    sound.SetEqOption(3);
    sound.SetBandSlider(0, 4);
    sound.SetMicLevel(20);
    sound.SetCurveName(QStringLiteral("x"));
    sound.AddCurveName(QStringLiteral("x"));
    sound.SelectCurve(0);
    sound.RemoveCurveAt(0);
    EXPECT_EQ(sound.GetEqOption(), 3);
    EXPECT_EQ(sound.GetBandSlider(0), -1);
    EXPECT_EQ(sound.GetMicLevel(), -1);
    EXPECT_EQ(sound.GetMonitorLevel(), -1);
    EXPECT_EQ(sound.GetCurveName(), QString());
    EXPECT_EQ(sound.GetCurveSelection(), -1);
    EXPECT_EQ(sound.GetCurveCount(), 0);
    EXPECT_EQ(sound.GetCurveNameAt(0), QString());

    CMagicControlUI magic;
    magic.SetMagicOn(true);
    magic.SetMagicType(2);
    EXPECT_FALSE(magic.IsMagicOn());
    EXPECT_EQ(magic.GetMagicType(), 2);
}

// Every %[id] text reference in the three skins must be a key of both language files, and each
// skin must hold at least one.
TEST(SoundSkins, EveryTextHasBothLanguages)
{
    QJsonObject languages[2];
    const char* files[] = {"lang/en.json", "lang/zh_CN.json"};
    for (int i = 0; i < 2; ++i) {
        QFile file(kSkinFolder + QLatin1String(files[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << files[i];
        languages[i] = QJsonDocument::fromJson(file.readAll()).object();
    }
    // Ids are made of letters, digits, underscores and dots; group 1 captures the id without the
    // %[ ] around it.
    const QRegularExpression textId(QStringLiteral("%\\[([A-Za-z0-9_.]+)\\]"));
    for (const char* skin : {"Voice6533Control.xml", "MagicControl.xml", "VirtualSet.xml"}) {
        QFile file(kSkinFolder + QStringLiteral("XML/CustomControlXML/") + QLatin1String(skin));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << skin;
        const QString text = QString::fromUtf8(file.readAll());
        int ids = 0;
        for (const QRegularExpressionMatch& match : textId.globalMatch(text)) {
            ++ids;
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(languages[i].contains(match.captured(1))) << skin << " " << files[i] << " "
                                                                       << match.captured(1).toStdString();
        }
        // A skin with no matches would pass the check above without testing anything.
        EXPECT_GT(ids, 0) << skin;
    }
}

}  // namespace
}  // namespace q31::test
