// The headset page the program ships, over the simulated headset: what a
// lighting change leaves on the headset, what a read of its settings takes,
// and the sound panel without a working audio library.
#include "devices/headset/halvorin_hs6533_device.h"

#include "controls/device_key_button_ui.h"

#include "devices/mousepad/pad_settings_record.h"
#include "platform/folders.h"
#include "protocol/command_codes.h"
#include "tests/devices/device_test_support.h"
#include "ui/control_text.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

using devices::PadRecord;

// The light count given to the headset page.
constexpr int kHeadsetLeds = 13;
// Lighting mode indices as the lighting editor passes them.
constexpr int kStaticMode = 3;
constexpr int kRingWaveMode = 6;

// Stands in for the headset's audio library: setters succeed only while loaded, Start is counted
// and returns the preset texts, and the change listener is kept so tests can fire it.
class FakeAudio : public IHeadsetAudio {
public:
    std::vector<std::string> Start() override
    {
        ++starts;
        return startTexts;
    }
    bool IsLoaded() const override { return loaded; }
    void ReadState(HeadsetSound& sound) override { sound.values[kMicInValue] = micLevel; }
    bool SetMicLevel(int) override { return loaded; }
    bool SetMonitorLevel(int) override { return loaded; }
    bool SetMicMuted(bool) override { return loaded; }
    bool SetMonitorMuted(bool) override { return loaded; }
    bool EnableEqualiser() override { return loaded; }
    bool SetBandGain(int, int) override { return loaded; }
    bool SetVoiceChanger(bool) override { return loaded; }
    bool SetVoiceType(int) override { return loaded; }
    std::optional<std::string> EqualiserSink() override { return sink; }
    void SetChangeListener(std::function<void()> changed) override { listener = std::move(changed); }

    bool loaded = true;
    int starts = 0;
    int micLevel = 37;
    std::vector<std::string> startTexts;
    // A sink being present means the sound server's equaliser is there; resetting it hides the
    // equaliser.
    std::optional<std::string> sink = "alsa_output.usb-headset";
    std::function<void()> listener;
};

class HeadsetDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes the HD user folder so each test starts from the shipped defaults, not files left
        // by earlier tests.
        QDir(UserDataFolder(QStringLiteral("HD"))).removeRecursively();
        page = qobject_cast<CHalvorinHS6533Device*>(builder.BuildShipped("hs6533device.xml"));
        ASSERT_NE(page, nullptr);
        page->SetKindName(QStringLiteral("HD"));
        page->SetLightCount(kHeadsetLeds);
        // The audio is attached before CreatePage; the start during creation is the one counted in
        // starts.
        page->SetAudio(&audio);
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "headset", Headset));
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
        // Discards the commands of activation so each test sees only its own traffic.
        bus.TakeCommands();
    }

    // Waits for the device's background work, then processes Qt events for 20 ms so results queued
    // to the page arrive; the comma makes a finished wait return true.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }
    std::vector<std::uint8_t> Dump(sim::Region region) const { return *bus.hub->Dump("headset", region); }

    // A change in the lighting editor, as the main window's lighting handler makes it.
    void ChangeLighting(int mode, int brightness, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        // First word: mode in byte 0, brightness in byte 1, speed 2 and direction 1 above; second
        // word: red, green and blue in bytes 1-3.
        page->SetLightSettings(DWORD(mode | brightness << 8 | 2 << 16 | 1 << 24),
                               DWORD(red) << 8 | DWORD(green) << 16 | DWORD(blue) << 24, 0, 0);
        page->SaveProfile();
        page->ApplyProfile();
        page->WriteSettings(0, 0, 1, 1920, 1080);
        ASSERT_TRUE(WaitForResults());
    }

    PageBuilder builder;
    SimBus bus;
    FakeAudio audio;
    CHalvorinHS6533Device* page = nullptr;
};

