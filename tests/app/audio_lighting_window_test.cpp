// The music effect in the window, over the simulated keyboard, with a
// stand-in recorder on the bus: when the recorder is told to capture, and
// what its spectrum records make the keyboard show.
#include "app/audio_lighting_owner.h"
#include "app/main_wnd.h"
#include "devices/halvorin_usb_device.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "lighting/music_styles.h"
#include "lighting/music_wnd.h"
#include "lighting/recorder_contract.h"
#include "platform/bus_client.h"
#include "platform/bus_endpoint.h"
#include "platform/folders.h"
#include "platform/registered_message.h"
#include "tests/app/desktop_test.h"
#include "tests/app/simulated_desktop.h"
#include "profiles/json_file.h"
#include "ui/button_ui.h"
#include "ui/option_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace q31::lighting;

constexpr int kWaitMs = 10000;
// Indices into the effect combo box, which also appear as the first byte of the light settings, as
// ChooseEffect checks.
constexpr int kMusicEffect = 29;
constexpr int kStaticEffect = 1;
// The shipped profile's music colours: the accent on black.
constexpr std::array<std::uint8_t, 3> kShippedForeground = {0, 255, 180};

// Opens a bus endpoint under the recorder's class and title, so the window's messages for the
// recorder land here. Copy-data records of the style colour kind are kept whole, and the
// recorder's registered message is kept as its command (wParam) and value (lParam); every delivery
// is answered with 1.
struct StandInRecorder {
    std::vector<int> commands;
    std::vector<LPARAM> values;
    std::vector<QByteArray> styleRecords;
    q31::bus::CBusEndpoint endpoint{[this](const q31::bus::BusDelivery& delivery) {
        if (delivery.isCopyData && delivery.dwData == kStyleColourRecord)
            styleRecords.push_back(delivery.data);
        else if (!delivery.isCopyData && delivery.message == MessageNumberForName(kRecorderMessageName)) {
            commands.push_back(int(delivery.wParam));
            values.push_back(delivery.lParam);
        }
        return LRESULT(1);
    }};
    bool Open() { return endpoint.Open(QString::fromLatin1(kRecorderClass), QString::fromLatin1(kRecorderTitle)); }
};

// The first three little-endian 32-bit integers of a style colour record, in the red, green, blue
// order the style test compares.
std::array<int, 3> ColourOf(const QByteArray& record)
{
    return {qFromLittleEndian<qint32>(record.constData()), qFromLittleEndian<qint32>(record.constData() + 4),
            qFromLittleEndian<qint32>(record.constData() + 8)};
}

// kSpectrumValues little-endian 32-bit values, all the same; e.g. 4000 puts 4000 in every band.
QByteArray SpectrumRecord(qint32 value)
{
    QByteArray record(kSpectrumValues * 4, '\0');
    for (int i = 0; i < kSpectrumValues; ++i)
        qToLittleEndian<qint32>(value, record.data() + 4 * i);
    return record;
}

