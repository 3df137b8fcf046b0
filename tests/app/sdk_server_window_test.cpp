// The SDK server in the window, over the simulated keyboard and mouse: the
// settings window's switch, and a client taking the keyboard in Direct - what
// reaches the simulated keyboard, what its page says, and that the profile
// files stay as they were.
#include "app/main_wnd.h"
#include "app/sdk_server_owner.h"
#include "devices/halvorin_usb_device.h"
#include "platform/folders.h"
#include "sdk_server/sdk_requests.h"
#include "sdk_server/sdk_server_config.h"
#include "sim/sim_hub.h"
#include "tests/app/desktop_test.h"
#include "tests/app/simulated_desktop.h"
#include "tests/sdk_server/sdk_test_controllers.h"
#include "ui/resource_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace q31::sdk_server;
using q31::sdk_server::testing::CSdkTestClient;

// Upper bound in milliseconds for each wait in this file, whether a qWaitFor condition or a client
// Receive, so a hung server fails the test instead of stalling it.
constexpr int kWaitMs = 10000;
// The mode byte that KeyboardMode reads from the simulated keyboard while a client drives it in
// Direct; the tests compare it against the mode recorded before any client connected.
constexpr int kLevelColourMode = 30;

// Packs a single value with CByteWriter so it can be sent as a packet body, here the protocol
// version the client asks for.
Bytes U32(std::uint32_t value)
{
    CByteWriter writer;
    writer.U32(value);
    return writer.Take();
}