TEST_F(HeadsetDeviceTest, ALightingChangeReachesTheHeadsetAsSettingsRecordAndLedReports)
{
    ChangeLighting(kStaticMode, 4, 255, 0, 0);
    const std::vector<std::uint8_t> parameters = Dump(sim::Region::Parameters);
    // Mode code of index 3, brightness 4, speed 2 turned, the headset's own byte 4, multi-colour off, red.
    EXPECT_EQ(std::vector<std::uint8_t>(parameters.begin() + 1, parameters.begin() + 9),
              (std::vector<std::uint8_t>{3, 4, 2, 3, 0, 255, 0, 0}));
    // Repaints until LED 12's red byte arrives, since the LED reports follow the settings write
    // asynchronously.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page->PaintLedPreview();
        WaitForDeviceWork(*page);
        return Dump(sim::Region::HeadsetLeds)[12 * 3] == 247;
    }, 5000));
    const std::vector<std::uint8_t> leds = Dump(sim::Region::HeadsetLeds);
    for (int led = 0; led < kHeadsetLeds; ++led) {
        EXPECT_EQ(leds[led * 3], 247) << "LED " << led;
        EXPECT_EQ(leds[led * 3 + 1], 0);
        EXPECT_EQ(leds[led * 3 + 2], 0);
    }
    // The profile keeps the change.
    EXPECT_EQ(page->Profile().ReadLightInfo()[0], kStaticMode);
}

TEST_F(HeadsetDeviceTest, AModeIndexPastTheCodeListIsWrittenAsTheFirstCode)
{
    // Index 12 has no code in the list, so the first code, 0, is written.
    ChangeLighting(12, 4, 0, 0, 255);
    EXPECT_EQ(Dump(sim::Region::Parameters)[1], 0);
}

TEST_F(HeadsetDeviceTest, ASettingsReadTakesTheDeviceStateOnlyWhenBothReadsSucceeded)
{
    ChangeLighting(kRingWaveMode, 3, 1, 2, 3);
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    const PadRecord read = page->DeviceState();
    EXPECT_EQ(read[1], kRingWaveMode);
    // Byte 1 holds the mode index and byte 3 the speed of 2 written by ChangeLighting.
    EXPECT_EQ(read[3], 2);

    // Profile 15's record lies past the headset's memory: it cannot be read.
    ASSERT_EQ(bus.hub->SwitchProfile("headset", 15), "");
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    // The failed read leaves the previous state untouched instead of a partial record.
    EXPECT_EQ(page->DeviceState(), read);
}

TEST_F(HeadsetDeviceTest, PageOneWritesAtSixtyFourAndReadsAtTwentyFive)
{
    const PadRecord record = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int written = 0;
    devices::PadRecordFetch fetch;
    // Runs on the device's worker: writes the record to page 1, makes page 1 the current profile,
    // then reads the current record back.
    page->RunOnDevice([&](const CStopEvent&) {
        written = devices::WritePadRecord(page->CommandLink(), record, 1);
        page->CommandLink().WriteParams(record.data(), 1, 0);  // the headset now reports profile 1
        fetch = devices::ReadPadRecord(page->CommandLink());
    });
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(written, kResultSuccess);
    const std::vector<std::uint8_t> parameters = Dump(sim::Region::Parameters);
    // Page 1's record lands at byte 64, while the read returns the bytes found at 25.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), parameters.begin() + 64));
    EXPECT_EQ(fetch.result, kResultSuccess);
    EXPECT_EQ(fetch.currentProfile, 1);
    EXPECT_TRUE(std::equal(fetch.record.begin(), fetch.record.end(), parameters.begin() + 25));
}

TEST_F(HeadsetDeviceTest, AnUnknownNotificationChangesNothing)
{
    const PadRecord before = page->DeviceState();
    page->AttachNotification(bus.NotificationPath(Headset), Headset);
    ASSERT_EQ(bus.hub->Notify("headset", 0x0404), "");
    // Long enough for any handling the notification would start; no exchange follows and the state
    // stays as before.
    QTest::qWait(700);
    ASSERT_TRUE(WaitForResults());
    EXPECT_TRUE(bus.TakeExchanges().empty());
    EXPECT_EQ(page->DeviceState(), before);
    page->DetachNotification(Headset);
}

TEST_F(HeadsetDeviceTest, TheAudioStartsOnceAndItsStateJoinsTheProfiles)
{
    EXPECT_EQ(audio.starts, 1);
    page->InitAudio();
    // The audio starts only once: a second InitAudio leaves the count at 1.
    EXPECT_EQ(audio.starts, 1);
    EXPECT_EQ(page->Sound().values[kMicInValue], 37);
    // A loaded library keeps the missing-library label hidden.
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("sound_missing_label"))->isHidden());
}

