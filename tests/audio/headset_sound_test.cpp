// The headset's sound settings against a recording audio library, a profile
// document in a temporary folder and the editors built from their skins: what
// each action writes, shows and stores, and what a rejected write leaves.
#include "audio/eq_presets.h"
#include "audio/headset_sound.h"
#include "audio/magic_control_ui.h"
#include "audio/voice6533_control_ui.h"
#include "profiles/headset_profile_data.h"
#include "profiles/json_file.h"
#include "tests/audio/recording_headset_audio.h"
#include "tests/common/temp_folder.h"
#include "tests/controls/controls_test_support.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace q31::test {
namespace {

using Calls = std::vector<std::string>;

using RecordingAudio = RecordingHeadsetAudio;

// Builds the ten SetBandGain calls the recorder logs for a gain set, numbering bands from 1 while
// the gains are indexed from 0: gains[2] = -13 becomes "SetBandGain 3 -13".
Calls BandCalls(const audio::EqBandGains& gains)
{
    Calls calls;
    for (int band = 1; band <= 10; ++band)
        calls.push_back((std::ostringstream() << "SetBandGain " << band << ' ' << gains[band - 1]).str());
    return calls;
}

// Builds a curve in the profile document's layout: an array holding one object per band, each with
// its gain under "value", in band order.
Json::Value Curve(const std::vector<int>& gains)
{
    Json::Value curve(Json::arrayValue);
    for (int gain : gains) {
        Json::Value band(Json::objectValue);
        band["value"] = gain;
        curve.append(band);
    }
    return curve;
}

// The fixture is also the sound object's host: CHeadsetSound asks it for the profile, calls it to
// save and hands it problem text ids, so tests count saves and collect problems here. SetUp only
// builds the editors and the section in memory. A test edits the section and then calls Start,
// which writes the section to disk and loads everything from it.
class HeadsetSoundTest : public ::testing::Test, public IHeadsetSoundHost {
protected:
    void SetUp() override
    {
        // Both custom controls are registered with the factory before either skin is built;
        // qobject_cast gives null if the built root is not the expected editor, which the asserts
        // below catch.
        audio::RegisterVoice6533Control(CControlFactory::GetInstance());
        audio::RegisterMagicControl(CControlFactory::GetInstance());
        const QString folder = QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/XML/CustomControlXML/");
        soundControl = qobject_cast<CVoice6533ControlUI*>(
            CDialogBuilder::Create(folder + QStringLiteral("Voice6533Control.xml"), nullptr, window.root));
        magicControl = qobject_cast<CMagicControlUI*>(
            CDialogBuilder::Create(folder + QStringLiteral("MagicControl.xml"), nullptr, window.root));
        ASSERT_NE(soundControl, nullptr);
        ASSERT_NE(magicControl, nullptr);

        // Magic on, voice 2, preset 4, no curve, microphone on at 50, monitor off at 20.
        section["SystemSetStages"] = ParseJsonText(R"({"MagicEnable":1,"MagicType":2,"EqType":4,
            "CustomEqSeletIndex":-1,"MicInSelect":1,"MicInValue":50,"MicMoniterSelect":0,"MicMoniterValue":20})");
        // Preset curves are stored under their preset number: 4 matches the starting EqType, and 1
        // is what the editors show when deleting the last custom curve falls back to preset 1.
        section["EQHzValueInfo"][1] = Curve({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        section["EQHzValueInfo"][4] = Curve({4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
    }

    CHs6533Profiledata* SoundProfile() override { return &profile; }
    void SaveSoundProfile() override
    {
        ++saves;
        // The save writes the profile to the path set by SetDocumentPath in Start, where Stored()
        // reads it back.
        EXPECT_TRUE(profile.Save());
    }
    // Problems are collected in order, one entry per report, so tests can count repeats.
    void ShowSoundProblem(const QString& textId) override { problems << textId; }

    // Writes the section as the profile on disk and loads everything from it.
    void Start(bool withAudio = true)
    {
        // Start may run several times in one test; each run rewrites the same file from the
        // current section and reloads the same profile and sound objects.
        path = QString::fromStdString(folder.Path()) + QStringLiteral("/headset.Json");
        Json::Value document(Json::objectValue);
        document["profilename"] = "mine";
        document["profileUUID"] = "h";
        // The section becomes the document's only Device entry, from which LoadDeviceSection loads
        // the profile.
        document["Device"].append(section);
        ASSERT_TRUE(WriteJsonFile(path, document));
        profile.SetDocumentPath(path);
        profile.LoadDeviceSection(path);
        // With withAudio false the sound object gets no library, the case
        // WithoutTheLibrarySwitchesAndLevelsShowTheProfile covers.
        sound.SetAudio(withAudio ? &audio : nullptr);
        // Binding comes before loading and showing, since ShowInControls puts the loaded values
        // into the bound editors.
        sound.BindControls(soundControl, magicControl);
        sound.LoadFromProfile();
        sound.ShowInControls();
    }

    // Gives each name a custom curve whose ten gains are all 10 + its index (first 10, second 11)
    // and replaces the name list; curves left past names.size() by an earlier call stay in the
    // section.
    void AddCurves(const QStringList& names)
    {
        Json::Value list(Json::arrayValue);
        for (int i = 0; i < names.size(); ++i) {
            Json::Value name(Json::objectValue);
            name["Name"] = names[i].toStdString();
            list.append(name);
            section["CustomEQHzValueInfo"][i] = Curve(std::vector<int>(10, 10 + i));
        }
        section["CustomEQNameInfo"] = list;
    }

    // The profile as the disk now holds it.
    CHs6533Profiledata Stored() const
    {
        // A fresh profile loaded from the file, so tests see what was saved rather than what the
        // fixture's profile holds in memory.
        CHs6533Profiledata stored;
        stored.SetDocumentPath(path);
        stored.LoadDeviceSection(path);
        return stored;
    }
    // Reloads the whole file on every call.
    int StoredValue(HeadsetSoundValue value) const { return Stored().ReadHeadsetSystem()[value]; }

    template <class Control>
    Control* Find(const QString& name) const
    {
        // findChild searches every descendant of the window root, so it finds children of both
        // editors.
        return window.root->findChild<Control*>(name);
    }
    COptionUI* Option(const QString& name) const { return Find<COptionUI>(name); }
    QSlider* Slider(const QString& name) const { return Find<QSlider>(name); }
    std::vector<int> Sliders() const
    {
        std::vector<int> values;
        for (int i = 0; i < 10; ++i)
            values.push_back(soundControl->GetBandSlider(i));
        return values;
    }

    ManagedWindow window;
    CVoice6533ControlUI* soundControl = nullptr;
    CMagicControlUI* magicControl = nullptr;
    TempFolder folder;
    QString path;
    // Starts as an empty object; SetUp fills it and tests edit it before calling Start.
    Json::Value section{Json::objectValue};
    CHs6533Profiledata profile;
    RecordingAudio audio;
    // Declared after profile and audio, so it is destroyed before them.
    CHeadsetSound sound{*this};
    int saves = 0;
    QStringList problems;
};

// ApplyMicLevel takes the level from the editor and writes it to the library; once the write is
// accepted, the level is kept, stored and saved once.
TEST_F(HeadsetSoundTest, MicrophoneLevelIsWrittenAndStored)
{
    Start();
    soundControl->SetMicLevel(37);
    sound.ApplyMicLevel();
    EXPECT_EQ(audio.calls, Calls{"SetMicLevel 37"});
    EXPECT_EQ(sound.Sound().values[kMicInValue], 37);
    EXPECT_EQ(StoredValue(kMicInValue), 37);
    EXPECT_EQ(saves, 1);

    soundControl->SetMonitorLevel(64);
    sound.ApplyMonitorLevel();
    EXPECT_EQ(audio.calls.back(), "SetMonitorLevel 64");
    EXPECT_EQ(StoredValue(kMicMoniterValue), 64);
}

// With both writes refused, the editors go back to the levels loaded in Start, 50 and 20, and
// nothing is kept or saved.
TEST_F(HeadsetSoundTest, RejectedLevelShowsTheStoredOneAndStoresNothing)
{
    Start();
    audio.refused = {"SetMicLevel", "SetMonitorLevel"};
    soundControl->SetMicLevel(80);
    sound.ApplyMicLevel();
    EXPECT_EQ(soundControl->GetMicLevel(), 50);
    EXPECT_EQ(sound.Sound().values[kMicInValue], 50);
    soundControl->SetMonitorLevel(90);
    sound.ApplyMonitorLevel();
    EXPECT_EQ(soundControl->GetMonitorLevel(), 20);
    EXPECT_EQ(StoredValue(kMicInValue), 50);
    EXPECT_EQ(StoredValue(kMicMoniterValue), 20);
    EXPECT_EQ(saves, 0);
    // Putting the old level back into the editor sends no control notification.
    EXPECT_TRUE(window.notifier.types.isEmpty());
    // The user is told, once per refused write.
    EXPECT_EQ(problems, QStringList({QStringLiteral("sound_write_failed_text"), QStringLiteral("sound_write_failed_text")}));
}

// SetUp stores the microphone switch on, so the first toggle mutes: the library gets muted 1 and
// the stored switch becomes 0, the inverse of the flag.
TEST_F(HeadsetSoundTest, MuteSwitchesToggleTheirFlagsAndStoreTheSwitch)
{
    Start();
    sound.ToggleMicMute();
    EXPECT_EQ(audio.calls, Calls{"SetMicMuted 1"});
    EXPECT_EQ(sound.Sound().micMuted, 1);
    EXPECT_FALSE(Option(QStringLiteral("6533_MicIn_option"))->IsSelected());
    EXPECT_EQ(StoredValue(kMicInSelect), 0);
    sound.ToggleMicMute();
    EXPECT_EQ(audio.calls.back(), "SetMicMuted 0");
    EXPECT_TRUE(Option(QStringLiteral("6533_MicIn_option"))->IsSelected());
    EXPECT_EQ(StoredValue(kMicInSelect), 1);

    // The monitor starts off, so muted.
    sound.ToggleMonitorMute();
    EXPECT_EQ(audio.calls.back(), "SetMonitorMuted 0");
    EXPECT_TRUE(Option(QStringLiteral("6533_MicMoniter_option"))->IsSelected());
    EXPECT_EQ(StoredValue(kMicMoniterSelect), 1);
    // One save per toggle.
    EXPECT_EQ(saves, 3);
}

TEST_F(HeadsetSoundTest, RejectedMuteKeepsTheSwitchAndFlagAsTheyWere)
{
    Start();
    audio.refused = {"SetMicMuted", "SetMonitorMuted"};
    sound.ToggleMicMute();
    // The refused call is still logged; only its result differs.
    EXPECT_EQ(audio.calls, Calls{"SetMicMuted 1"});
    EXPECT_EQ(sound.Sound().micMuted, 0);
    EXPECT_TRUE(Option(QStringLiteral("6533_MicIn_option"))->IsSelected());
    sound.ToggleMonitorMute();
    // The monitor starts muted because SetUp stores its switch off.
    EXPECT_EQ(sound.Sound().monitorMuted, 1);
    EXPECT_FALSE(Option(QStringLiteral("6533_MicMoniter_option"))->IsSelected());
    EXPECT_EQ(StoredValue(kMicInSelect), 1);
    EXPECT_EQ(saves, 0);
}

// Mute toggles and level applies need the library; without it the editors keep the profile's
// values and no save happens.
TEST_F(HeadsetSoundTest, WithoutTheLibrarySwitchesAndLevelsShowTheProfile)
{
    Start(false);
    sound.ToggleMicMute();
    soundControl->SetMicLevel(10);
    sound.ApplyMicLevel();
    EXPECT_TRUE(Option(QStringLiteral("6533_MicIn_option"))->IsSelected());
    EXPECT_EQ(soundControl->GetMicLevel(), 50);
    EXPECT_EQ(saves, 0);
    // The other settings are stored regardless.
    sound.SelectEqChoice(2);
    EXPECT_EQ(StoredValue(kEqType), 2);
}

// Preset 5 is flat, so after EnableEqualiser every band is written with gain 0.
TEST_F(HeadsetSoundTest, PresetsWriteTheirGainsAfterEnablingTheEqualiser)
{
    Start();
    sound.SelectEqChoice(5);
    Calls expected{"EnableEqualiser"};
    for (int band = 1; band <= 10; ++band)
        expected.push_back((std::ostringstream() << "SetBandGain " << band << " 0").str());
    EXPECT_EQ(audio.calls, expected);
    EXPECT_EQ(StoredValue(kEqType), 5);

    audio.calls.clear();
    sound.SelectEqChoice(6);
    // Entry 0 is EnableEqualiser, so entry 3 is band 3, whose preset-6 gain is -13.
    EXPECT_EQ(audio.calls[3], "SetBandGain 3 -13");
    const audio::EqBandGains six = *audio::EqPresetGains(6);
    Calls sixCalls{"EnableEqualiser"};
    const Calls bands = BandCalls(six);
    sixCalls.insert(sixCalls.end(), bands.begin(), bands.end());
    EXPECT_EQ(audio.calls, sixCalls);
    // The preset's gains then fill the sliders, BandGains, the selected option and the stored
    // preset-6 curve, with the custom tools disabled.
    const std::vector<int> gains(six.begin(), six.end());
    EXPECT_EQ(Sliders(), gains);
    EXPECT_EQ(sound.BandGains(), gains);
    EXPECT_TRUE(Option(QStringLiteral("6533_eq_option_6"))->IsSelected());
    EXPECT_EQ(soundControl->GetEqOption(), 6);
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());
    EXPECT_EQ(Stored().ReadEqValues(6), gains);
    // One save per preset choice.
    EXPECT_EQ(saves, 2);
}

// EQ choices run 1 to 13 and voice types 1 to 4, so 0, -1, 14 and 5 are all outside and leave
// editors, library and file untouched.
TEST_F(HeadsetSoundTest, ChoicesOutsideTheListDoNothing)
{
    Start();
    for (int choice : {0, 14, -1}) {
        sound.SelectEqChoice(choice);
        sound.SelectMagicType(choice == 14 ? 5 : choice);
    }
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(soundControl->GetEqOption(), 4);
    EXPECT_EQ(magicControl->GetMagicType(), 2);
}

// With preset 4 chosen and curve 0 selected, moving slider index 3 writes only band 4 and turns
// the editor to choice 13 in memory: option 13 is selected, the selection and typed name are
// cleared, and the custom tools turn on. The file keeps EqType 4, nothing is saved, and BandGains
// still reports preset 4's curve.
TEST_F(HeadsetSoundTest, MovingABandSwitchesToCustomAndWritesOnlyThatBand)
{
    AddCurves({QStringLiteral("Night")});
    section["SystemSetStages"]["CustomEqSeletIndex"] = 0;
    Start();
    soundControl->SetCurveName(QStringLiteral("draft"));
    Slider(QStringLiteral("6533_eq_hz_slider_3"))->setValue(-7);
    sound.ApplyBandSlider(3);
    EXPECT_EQ(audio.calls, Calls{"SetBandGain 4 -7"});
    EXPECT_TRUE(Option(QStringLiteral("6533_eq_option_13"))->IsSelected());
    EXPECT_FALSE(Option(QStringLiteral("6533_eq_option_4"))->IsSelected());
    EXPECT_EQ(soundControl->GetCurveSelection(), -1);
    EXPECT_EQ(soundControl->GetCurveName(), QString());
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());
    EXPECT_EQ(sound.Sound().values[kEqType], 13);
    EXPECT_EQ(StoredValue(kEqType), 4);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(sound.BandGains(), std::vector<int>(10, 4));

    // Index 10 is past the last slider, 9, so nothing more is written.
    sound.ApplyBandSlider(10);
    EXPECT_EQ(audio.calls.size(), 1u);
}

// Choosing 13 sends nothing to the library and saves once, yet the stored EqType stays 4 until a
// curve is applied.
TEST_F(HeadsetSoundTest, CustomChoicePlaysTheSelectedCurve)
{
    AddCurves({QStringLiteral("Night"), QStringLiteral("Day")});
    Start();
    sound.SelectEqChoice(13);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(StoredValue(kEqType), 4);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());