// Every file of the user's Q-31 folder with a hash of its contents.
std::map<QString, QByteArray> UserFiles()
{
    // Keyed by full file path, so two snapshots can be compared path by path; a SHA-1 of the
    // contents is enough to see any change.
    std::map<QString, QByteArray> files;
    QDirIterator it(q31::UserDataFolder(QStringLiteral("keyboard")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        files[it.filePath()] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return files;
}

class SdkServerWindowTest : public q31::test::DesktopTest {
protected:
    // Stores a fresh free port and the on/off switch in the SDK server settings before the window
    // is built, so the window starts its server (or not) from them; both simulated devices are
    // attached by cable.
    CMainWnd& OpenWindow(bool serverOn)
    {
        m_port = q31::sdk_server::testing::FreePort();
        EXPECT_TRUE(WriteSdkServerSettings({serverOn, m_port}));
        QString error;
        m_window = q31::test::OpenWindowShowing(
            *m_hub, {{"keyboard", q31::sim::Route::Cable}, {"mouse", q31::sim::Route::Cable}}, &error);
        EXPECT_TRUE(m_window) << error.toStdString();
        return *m_window;
    }
    // The window with the server on, once it listens.
    CMainWnd* OpenListening()
    {
        CMainWnd& window = OpenWindow(true);
        // Returns null when the window failed to open or the server did not report listening
        // within kWaitMs, which callers turn into a failed ASSERT.
        if (!m_window || !QTest::qWaitFor([&] { return window.SdkServer().Status().listening; }, kWaitMs))
            return nullptr;
        return &window;
    }
    static void ExpectUnchanged(const std::map<QString, QByteArray>& files)
    {
        // Only paths in the earlier snapshot are compared, so a file added since then is not
        // looked at.
        const auto after = UserFiles();
        for (const auto& [path, hash] : files)
            EXPECT_EQ(after.at(path), hash) << path.toStdString() << " took what the client set";
    }
    std::uint8_t KeyboardMode() const
    {
        // Byte 1 of the keyboard's Parameters region is its current mode; 0xFF comes back when the
        // dump is missing or shorter than two bytes.
        const auto params = m_hub->Dump("keyboard", q31::sim::Region::Parameters);
        return params && params->size() > 1 ? (*params)[1] : 0xFF;
    }
    std::optional<Packet> Answer(CSdkTestClient& client)
    {
        // Waits in 5 ms steps through QTest::qWait, so the window's event loop keeps running and
        // the server can answer on this thread.
        return client.Receive(kWaitMs, [] { QTest::qWait(5); });
    }
    // A client named "page" that waits until both devices are offered.
    std::unique_ptr<CSdkTestClient> Connect()
    {
        auto client = std::make_unique<CSdkTestClient>(m_port);
        // The client asks for protocol version 4 first and waits for the reply before naming
        // itself; the name is sent with a terminating zero byte.
        client->Send(EncodePacket(0, PacketId::RequestProtocolVersion, U32(4)));
        EXPECT_TRUE(Answer(*client));
        client->Send(EncodePacket(0, PacketId::SetClientName, {'p', 'a', 'g', 'e', 0}));
        // Both devices come once their pages have read them.
        std::uint32_t count = 0;
        // Polls the controller count up to 100 times, 50 ms apart, until both devices are offered;
        // answers with another packet id leave count unchanged, and a missing answer ends the loop
        // early.
        for (int tries = 0; tries < 100 && count < 2; ++tries) {
            client->Send(EncodePacket(0, PacketId::RequestControllerCount));
            const auto answer = Answer(*client);
            if (!answer)
                break;
            if (answer->id == std::uint32_t(PacketId::RequestControllerCount))
                count = DecodeU32(answer->body).value_or(0);
            QTest::qWait(50);
        }
        EXPECT_EQ(count, 2u);
        return client;
    }
    // Controller 0 is the keyboard: the keyboards come first.
    static void KeyboardDirect(CSdkTestClient& client)
    {
        // SetCustomMode for controller 0 comes before the colours, which puts the keyboard in
        // Direct.
        client.Send(EncodePacket(0, PacketId::SetCustomMode));
        CByteWriter leds;
        // The leading size covers the 2-byte LED count plus 126 four-byte colours: 2 + 4 × 126 =
        // 506, so the whole body is 4 + 506 = 510 bytes.
        leds.U32(2 + 4 * 126);
        leds.U16(126);
        for (int i = 0; i < 126; ++i)
            leds.U32(MakeColour(0x40, 0x80, 0xC0));
        client.Send(EncodePacket(0, PacketId::UpdateLeds, leds.Take()));
    }

    std::uint16_t m_port = 0;
};

TEST_F(SdkServerWindowTest, DirectFromAClientReachesTheKeyboardAndNamesTheClientOnItsPage)
{
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(QStringLiteral("en.json")));
    CMainWnd* listening = OpenListening();
    ASSERT_TRUE(listening);
    CMainWnd& window = *listening;
    CHalvorinUSBDevice* keyboard = window.DeviceOfKind(kKindKeyboard);
    ASSERT_NE(keyboard, nullptr);
    // The mode from the active profile, read before any client connects, is what the keyboard has
    // to return to afterwards.
    const std::uint8_t profileMode = KeyboardMode();

    auto client = Connect();
    // The snapshot is taken after connecting but before Direct, so only changes made while the
    // client holds the keyboard would show up.
    const auto files = UserFiles();
    KeyboardDirect(*client);

    EXPECT_TRUE(QTest::qWaitFor([&] { return KeyboardMode() == kLevelColourMode; }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto frame = m_hub->Dump("keyboard", q31::sim::Region::LightFrame);
        // Sent channels 0x40, 0x80 and 0xC0 are expected in the frame as 0x3F, 0x7F and 0xBF, one
        // less each.
        return frame && frame->size() >= 3 && (*frame)[0] == 0x3F && (*frame)[1] == 0x7F && (*frame)[2] == 0xBF;
    }, kWaitMs)) << "the Direct colour at full brightness in the keyboard's frame";
    EXPECT_TRUE(keyboard->CommandLink().EffectPause());
    auto* line = keyboard->findChild<QLabel*>(QStringLiteral("device_sdk_client_line"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisibleTo(keyboard));
    EXPECT_TRUE(line->text().contains(QStringLiteral("page"))) << line->text().toStdString();
    // The client only took controller 0, so the mouse page must not carry a client line at all.
    EXPECT_FALSE(window.DeviceOfKind(kKindMouse)->findChild<QLabel*>(QStringLiteral("device_sdk_client_line")));

    // The client goes: the profile's record again, nothing of it kept in the files.
    client.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return KeyboardMode() == profileMode; }, kWaitMs))
        << int(KeyboardMode()) << " instead of " << int(profileMode);
    EXPECT_FALSE(keyboard->CommandLink().EffectPause());
    EXPECT_FALSE(line->isVisibleTo(keyboard));
    ExpectUnchanged(files);
}

TEST_F(SdkServerWindowTest, ClosingQ31GivesTheKeyboardItsProfilesRecordBack)
{
    ASSERT_TRUE(OpenListening());
    const std::uint8_t profileMode = KeyboardMode();
    auto client = Connect();
    KeyboardDirect(*client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return KeyboardMode() == kLevelColourMode; }, kWaitMs));
    // No wait follows the reset, so the profile's mode has to be written while the window is being
    // destroyed.
    m_window.reset();
    EXPECT_EQ(KeyboardMode(), profileMode) << "written before the device workers stopped";
}