TEST_F(HeadsetDeviceTest, WithoutTheAudioLibraryTheSoundPanelSaysSoAndLightingStillWorks)
{
    audio.loaded = false;
    page->SetAudio(&audio);
    // Both an unloaded library and no library show the missing label.
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("sound_missing_label"))->isHidden());
    page->SetAudio(nullptr);
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("sound_missing_label"))->isHidden());
    ChangeLighting(kStaticMode, 4, 0, 255, 0);
    // Byte 7 is green, so lighting still reaches the headset without sound.
    EXPECT_EQ(Dump(sim::Region::Parameters)[7], 255);
}

TEST_F(HeadsetDeviceTest, WithoutTheSoundServersEqualiserThePanelSaysSoAndKeepsTheCurve)
{
    auto* line = page->findChild<QLabel*>(QStringLiteral("sound_server_label"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden());
    audio.sink.reset();
    page->RefreshPage();
    EXPECT_FALSE(line->isHidden());
    // The library is loaded; only the equaliser is missing, so the missing-library label stays
    // hidden.
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("sound_missing_label"))->isHidden());
    // The voice changer and surround have no sound path: their panels say so always.
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("voice_changer_missing_label"))->isHidden());

    // When the equaliser comes, the library says so and the line goes.
    audio.sink = "alsa_output.usb-headset";
    ASSERT_TRUE(audio.listener);
    // The listener the page gave the library; calling it makes the page look at the sink again.
    audio.listener();
    QTest::qWait(20);
    EXPECT_TRUE(line->isHidden());
}

