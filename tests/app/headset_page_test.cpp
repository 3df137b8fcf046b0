// The headset page the program ships, over the simulated headset and the
// simulated audio chip behind our own build of its library: what the sound
// editors change reaches the chip's state file and the profile, as in the
// window.
#include "app/sound_owner.h"
#include "audio/chip_audio_binding.h"
#include "devices/headset/halvorin_hs6533_device.h"
#include "platform/folders.h"
#include "tests/common/temp_folder.h"
#include "tests/devices/device_test_support.h"
#include "ui/option_ui.h"
#include "ui/resource_manager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace q31::test {
namespace {

constexpr int kHeadsetLeds = 13;

class HeadsetPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("Q31_AUDIO_SIM_STATE", StatePath().toLocal8Bit().constData(), 1);
        QFile::remove(StatePath());
        QDir(UserDataFolder(QStringLiteral("HD"))).removeRecursively();
        audio = audio::MakeHeadsetAudio();
        page = qobject_cast<CHalvorinHS6533Device*>(builder.BuildShipped("hs6533device.xml"));
        ASSERT_NE(page, nullptr);
        page->SetKindName(QStringLiteral("HD"));
        page->SetLightCount(kHeadsetLeds);
        page->SetAudio(audio.get());
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "headset", Headset));
        page->OnActivated();
        ASSERT_TRUE(WaitForDeviceWork(*page));
    }
    void TearDown() override { unsetenv("Q31_AUDIO_SIM_STATE"); }

    // The library takes its state file once per process: every test has the same one, made anew.
    static QString StatePath()
    {
        static TempFolder folder;
        return QString::fromStdString(folder.Path()) + QStringLiteral("/audio-chip.json");
    }

    // A property as the simulated chip holds it for one of its two devices (1 render, 2 capture).
    QString ChipProperty(const char* device, const char* name) const
    {
        QFile file(StatePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject properties = QJsonDocument::fromJson(file.readAll()).object()[QStringLiteral("properties")].toObject();
        return properties[QString::fromLatin1(device)].toObject()[QString::fromLatin1(name)].toString();
    }

    // Makes the simulated chip refuse calls that begin with these words.
    void RefuseOnChip(const QString& call)
    {
        QFile file(StatePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        state[QStringLiteral("failures")] = QJsonArray{call};
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(state).toJson());
    }

    // The control's notification as the main window hands it to the sound settings.
    void Send(const char* type, const QString& sender, WPARAM wParam = 0)
    {
        QWidget* control = page->findChild<QWidget*>(sender);
        ASSERT_NE(control, nullptr) << sender.toStdString();
        const TNotifyUI msg{QString::fromLatin1(type), control, wParam, 0};
        EXPECT_TRUE(app::HandleSoundNotify(msg, page->SoundSettings(), [this](const QString& id) { notices << id; }));
    }

    PageBuilder builder;
    SimBus bus;
    std::unique_ptr<IHeadsetAudio> audio;
    CHalvorinHS6533Device* page = nullptr;
    QStringList notices;
};

TEST_F(HeadsetPageTest, SoundChangesReachTheChipAndTheProfile)
{
    ASSERT_TRUE(audio->IsLoaded());
    auto* level = page->findChild<QSlider*>(QStringLiteral("6533_MicIn_slider"));
    ASSERT_NE(level, nullptr);
    level->setValue(37);
    Send("valuechanged", QStringLiteral("6533_MicIn_slider"));
    EXPECT_EQ(ChipProperty("2", "VolumeScalarControl"), QStringLiteral("0.37"));
    EXPECT_EQ(page->Profile().ReadHeadsetSystem()[kMicInValue], 37);

    page->findChild<COptionUI*>(QStringLiteral("6533_eq_option_6"))->Selected(true);
    Send("selectchanged", QStringLiteral("6533_eq_option_6"), 1);
    EXPECT_EQ(ChipProperty("1", "Enable_EQ_GFX"), QStringLiteral("1"));
    EXPECT_EQ(ChipProperty("1", "EQ_Slider3"), QStringLiteral("-13"));
    EXPECT_EQ(page->Profile().ReadHeadsetSystem()[kEqType], 6);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(HeadsetPageTest, WithoutTheSoundServersEqualiserThePageSaysSoAndKeepsTheCurve)
{
    // The simulated chip has no sound server's equaliser unless a sink is named for it.
    auto* line = page->findChild<QLabel*>(QStringLiteral("sound_server_label"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isHidden());
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("sound_missing_label"))->isHidden());
    page->findChild<COptionUI*>(QStringLiteral("6533_eq_option_2"))->Selected(true);
    Send("selectchanged", QStringLiteral("6533_eq_option_2"), 1);
    EXPECT_EQ(ChipProperty("1", "EQ_Slider2"), QStringLiteral("11"));
    EXPECT_EQ(page->Profile().ReadHeadsetSystem()[kEqType], 2);
}

TEST_F(HeadsetPageTest, AMicrophoneWriteTheChipRefusesIsToldOnTheStatusLine)
{
    auto* status = page->findChild<QLabel*>(QStringLiteral("device_status_line"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isHidden());
    RefuseOnChip("PropertyControl 2 write VolumeScalarControl");
    auto* level = page->findChild<QSlider*>(QStringLiteral("6533_MicIn_slider"));
    const int before = level->value();
    level->setValue(before == 20 ? 30 : 20);
    Send("valuechanged", QStringLiteral("6533_MicIn_slider"));
    EXPECT_EQ(level->value(), before);
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), CResourceManager::GetInstance().GetText(QStringLiteral("sound_write_failed_text")));
    EXPECT_EQ(page->Profile().ReadHeadsetSystem()[kMicInValue], before);
}

}  // namespace
}  // namespace q31::test