class AudioLightingWindowTest : public q31::test::DesktopTest {
protected:
    CHalvorinKeyboardDevice* OpenKeyboard()
    {
        // The keyboard's user data and the music style file are removed, so each test starts from
        // the defaults rather than from what an earlier test saved.
        QDir(q31::UserDataFolder(QStringLiteral("keyboard"))).removeRecursively();
        QFile::remove(MusicStyleFilePath());
        QString error;
        m_window = q31::test::OpenWindowShowing(
            *m_hub, {{"keyboard", q31::sim::Route::Cable}, {"mouse", q31::sim::Route::Cable}}, &error);
        EXPECT_TRUE(m_window) << error.toStdString();
        // nullptr when no window opened or its keyboard is not a CHalvorinKeyboardDevice; each
        // test's ASSERT_NE stops there.
        auto* keyboard = m_window ? qobject_cast<CHalvorinKeyboardDevice*>(m_window->DeviceOfKind(kKindKeyboard)) : nullptr;
        // Once it is activated: its profile loaded and its settings read, so
        // that its controls are no longer greyed.
        EXPECT_TRUE(keyboard && QTest::qWaitFor([&] {
            return !keyboard->Profile().GetDocumentPath().isEmpty() && keyboard->IsPageKnown() &&
                   !keyboard->IsPageReadPending() && keyboard->IsDeviceWorkIdle();
        }, kWaitMs));
        return keyboard;
    }
    // Once the page shows the profile's music colours (the foreground chosen),
    // the keyboard has them too: a person acts on what the page shows.
    static bool ShowsMusicColours(CHalvorinUSBDevice& keyboard)
    {
        return QTest::qWaitFor([&] {
            const auto* foreground = keyboard.findChild<COptionUI*>(QStringLiteral("audio_FgColor_check"));
            return foreground && foreground->IsSelected();
        }, kWaitMs);
    }
    static void ChooseEffect(CHalvorinUSBDevice& keyboard, int effect)
    {
        auto* box = keyboard.findChild<QComboBox*>(QStringLiteral("light_combo_modeSelect"));
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(effect);
        // The effect counts as applied once the first light settings byte equals the chosen index.
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard.GetLightSettingsBytes()[0] == effect; }, kWaitMs));
    }
    // A light of the keyboard's streamed frame in the foreground colour, at
    // some level: bars fall back between the bands the recorder's frames give.
    bool KeyboardShowsForeground() const
    {
        const auto frame = m_hub->Dump("keyboard", q31::sim::Region::LightFrame);
        // The frame is read as RGB triples; the at + 2 < size test skips a trailing partial
        // triple.
        for (std::size_t at = 0; frame && at + 2 < frame->size(); at += 3) {
            const int green = (*frame)[at + 1];
            // Red must be 0, green at least 20, and blue within 2 of green scaled by 180/255; e.g.
            // green 255 needs blue 178 to 182, and green 100 needs 68 to 72 (100 * 180 / 255 = 70
            // in integer division).
            if ((*frame)[at] == kShippedForeground[0] && green >= 20 &&
                std::abs((*frame)[at + 2] - green * kShippedForeground[2] / kShippedForeground[1]) <= 2)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(AudioLightingWindowTest, TheRecorderCapturesOnlyWhileTheKeyboardShowsAMusicEffect)
{
    CHalvorinKeyboardDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kStaticEffect);
    StandInRecorder recorder;
    ASSERT_TRUE(recorder.endpoint.Open(QString::fromLatin1(kRecorderClass), QString::fromLatin1(kRecorderTitle)));
    m_window->AudioLighting().Connect();
    // Connect sends these commands at once and in this order while the keyboard shows the static
    // effect.
    EXPECT_EQ(recorder.commands, (std::vector<int>{0, 3, 1, 2}));

    recorder.commands.clear();
    ChooseEffect(*keyboard, kMusicEffect);
    // Switching to the music effect sends one command, 1; switching back adds 2.
    EXPECT_EQ(recorder.commands, (std::vector<int>{1}));
    ChooseEffect(*keyboard, kStaticEffect);
    EXPECT_EQ(recorder.commands, (std::vector<int>{1, 2}));

    // The window's goodbye, in its order.
    recorder.commands.clear();
    m_window.reset();
    // They arrive before reset returns, since they are checked right after it.
    EXPECT_EQ(recorder.commands, (std::vector<int>{2, 4, 5}));
}

TEST_F(AudioLightingWindowTest, SpectrumRecordsLightTheKeyboardInTheProfilesMusicColours)
{
    CHalvorinKeyboardDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kMusicEffect);
    ASSERT_TRUE(ShowsMusicColours(*keyboard));
    const QString program = QString::fromLatin1(kProgramClass);
    const QString title = QString::fromLatin1(kProgramTitle);
    // Loud and quiet in turn: every band changes a lot, so every bar is full.
    bool shown = false;
    // Up to 300 records, each followed by a 20 ms look at the keyboard's light frame, so the test
    // gives up after at least six seconds.
    for (int frame = 0; frame < 300 && !shown; ++frame) {
        // Sent as the audio program; odd frames carry 4000 in every band, even frames 0.
        ASSERT_TRUE(q31::bus::SendCopyData(program, title, 0, kSpectrumRecord, SpectrumRecord(frame % 2 ? 4000 : 0)));
        shown = QTest::qWaitFor([&] { return KeyboardShowsForeground(); }, 20);
    }
    EXPECT_TRUE(shown) << "no light of the keyboard showed the profile's foreground colour";
}