    // Index 1 is the second curve, Day, whose gains AddCurves set to 11.
    soundControl->SelectCurve(1);
    sound.ApplySelectedCurve();
    Calls expected{"EnableEqualiser"};
    const Calls bands = BandCalls(audio::EqBandGains{11, 11, 11, 11, 11, 11, 11, 11, 11, 11});
    expected.insert(expected.end(), bands.begin(), bands.end());
    EXPECT_EQ(audio.calls, expected);
    EXPECT_EQ(Sliders(), std::vector<int>(10, 11));
    EXPECT_EQ(StoredValue(kCustomEqSeletIndex), 1);
    EXPECT_EQ(StoredValue(kEqType), 13);
}

// With no name typed and no curve selected, SaveCurve gives -1 quietly; with the list at 20 names
// it gives -1, reports the full problem and saves nothing.
TEST_F(HeadsetSoundTest, SavingWithoutNameOrSelectionOrRoomDoesNothing)
{
    Start();
    EXPECT_EQ(sound.SaveCurve(), -1);
    EXPECT_TRUE(problems.isEmpty());
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("c%1").arg(i);
    AddCurves(twenty);
    // Start reloads the profile and editors from the rewritten file holding twenty curves.
    Start();
    soundControl->SetCurveName(QStringLiteral("one more"));
    EXPECT_EQ(sound.SaveCurve(), -1);
    EXPECT_EQ(sound.CurveNames().size(), 20);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(problems, QStringList{QStringLiteral("sound_curve_full_text")});
    // A profile imported with more curves than the list holds takes no new one either.
    twenty << QStringLiteral("c20") << QStringLiteral("c21");
    AddCurves(twenty);
    Start();
    soundControl->SetCurveName(QStringLiteral("one more"));
    EXPECT_EQ(sound.SaveCurve(), -1);
    EXPECT_EQ(sound.CurveNames().size(), 22);
    EXPECT_EQ(problems.size(), 2);
}

// SaveCurve answers 0 when the typed name is already taken and 1 once a curve is stored; names are
// compared without regard to letter case, so "nIGHT" clashes with "Night".
TEST_F(HeadsetSoundTest, ANameTakenInAnyLetterCaseIsRefused)
{
    AddCurves({QStringLiteral("Night")});
    Start();
    soundControl->SetCurveName(QStringLiteral("nIGHT"));
    EXPECT_EQ(sound.SaveCurve(), 0);
    EXPECT_EQ(soundControl->GetCurveCount(), 1);
    EXPECT_EQ(saves, 0);
    // A name of blanks is a name.
    soundControl->SetCurveName(QStringLiteral("  "));
    EXPECT_EQ(sound.SaveCurve(), 1);
    EXPECT_EQ(sound.CurveNames(), (QStringList{QStringLiteral("Night"), QStringLiteral("  ")}));
}

// Sliders set to i - 3 give gains -3 to 6. Saving the first curve stores it, selects it on disk
// and in the editor, clears the typed name and makes it the band gains, all without a library
// call.
TEST_F(HeadsetSoundTest, SavingTheFirstCurveStoresItSelected)
{
    Start();
    for (int i = 0; i < 10; ++i)
        soundControl->SetBandSlider(i, i - 3);
    soundControl->SetCurveName(QStringLiteral("Mine"));
    EXPECT_EQ(sound.SaveCurve(), 1);
    const std::vector<int> gains{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6};
    const CHs6533Profiledata stored = Stored();
    EXPECT_EQ(stored.ReadCustomEqNames(), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(Stored().ReadCustomEqValues(0), gains);
    EXPECT_EQ(StoredValue(kCustomEqSeletIndex), 0);
    EXPECT_EQ(soundControl->GetCurveSelection(), 0);
    EXPECT_EQ(soundControl->GetCurveName(), QString());
    EXPECT_EQ(sound.BandGains(), gains);
    EXPECT_TRUE(audio.calls.empty());

    // With the name empty, the selected curve takes the sliders.
    soundControl->SetBandSlider(9, 9);
    // The selected curve is overwritten in place, so the list still holds one name.
    EXPECT_EQ(sound.SaveCurve(), 1);
    EXPECT_EQ(Stored().ReadCustomEqValues(0)[9], 9);
    EXPECT_EQ(Stored().ReadCustomEqNames().size(), 1);
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

// Night, curve 0 with gains of 10, starts selected under EqType 13. After it is deleted, Day moves
// to index 0 and is selected and shown, and both the names and the curve values shrink to one
// entry on disk.
TEST_F(HeadsetSoundTest, DeletingTheFirstOfTwoSelectsTheOther)
{
    AddCurves({QStringLiteral("Night"), QStringLiteral("Day")});
    section["SystemSetStages"]["EqType"] = 13;
    section["SystemSetStages"]["CustomEqSeletIndex"] = 0;
    Start();
    EXPECT_EQ(Sliders(), std::vector<int>(10, 10));
    sound.DeleteCurve();
    EXPECT_EQ(sound.CurveNames(), QStringList{QStringLiteral("Day")});
    EXPECT_EQ(soundControl->GetCurveSelection(), 0);
    EXPECT_EQ(Sliders(), std::vector<int>(10, 11));
    const CHs6533Profiledata stored = Stored();
    EXPECT_EQ(stored.ReadCustomEqNames(), QStringList{QStringLiteral("Day")});
    EXPECT_EQ(stored.DeviceSection()["CustomEQHzValueInfo"].size(), 1u);
    EXPECT_EQ(Stored().ReadCustomEqValues(0), std::vector<int>(10, 11));
    EXPECT_EQ(StoredValue(kCustomEqSeletIndex), 0);
    EXPECT_TRUE(audio.calls.empty());
}

// Deleting the last curve falls back to preset 1: its option is selected, the sliders show the
// stored preset-1 curve of 1s and the custom tools turn off. The file keeps an empty name array,
// EqType 1 and selection -1.
TEST_F(HeadsetSoundTest, DeletingTheOnlyCurveChoosesTheFirstPreset)
{
    AddCurves({QStringLiteral("Night")});
    section["SystemSetStages"]["EqType"] = 13;
    section["SystemSetStages"]["CustomEqSeletIndex"] = 0;
    Start();
    sound.DeleteCurve();
    EXPECT_TRUE(Option(QStringLiteral("6533_eq_option_1"))->IsSelected());
    EXPECT_EQ(Sliders(), std::vector<int>(10, 1));
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());
    const CHs6533Profiledata stored = Stored();
    EXPECT_TRUE(stored.DeviceSection()["CustomEQNameInfo"].isArray());
    EXPECT_EQ(stored.DeviceSection()["CustomEQNameInfo"].size(), 0u);
    EXPECT_EQ(StoredValue(kEqType), 1);
    EXPECT_EQ(StoredValue(kCustomEqSeletIndex), -1);
    EXPECT_TRUE(audio.calls.empty());

    // Nothing selected: nothing to delete.
    sound.DeleteCurve();
    // Only the first delete saved.
    EXPECT_EQ(saves, 1);
}

// Magic starts off here, so the voice options start disabled; each switch apply and each type
// choice writes to the library and saves once.
TEST_F(HeadsetSoundTest, VoiceChangerSwitchAndType)
{
    section["SystemSetStages"]["MagicEnable"] = 0;
    Start();
    auto* voices = Find<QWidget>(QStringLiteral("magic_option_layout"));
    EXPECT_FALSE(voices->isEnabled());
    Option(QStringLiteral("magic_enable_option"))->Selected(true);
    sound.ApplyMagicSwitch();
    EXPECT_TRUE(voices->isEnabled());
    EXPECT_EQ(StoredValue(kMagicEnable), 1);
    Option(QStringLiteral("magic_enable_option"))->Selected(false);
    sound.ApplyMagicSwitch();
    EXPECT_FALSE(voices->isEnabled());
    EXPECT_EQ(StoredValue(kMagicEnable), 0);

    sound.SelectMagicType(3);
    EXPECT_EQ(audio.calls, (Calls{"SetVoiceChanger 1", "SetVoiceChanger 0", "SetVoiceType 3"}));
    EXPECT_EQ(magicControl->GetMagicType(), 3);
    EXPECT_EQ(StoredValue(kMagicType), 3);
    EXPECT_EQ(saves, 3);
}

// The profile loaded in Start, with Day selected under EqType 13, shows in both editors without
// any control notification; the switch values load as muted flags, so the monitor being off gives
// monitorMuted 1.
TEST_F(HeadsetSoundTest, ShowsTheProfileInBothEditors)
{
    AddCurves({QStringLiteral("Night"), QStringLiteral("Day")});
    section["SystemSetStages"]["EqType"] = 13;
    section["SystemSetStages"]["CustomEqSeletIndex"] = 1;
    Start();
    EXPECT_TRUE(magicControl->IsMagicOn());
    EXPECT_EQ(magicControl->GetMagicType(), 2);
    EXPECT_TRUE(Option(QStringLiteral("6533_MicIn_option"))->IsSelected());
    EXPECT_EQ(soundControl->GetMicLevel(), 50);
    EXPECT_FALSE(Option(QStringLiteral("6533_MicMoniter_option"))->IsSelected());
    EXPECT_EQ(soundControl->GetMonitorLevel(), 20);
    EXPECT_EQ(soundControl->GetEqOption(), 13);
    EXPECT_EQ(soundControl->GetCurveCount(), 2);
    EXPECT_EQ(soundControl->GetCurveSelection(), 1);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("custom_eq_option_layout"))->isEnabled());
    EXPECT_EQ(Sliders(), std::vector<int>(10, 11));
    EXPECT_EQ(sound.Sound().micMuted, 0);
    EXPECT_EQ(sound.Sound().monitorMuted, 1);
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

// For selections -1, 2 (past the single name) and 7, the profile loads with selection -1, zero
// gains and zero sliders, while the three stored curves are left untouched.
TEST_F(HeadsetSoundTest, ACurveIndexOutsideTheNamesReadsAsZeroGains)
{
    // The document holds three curves but names only one.
    AddCurves({QStringLiteral("Night"), QStringLiteral("Day"), QStringLiteral("Dusk")});
    // resize(1) keeps only the name Night.
    section["CustomEQNameInfo"].resize(1);
    section["SystemSetStages"]["EqType"] = 13;
    for (int index : {-1, 2, 7}) {
        section["SystemSetStages"]["CustomEqSeletIndex"] = index;
        Start();
        EXPECT_EQ(sound.BandGains(), std::vector<int>(10)) << index;
        EXPECT_EQ(sound.Sound().values[kCustomEqSeletIndex], -1) << index;
        EXPECT_EQ(soundControl->GetCurveSelection(), -1) << index;
        EXPECT_EQ(Sliders(), std::vector<int>(10)) << index;
        EXPECT_EQ(profile.DeviceSection()["CustomEQHzValueInfo"].size(), 3u) << index;
    }
}

// Loaded values are brought into range, levels into 0..100 and the voice type into 0..4, so 250
// becomes 100, -40 becomes 0, 9 becomes 4 and -3 becomes 0.
TEST_F(HeadsetSoundTest, ImportedLevelsAndVoiceTypeAreBroughtIntoRange)
{
    section["SystemSetStages"]["MicInValue"] = 250;
    section["SystemSetStages"]["MicMoniterValue"] = -40;
    section["SystemSetStages"]["MagicType"] = 9;
    Start();
    EXPECT_EQ(sound.Sound().values[kMicInValue], 100);
    EXPECT_EQ(sound.Sound().values[kMicMoniterValue], 0);
    EXPECT_EQ(sound.Sound().values[kMagicType], 4);
    EXPECT_EQ(soundControl->GetMicLevel(), 100);
    EXPECT_EQ(magicControl->GetMagicType(), 4);
    section["SystemSetStages"]["MagicType"] = -3;
    Start();
    EXPECT_EQ(sound.Sound().values[kMagicType], 0);
}

// ReadAudioState asks the library once and replaces the in-memory values with the same clamp, so
// 130 becomes 100; the editors change only at the next ShowInControls.
TEST_F(HeadsetSoundTest, LibraryStateReplacesTheProfilesWithinRange)
{
    Start();
    audio.reported.values = {0, 3, 4, -1, 0, 130, 1, 45};
    audio.reported.micMuted = 1;
    sound.ReadAudioState();
    EXPECT_EQ(audio.calls, Calls{"ReadState"});
    EXPECT_EQ(sound.Sound().values, (HeadsetSystemValues{0, 3, 4, -1, 0, 100, 1, 45}));
    EXPECT_EQ(sound.Sound().micMuted, 1);
    sound.ShowInControls();
    EXPECT_FALSE(Option(QStringLiteral("6533_MicIn_option"))->IsSelected());
    EXPECT_EQ(soundControl->GetMonitorLevel(), 45);
}

// With no profile and no editors every action is skipped: nothing reaches the library, nothing is
// saved, SaveCurve gives -1 and BandGains gives ten zeros. A new sound object starts with both
// muted flags set.
TEST(HeadsetSoundWithoutPage, DoesNothingWithoutEditorsOrProfile)
{
    // A host without a profile, counting any save.
    struct : IHeadsetSoundHost {
        CHs6533Profiledata* SoundProfile() override { return nullptr; }
        void SaveSoundProfile() override { ++saves; }
        void ShowSoundProblem(const QString&) override {}
        int saves = 0;
    } host;
    RecordingAudio audio;
    CHeadsetSound sound(host);
    EXPECT_EQ(sound.Sound().micMuted, 1);
    EXPECT_EQ(sound.Sound().monitorMuted, 1);
    sound.SetAudio(&audio);
    sound.BindControls(nullptr, nullptr);
    sound.LoadFromProfile();
    sound.ShowInControls();
    sound.ApplyMicLevel();
    sound.ApplyBandSlider(0);
    sound.ApplySelectedCurve();
    sound.DeleteCurve();
    sound.ApplyMagicSwitch();
    EXPECT_EQ(sound.SaveCurve(), -1);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(host.saves, 0);
    EXPECT_EQ(sound.BandGains(), std::vector<int>(10));
}

}  // namespace
}  // namespace q31::test