TEST_F(SdkServerWindowTest, AKeyboardUnpluggedInDirectComesBackWithItsProfilesRecord)
{
    CMainWnd* listening = OpenListening();
    ASSERT_TRUE(listening);
    CMainWnd& window = *listening;
    CHalvorinUSBDevice* keyboard = window.DeviceOfKind(kKindKeyboard);
    ASSERT_NE(keyboard, nullptr);
    const std::uint8_t profileMode = KeyboardMode();
    auto client = Connect();
    const auto files = UserFiles();
    KeyboardDirect(*client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return KeyboardMode() == kLevelColourMode; }, kWaitMs));

    // The test treats an empty result from Unplug and Plug as success.
    ASSERT_TRUE(m_hub->Unplug("keyboard", q31::sim::Route::Cable).empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->CommandLink().IsOpen(); }, kWaitMs));
    ASSERT_TRUE(m_hub->Plug("keyboard", q31::sim::Route::Cable).empty());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The keyboard is looked up again instead of reusing the old pointer, and the device has
        // to be open and idle with the profile's mode before the wait ends.
        CHalvorinUSBDevice* back = window.DeviceOfKind(kKindKeyboard);
        return back && back->CommandLink().IsOpen() && back->IsDeviceWorkIdle() && KeyboardMode() == profileMode;
    }, kWaitMs)) << "the keyboard kept effect " << int(KeyboardMode());
    // Waits a little longer and checks again, so a late write of the Direct mode would still be
    // caught.
    QTest::qWait(200);
    EXPECT_EQ(KeyboardMode(), profileMode);
    ExpectUnchanged(files);
}

TEST_F(SdkServerWindowTest, TheSettingsWindowsSwitchStartsAndStopsTheServer)
{
    ASSERT_TRUE(CResourceManager::GetInstance().LoadLanguage(QStringLiteral("en.json")));
    CMainWnd& window = OpenWindow(false);
    ASSERT_TRUE(m_window);
    EXPECT_FALSE(window.SdkServer().Status().listening) << "off by default";
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    // The settings window is found by polling top-level widgets for a visible SetWnd, because it
    // is opened by the button click rather than by the test; an ASSERT failing here only leaves
    // the lambda, so done stays false and the wait below fails.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* settings : QApplication::topLevelWidgets()) {
            if (settings->objectName() != QLatin1String("SetWnd") || !settings->isVisible())
                continue;
            poll.stop();
            auto* check = settings->findChild<QAbstractButton*>(QStringLiteral("sdk_server_check"));
            auto* status = settings->findChild<QLabel*>(QStringLiteral("sdk_server_status"));
            auto* warning = settings->findChild<QLabel*>(QStringLiteral("sdk_server_warning"));
            ASSERT_TRUE(check && status && warning);
            EXPECT_EQ(settings->findChild<QSpinBox*>(QStringLiteral("sdk_server_port"))->value(), m_port);
            EXPECT_TRUE(warning->text().contains(QStringLiteral("every user of this computer")));
            EXPECT_FALSE(check->isChecked());
            check->click();
            // Each click must both store the switch in the settings file and start or stop the
            // server at once, with the status label following.
            EXPECT_TRUE(ReadSdkServerSettings().enabled) << "kept in Q-31.conf";
            EXPECT_TRUE(window.SdkServer().Status().listening);
            EXPECT_TRUE(status->text().contains(QStringLiteral("127.0.0.1:%1").arg(m_port))) << status->text().toStdString();
            check->click();
            EXPECT_FALSE(ReadSdkServerSettings().enabled);
            EXPECT_FALSE(window.SdkServer().Status().listening);
            EXPECT_EQ(status->text(), CResourceManager::GetInstance().GetText(QStringLiteral("sdk_server_off")));
            settings->close();
            done = true;
            return;
        }
    });
    poll.start();
    auto* settingsButton = window.GetPaintManager().FindControl<QAbstractButton>(QStringLiteral("setbtn"));
    ASSERT_NE(settingsButton, nullptr);
    // The click is queued rather than made directly, so it is delivered while qWaitFor below
    // processes events; the poll timer then fires from that event processing once the settings
    // window is up.
    QTimer::singleShot(0, settingsButton, &QAbstractButton::click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWaitMs));
}

}  // namespace