TEST_F(HeadsetDeviceTest, AMicrophoneChangedElsewhereIsShownOnceTheLibraryTellsOfIt)
{
    auto* level = page->findChild<QSlider*>(QStringLiteral("6533_MicIn_slider"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->value(), 37);
    audio.micLevel = 64;
    // Told on the library's own thread; shown on the page's.
    std::thread([this] { audio.listener(); }).join();
    // The change is posted to the page's thread, so the slider moves only after events run.
    EXPECT_EQ(level->value(), 37);
    QTest::qWait(20);
    EXPECT_EQ(level->value(), 64);
    EXPECT_EQ(page->Sound().values[kMicInValue], 64);
}

TEST_F(HeadsetDeviceTest, TheLibrarysStartMessagesWaitUntilThePageIsBuilt)
{
    FakeAudio failing;
    failing.startTexts = {"ConfLibInit called failed!"};
    auto* other = qobject_cast<CHalvorinHS6533Device*>(builder.BuildShipped("hs6533device.xml"));
    ASSERT_NE(other, nullptr);
    QStringList shown;
    QObject::connect(other, &CHalvorinHS6533Device::AudioMessageShown, [&](const QString& text) {
        shown << text;
        // The box is modal: answer it as soon as it is up.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
    });
    other->SetAudio(&failing);
    other->CreatePage();
    // Start messages are held back while the page is built and shown once the event loop runs.
    EXPECT_TRUE(shown.isEmpty());
    QTest::qWait(50);
    EXPECT_EQ(shown, QStringList{QStringLiteral("ConfLibInit called failed!")});
    // Detaches the local fake before the page is deleted.
    other->SetAudio(nullptr);
    delete other;
}

TEST_F(HeadsetDeviceTest, ALibraryThatCannotLoadIsTheLineNotABox)
{
    FakeAudio missing;
    missing.loaded = false;
    missing.startTexts = {"The audio chip's library cannot be loaded: no such file"};
    auto* other = qobject_cast<CHalvorinHS6533Device*>(builder.BuildShipped("hs6533device.xml"));
    ASSERT_NE(other, nullptr);
    int boxes = 0;
    QObject::connect(other, &CHalvorinHS6533Device::AudioMessageShown, [&] { ++boxes; });
    other->SetAudio(&missing);
    other->CreatePage();
    QTest::qWait(20);
    EXPECT_EQ(boxes, 0);
    // A library that cannot load shows the missing label, with no message box.
    EXPECT_FALSE(other->findChild<QLabel*>(QStringLiteral("sound_missing_label"))->isHidden());
    other->SetAudio(nullptr);
    delete other;
}

TEST_F(HeadsetDeviceTest, TheLedButtonsAreBoundByName)
{
    for (int led = 0; led < kHeadsetLeds; ++led)
        EXPECT_EQ(static_cast<QWidget*>(page->GetLightButton(led)), page->findChild<QWidget*>(QStringLiteral("light_%1").arg(led)));
}

// Bytes 4 and 9-20 of the simulated headset's record are its own, and not zero.
std::vector<std::uint8_t> OwnBytes(const std::vector<std::uint8_t>& parameters)
{
    // Bytes the lighting write must not alter.
    std::vector<std::uint8_t> own;
    for (const std::size_t byte : {4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        own.push_back(parameters.at(byte));
    return own;
}

TEST_F(HeadsetDeviceTest, TheHeadsetsOwnRecordBytesSurviveALightingChangeAndAProfileSwitch)
{
    const std::vector<std::uint8_t> own = OwnBytes(Dump(sim::Region::Parameters));
    // Non-zero, so a write that zeroed them would be seen.
    ASSERT_NE(own, std::vector<std::uint8_t>(own.size(), 0));
    ChangeLighting(kStaticMode, 4, 255, 0, 0);
    EXPECT_EQ(Dump(sim::Region::Parameters)[6], 255);
    EXPECT_EQ(OwnBytes(Dump(sim::Region::Parameters)), own);
    EXPECT_TRUE(page->OwnBytesKnown());

    // Reloading, refreshing and writing again must keep the same bytes.
    page->ReloadProfile();
    page->RefreshPage();
    page->WriteSettings(0, 0, 0, 0, 0);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(OwnBytes(Dump(sim::Region::Parameters)), own);
}

TEST_F(HeadsetDeviceTest, ARecordThatCannotBeReadIsNeverWrittenAndTheStatusLineSaysSo)
{
    const std::vector<std::uint8_t> before = Dump(sim::Region::Parameters);
    sim::SimFault fault;
    fault.kind = sim::FaultKind::StatusFE;
    fault.command = kCmdReadParams;
    // Every read of the record fails with status FE.
    fault.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("headset", fault), "");
    ChangeLighting(kStaticMode, 4, 255, 0, 0);
    // The record could not be read, so nothing is written and the headset keeps its old record.
    EXPECT_EQ(Dump(sim::Region::Parameters), before);
    EXPECT_FALSE(page->OwnBytesKnown());
    const auto* line = page->findChild<QLabel*>(QStringLiteral("device_status_line"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(ui::TextId(line), QStringLiteral("device_read_missing_record_text"));

    // The next change reads again, and goes through.
    ASSERT_EQ(bus.hub->ClearFaults("headset"), "");
    ChangeLighting(kStaticMode, 4, 0, 0, 255);
    EXPECT_EQ(Dump(sim::Region::Parameters)[8], 255);
    // After reading succeeds, the write changes blue and carries the headset's own bytes over
    // unchanged.
    EXPECT_EQ(OwnBytes(Dump(sim::Region::Parameters)), OwnBytes(before));
    EXPECT_FALSE(line->isVisible());
}

TEST_F(HeadsetDeviceTest, RestoringTheDefaultsShowsAndKeepsTheDefaultSound)
{
    // Chooses equaliser 2 so the reset has something to undo.
    page->SoundSettings().SelectEqChoice(2);
    ASSERT_EQ(page->Sound().values[kEqType], 2);
    page->ReloadProfile();
    page->ResetFromProfile();
    // The shipped default document's equaliser preset.
    EXPECT_EQ(page->Sound().values[kEqType], 5);
    // The microphone level also returns to its default of 80.
    EXPECT_EQ(page->Sound().values[kMicInValue], 80);
    // The next sound change starts from the defaults, and so does the file.
    page->SoundSettings().ApplyMicLevel();
    CHs6533Profiledata onDisk;
    ASSERT_FALSE(onDisk.LoadDeviceSection(page->Profile().GetDocumentPath()).isNull());
    // The profile file on disk holds the default equaliser preset as well.
    EXPECT_EQ(onDisk.DeviceSection()["SystemSetStages"]["EqType"].asInt(), 5);
}

}  // namespace
}  // namespace q31::test