TEST_F(AudioLightingWindowTest, TheMusicStyleDialogEditsTheStylesAndAcceptingKeepsAndSendsThem)
{
    CHalvorinKeyboardDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kMusicEffect);
    StandInRecorder recorder;
    ASSERT_TRUE(recorder.Open());
    m_window->AudioLighting().Connect();
    // Records sent while connecting are dropped, so only the dialog's record is counted.
    recorder.styleRecords.clear();

    bool driven = false;
    // The dialog is driven from a zero-delay timer that fires while the open button's click below
    // is still running, which is why driven is already true once the click returns.
    QTimer::singleShot(0, m_window->GetHWND(), [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return CMusicWnd::Current() && CMusicWnd::Current()->GetHWND()->isVisible(); },
                                    kWaitMs));
        CPaintManagerUI& dialog = CMusicWnd::Current()->GetPaintManager();
        const auto slider = [&](const char* name) { return dialog.FindControl<QSlider>(QString::fromLatin1(name)); };
        // Levels run from 0 to 9.
        EXPECT_EQ(slider("audio_r_slider")->maximum(), 9);
        // The fourth tab is saved as style 3: nAudioStyle 3, nStyleR3, nStyleG3.
        dialog.FindControl<COptionUI>(QStringLiteral("audio_select_tab4"))->click();
        // The fourth style's own levels, as shipped.
        EXPECT_EQ(slider("audio_r_slider")->value(), 9);
        EXPECT_EQ(slider("audio_g_slider")->value(), 6);
        EXPECT_EQ(slider("audio_b_slider")->value(), 0);
        // As the keys move them.
        slider("audio_r_slider")->triggerAction(QAbstractSlider::SliderToMinimum);
        slider("audio_r_slider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        slider("audio_r_slider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        slider("audio_g_slider")->triggerAction(QAbstractSlider::SliderToMinimum);
        // An emptied name, left: the style's default name comes back.
        auto* name = dialog.FindControl<QLineEdit>(QStringLiteral("audio_edit_name2"));
        name->clear();
        QFocusEvent left(QEvent::FocusOut);
        QCoreApplication::sendEvent(name, &left);
        // audio_edit_name2 is saved as nStyleName2, and the default name it gets back is
        // DefaultStyleName(1).
        EXPECT_EQ(name->text(), DefaultStyleName(1));
        auto* typed = dialog.FindControl<QLineEdit>(QStringLiteral("audio_edit_name1"));
        typed->setText(QStringLiteral("Bass"));
        QCoreApplication::sendEvent(typed, &left);
        // Accepting saves the style file and sends one style colour record to the recorder.
        dialog.FindControl<QAbstractButton>(QStringLiteral("okbtn"))->click();
        driven = true;
    });
    auto* open = keyboard->findChild<QAbstractButton*>(QStringLiteral("music_setting_btn"));
    ASSERT_NE(open, nullptr);
    open->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(CMusicWnd::Current(), nullptr);

    const Json::Value saved = ParseJsonFile(MusicStyleFilePath())["Device"]["AudioLightInfo"];
    EXPECT_EQ(saved["nAudioStyle"].asInt(), 3);
    EXPECT_EQ(saved["nStyleR3"].asInt(), 2);
    EXPECT_EQ(saved["nStyleG3"].asInt(), 0);
    // Style 0's red keeps its shipped 9, so accepting rewrites only what was changed.
    EXPECT_EQ(saved["nStyleR0"].asInt(), 9) << "the other styles stay";
    EXPECT_EQ(saved["nStyleName1"].asString(), "Bass");
    EXPECT_EQ(QString::fromStdString(saved["nStyleName2"].asString()), DefaultStyleName(1));
    ASSERT_EQ(recorder.styleRecords.size(), 1u);
    EXPECT_EQ(ColourOf(recorder.styleRecords[0]), (std::array<int, 3>{2, 1, 0})) << "green 0 goes as 1";
}

TEST_F(AudioLightingWindowTest, AMusicColourChosenOnThePageIsKeptInTheProfile)
{
    CHalvorinKeyboardDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kMusicEffect);
    ASSERT_TRUE(ShowsMusicColours(*keyboard));
    auto* red = keyboard->findChild<QAbstractButton*>(QStringLiteral("audiocolor_option_0"));
    ASSERT_NE(red, nullptr);
    // audiocolor_option_0 picks red, 255 0 0, which must reach the profile file and the red edit
    // box.
    red->click();
    // The profile file is read afresh on each call, so the wait sees the value once it is written.
    const auto onDisk = [&] {
        return ParseJsonFile(keyboard->Profile().GetDocumentPath())["Device"][0]["AudioLightInfo"];
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDisk()["FgColorR"].asInt() == 255; }, kWaitMs));
    EXPECT_EQ(onDisk()["FgColorG"].asInt(), 0);
    EXPECT_EQ(onDisk()["FgColorB"].asInt(), 0);
    auto* edit = keyboard->findChild<QLineEdit*>(QStringLiteral("deng_audioedit_R"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("255"));
}

TEST_F(AudioLightingWindowTest, TheLevelColourSlidersShowWithAMusicEffectAndReachTheRecorder)
{
    CHalvorinKeyboardDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kStaticEffect);
    CPaintManagerUI& window = m_window->GetPaintManager();
    QWidget* bar = window.FindControl(QStringLiteral("level_colour_bar"));
    ASSERT_NE(bar, nullptr);
    // The level colour bar is hidden with the static effect and shown with the music effect.
    EXPECT_FALSE(bar->isVisibleTo(m_window->GetHWND()));
    ChooseEffect(*keyboard, kMusicEffect);
    EXPECT_TRUE(bar->isVisibleTo(m_window->GetHWND()));

    StandInRecorder recorder;
    ASSERT_TRUE(recorder.Open());
    m_window->AudioLighting().Connect();
    // Connecting sends its own commands; they are cleared so that only the slider's one is
    // checked.
    recorder.commands.clear();
    auto* green = window.FindControl<QSlider>(QStringLiteral("G_light_slider"));
    ASSERT_NE(green, nullptr);
    // One page step down gives 239, sent to the recorder as its green command with that value and
    // shown in the label.
    green->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(recorder.commands, (std::vector<int>{kRecorderGreen}));
    EXPECT_EQ(recorder.values.back(), 239);
    EXPECT_EQ(window.FindControl<QLabel>(QStringLiteral("G_light_label"))->text(), QStringLiteral("G 239"));
}
