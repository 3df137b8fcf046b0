// The headset's sound editors joined to the main window's notification owners:
// the user's actions on the real editors reach the current page's sound
// settings, and reach nothing while the current device is no headset.
#include "app/notify_owners.h"
#include "app/sound_owner.h"
#include "audio/headset_sound.h"
#include "audio/magic_control_ui.h"
#include "audio/voice6533_control_ui.h"
#include "tests/audio/recording_headset_audio.h"
#include "tests/controls/controls_test_support.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/option_ui.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

using Calls = std::vector<std::string>;

// Forwards what the editors report to the owners, as the main window does.
class OwnersNotifier : public INotifyUI {
public:
    // Holds a reference only. In the fixture, owners is declared before forward, so it is built
    // first and destroyed last.
    explicit OwnersNotifier(const app::CNotifyOwners& owners) : m_owners(owners) {}
    void Notify(TNotifyUI& msg) override { m_owners.Dispatch(msg); }

private:
    const app::CNotifyOwners& m_owners;
};

// The fixture is also the host of sound. Its profile hooks do nothing and return null, so these
// tests reach only the editors and the recording audio.
class SoundOwnerTest : public ::testing::Test, public IHeadsetSoundHost {
protected:
    void SetUp() override
    {
        // Both custom control kinds must be registered before the builder reads the XML. Otherwise
        // qobject_cast yields null and the ASSERTs below stop the test.
        audio::RegisterVoice6533Control(CControlFactory::GetInstance());
        audio::RegisterMagicControl(CControlFactory::GetInstance());
        const QString folder = QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/XML/CustomControlXML/");
        soundControl = qobject_cast<CVoice6533ControlUI*>(
            CDialogBuilder::Create(folder + QStringLiteral("Voice6533Control.xml"), nullptr, window.root));
        magicControl = qobject_cast<CMagicControlUI*>(
            CDialogBuilder::Create(folder + QStringLiteral("MagicControl.xml"), nullptr, window.root));
        ASSERT_NE(soundControl, nullptr);
        ASSERT_NE(magicControl, nullptr);
        // The audio is set and the editors are bound before the owner and the notifier are joined,
        // so the first notification finds everything wired.
        sound.SetAudio(&audio);
        sound.BindControls(soundControl, magicControl);
        // The first lambda picks the sound object for each notification, or null while
        // headsetIsCurrent is false. The second collects the text ids of notices meant for the
        // user.
        app::RegisterSoundOwner(
            owners, [this] { return headsetIsCurrent ? &sound : nullptr; },
            [this](const QString& textId) { notices << textId; });
        window.manager.AddNotifier(&forward);
        sound.ShowInControls();
    }
    // forward is destroyed before window, because members are destroyed in reverse order. Removing
    // it here keeps the manager from holding a dangling notifier.
    void TearDown() override { window.manager.RemoveNotifier(&forward); }

    CHs6533Profiledata* SoundProfile() override { return nullptr; }
    void SaveSoundProfile() override {}
    void ShowSoundProblem(const QString&) override {}

