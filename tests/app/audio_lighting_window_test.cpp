// The music effect in the window, over the simulated keyboard, with a
// stand-in recorder on the bus: when the recorder is told to capture, and
// what its spectrum records make the keyboard show.
#include "app/audio_lighting_owner.h"
#include "app/main_wnd.h"
#include "devices/halvorin_usb_device.h"
#include "lighting/recorder_contract.h"
#include "platform/bus_client.h"
#include "platform/bus_endpoint.h"
#include "platform/folders.h"
#include "platform/registered_message.h"
#include "tests/app/desktop_test.h"
#include "tests/app/simulated_desktop.h"

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using namespace q31::lighting;

constexpr int kWaitMs = 10000;
constexpr int kMusicEffect = 29;
constexpr int kStaticEffect = 1;
// The shipped profile's music colours: the accent on black.
constexpr std::array<std::uint8_t, 3> kShippedForeground = {0, 255, 180};

struct StandInRecorder {
    std::vector<int> commands;
    q31::bus::CBusEndpoint endpoint{[this](const q31::bus::BusDelivery& delivery) {
        if (!delivery.isCopyData && delivery.message == MessageNumberForName(kRecorderMessageName))
            commands.push_back(int(delivery.wParam));
        return LRESULT(1);
    }};
};

QByteArray SpectrumRecord(qint32 value)
{
    QByteArray record(kSpectrumValues * 4, '\0');
    for (int i = 0; i < kSpectrumValues; ++i)
        qToLittleEndian<qint32>(value, record.data() + 4 * i);
    return record;
}

class AudioLightingWindowTest : public q31::test::DesktopTest {
protected:
    CHalvorinUSBDevice* OpenKeyboard()
    {
        QDir(q31::UserDataFolder(QStringLiteral("keyboard"))).removeRecursively();
        QString error;
        m_window = q31::test::OpenWindowShowing(
            *m_hub, {{"keyboard", q31::sim::Route::Cable}, {"mouse", q31::sim::Route::Cable}}, &error);
        EXPECT_TRUE(m_window) << error.toStdString();
        return m_window ? m_window->DeviceOfKind(kKindKeyboard) : nullptr;
    }
    static void ChooseEffect(CHalvorinUSBDevice& keyboard, int effect)
    {
        auto* box = keyboard.findChild<QComboBox*>(QStringLiteral("light_combo_modeSelect"));
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(effect);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keyboard.GetLightSettingsBytes()[0] == effect; }, kWaitMs));
    }
    // A light of the keyboard's streamed frame in the foreground colour, at
    // some level: bars fall back between the bands the recorder's frames give.
    bool KeyboardShowsForeground() const
    {
        const auto frame = m_hub->Dump("keyboard", q31::sim::Region::LightFrame);
        for (std::size_t at = 0; frame && at + 2 < frame->size(); at += 3) {
            const int green = (*frame)[at + 1];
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
    CHalvorinUSBDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kStaticEffect);
    StandInRecorder recorder;
    ASSERT_TRUE(recorder.endpoint.Open(QString::fromLatin1(kRecorderClass), QString::fromLatin1(kRecorderTitle)));
    m_window->AudioLighting().Connect();
    EXPECT_EQ(recorder.commands, (std::vector<int>{0, 3, 1, 2}));

    recorder.commands.clear();
    ChooseEffect(*keyboard, kMusicEffect);
    EXPECT_EQ(recorder.commands, (std::vector<int>{1}));
    ChooseEffect(*keyboard, kStaticEffect);
    EXPECT_EQ(recorder.commands, (std::vector<int>{1, 2}));

    // The window's goodbye, in its order.
    recorder.commands.clear();
    m_window.reset();
    EXPECT_EQ(recorder.commands, (std::vector<int>{2, 4, 5}));
}

TEST_F(AudioLightingWindowTest, SpectrumRecordsLightTheKeyboardInTheProfilesMusicColours)
{
    CHalvorinUSBDevice* keyboard = OpenKeyboard();
    ASSERT_NE(keyboard, nullptr);
    ChooseEffect(*keyboard, kMusicEffect);
    const QString program = QString::fromLatin1(kProgramClass);
    const QString title = QString::fromLatin1(kProgramTitle);
    // Loud and quiet in turn: every band changes a lot, so every bar is full.
    bool shown = false;
    for (int frame = 0; frame < 300 && !shown; ++frame) {
        ASSERT_TRUE(q31::bus::SendCopyData(program, title, 0, kSpectrumRecord, SpectrumRecord(frame % 2 ? 4000 : 0)));
        shown = QTest::qWaitFor([&] { return KeyboardShowsForeground(); }, 20);
    }
    EXPECT_TRUE(shown) << "no light of the keyboard showed the profile's foreground colour";
}