    template <class Control>
    Control* Find(const QString& name) const
    {
        return window.root->findChild<Control*>(name);
    }
    // The user moves a slider one step up.
    void StepUp(const QString& name) const { Find<QSlider>(name)->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

    ManagedWindow window;
    CVoice6533ControlUI* soundControl = nullptr;
    CMagicControlUI* magicControl = nullptr;
    RecordingHeadsetAudio audio;
    CHeadsetSound sound{*this};
    // The filter given to the owners answers true for every pair, so it turns no notification
    // away.
    app::CNotifyOwners owners{[](UINT, UINT) { return true; }};
    OwnersNotifier forward{owners};
    bool headsetIsCurrent = true;
    QStringList notices;
};

TEST_F(SoundOwnerTest, SwitchesAndLevelsReachTheSoundSettings)
{
    Find<COptionUI>(QStringLiteral("6533_MicIn_option"))->click();
    Find<COptionUI>(QStringLiteral("6533_MicMoniter_option"))->click();
    // Setting the level from code makes no audio call; only the user's step does. The mic starts
    // at 36 and one step gives "SetMicLevel 37", while the monitor goes from 0 to 1.
    soundControl->SetMicLevel(36);
    StepUp(QStringLiteral("6533_MicIn_slider"));
    StepUp(QStringLiteral("6533_MicMoniter_slider"));
    // Both start off, so muted.
    EXPECT_EQ(audio.calls, (Calls{"SetMicMuted 0", "SetMonitorMuted 0", "SetMicLevel 37", "SetMonitorLevel 1"}));
    EXPECT_TRUE(Find<COptionUI>(QStringLiteral("6533_MicIn_option"))->IsSelected());
    // A second click on the same option toggles the mic back to muted.
    Find<COptionUI>(QStringLiteral("6533_MicIn_option"))->click();
    EXPECT_EQ(audio.calls.back(), "SetMicMuted 1");
    EXPECT_FALSE(Find<COptionUI>(QStringLiteral("6533_MicIn_option"))->IsSelected());
}

TEST_F(SoundOwnerTest, EqualiserChoicesBandsAndCurvesReachTheSoundSettings)
{
    Find<COptionUI>(QStringLiteral("6533_eq_option_6"))->click();
    // A preset gives 11 calls, starting with EnableEqualiser, and band 3's gain sits at index 3.
    ASSERT_EQ(audio.calls.size(), 11u);
    EXPECT_EQ(audio.calls[0], "EnableEqualiser");
    EXPECT_EQ(audio.calls[3], "SetBandGain 3 -13");
    // A band moved after a preset switches to the custom curve.
    audio.calls.clear();
    // Slider index 2 drives band 3, so one step takes its gain from the preset's -13 to -12.
    StepUp(QStringLiteral("6533_eq_hz_slider_2"));
    EXPECT_EQ(audio.calls, Calls{"SetBandGain 3 -12"});
    // 13 is the equaliser option of the custom curve.
    EXPECT_EQ(soundControl->GetEqOption(), 13);

    soundControl->SetCurveName(QStringLiteral("Night"));
    Find<QPushButton>(QStringLiteral("hs_EQ_btn_save"))->click();
    soundControl->SetCurveName(QStringLiteral("Day"));
    Find<QPushButton>(QStringLiteral("hs_EQ_btn_save"))->click();
    EXPECT_EQ(sound.CurveNames(), (QStringList{QStringLiteral("Night"), QStringLiteral("Day")}));
    EXPECT_TRUE(notices.isEmpty());
    // "DAY" differs from the saved "Day" only in case, yet it is refused with notice
    // message_text_5, so curve names clash regardless of case.
    soundControl->SetCurveName(QStringLiteral("DAY"));
    Find<QPushButton>(QStringLiteral("hs_EQ_btn_save"))->click();
    EXPECT_EQ(notices, QStringList{QStringLiteral("message_text_5")});

    audio.calls.clear();
    // Picking a saved curve from the combo re-sends a whole curve, the same 11 calls a preset
    // makes.
    Find<QComboBox>(QStringLiteral("custom_eq_name_combo"))->setCurrentIndex(0);
    ASSERT_EQ(audio.calls.size(), 11u);
    EXPECT_EQ(audio.calls[0], "EnableEqualiser");
    // Delete removes the curve the combo holds, index 0 "Night", and leaves "Day".
    Find<QPushButton>(QStringLiteral("hs_EQ_btn_delete"))->click();
    EXPECT_EQ(sound.CurveNames(), QStringList{QStringLiteral("Day")});
}

TEST_F(SoundOwnerTest, VoiceChangerReachesTheSoundSettings)
{
    Find<COptionUI>(QStringLiteral("magic_enable_option"))->click();
    Find<COptionUI>(QStringLiteral("magic_option_3"))->click();
    Find<COptionUI>(QStringLiteral("magic_option_1"))->click();
    EXPECT_EQ(audio.calls, (Calls{"SetVoiceChanger 1", "SetVoiceType 3", "SetVoiceType 1"}));
}

TEST_F(SoundOwnerTest, NothingHappensWhileTheCurrentDeviceIsNoHeadset)
{
    // With no headset current, the owner gets null, and every action, saving included, is dropped.
    headsetIsCurrent = false;
    Find<COptionUI>(QStringLiteral("6533_eq_option_2"))->click();
    Find<COptionUI>(QStringLiteral("magic_enable_option"))->click();
    soundControl->SetCurveName(QStringLiteral("Night"));
    Find<QPushButton>(QStringLiteral("hs_EQ_btn_save"))->click();
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_TRUE(sound.CurveNames().isEmpty());
}

TEST_F(SoundOwnerTest, OtherNotificationsOfTheControlsAreNotTaken)
{
    // The stranger has a name in the equaliser options' pattern but belongs to no editor.
    QWidget stranger;
    stranger.setObjectName(QStringLiteral("6533_eq_option_x"));
    // Each sender here reacts to some other notification type, so a handler must match both the
    // type and the sender.
    const std::pair<const char*, QWidget*> ignored[] = {
        {"click", Find<QWidget>(QStringLiteral("6533_eq_option_2"))},
        {"movevaluechanged", Find<QWidget>(QStringLiteral("6533_MicIn_slider"))},
        {"selectchanged", &stranger},
    };
    for (const auto& [type, sender] : ignored) {
        // The third field is 1 here, against 0 in the message below that stands for a lost
        // selection.
        TNotifyUI msg{QString::fromLatin1(type), sender, 1, 0};
        EXPECT_FALSE(app::HandleSoundNotify(msg, sound, {})) << type;
    }
    // An option of a group that lost its selection.
    TNotifyUI cleared{QStringLiteral("selectchanged"), Find<QWidget>(QStringLiteral("magic_option_2")), 0, 0};
    EXPECT_FALSE(app::HandleSoundNotify(cleared, sound, {}));
    // None of these messages may have led to an audio call.
    EXPECT_TRUE(audio.calls.empty());
}

}  // namespace
}  // namespace q31::test
