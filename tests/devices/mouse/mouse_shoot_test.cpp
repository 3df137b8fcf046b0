// The recoil patterns sent to the simulated mouse through the real HID path,
// on its cable and through its receiver, and from the mouse page's shooting tab.
#include "devices/mouse/halvorin_mouse_device.h"
#include "devices/mouse/mouse_link_gate.h"
#include "hid/hid_catalogue.h"
#include "mouse_extras/shoot_files.h"
#include "mouse_extras/shoot_send.h"
#include "platform/folders.h"
#include "profiles/json_file.h"
#include "protocol/command_codes.h"
#include "protocol/command_frame.h"
#include "sim/sim_faults.h"
#include "tests/devices/device_test_support.h"
#include "ui/option_ui.h"
#include "ui/resource_manager.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

using namespace q31::mouse_extras;

// Size of the simulated mouse's shooting memory region: the dump is checked to be this long, and a
// 4,840-byte block is too large for it.
constexpr std::size_t kSimShootMemory = 4096;

// One report sent to the mouse: its command and length bytes, and the two address bytes joined low
// byte first.
struct Sent {
    int command;
    int length;
    int address;
};

// Writes a pattern set of these bullet counts, each bullet a small move.
void WritePatterns(const QString& folder, const std::array<int, kGunCount>& bullets)
{
    const ShootFiles files(folder, folder);
    for (int gun = 0; gun < kGunCount; ++gun) {
        Json::Value document(Json::objectValue);
        document["Events"] = Json::Value(Json::arrayValue);
        // Bullet b of gun g is {b even, x = g + 1, up = false, y = b % 200, delay 90}, in the same
        // field order as the Bullet compared on the page tests.
        for (int b = 0; b < bullets[std::size_t(gun)]; ++b)
            StoreBullet(document, b, {b % 2 == 0, gun + 1, false, b % 200, 90});
        ASSERT_TRUE(files.Write(gun, document));
    }
}

// Each test runs twice, once with the mouse on its cable and once behind its receiver, chosen by
// the parameter passed to Connect.
class MouseShootLinkTest : public ::testing::TestWithParam<std::uint16_t> {
protected:
    void SetUp() override { ASSERT_TRUE(bus.Connect(link, "mouse", GetParam())); }

    bool ThroughReceiver() const { return GetParam() == MouseReceiver; }

    std::vector<Sent> TakeSent()
    {
        std::vector<Sent> sent;
        // Keeps only reports to the device that are long enough to hold both address bytes; the
        // address is the byte at kAddressByte plus 256 times the next byte.
        for (const sim::TrafficEntry& entry : bus.hub->Log().Entries())
            if (entry.direction == sim::Direction::ToDevice && entry.bytes.size() > kAddressByte + 1)
                sent.push_back({entry.bytes[kCommandByte], entry.bytes[kLengthByte],
                                entry.bytes[kAddressByte] | entry.bytes[kAddressByte + 1] << 8});
        // Clearing the log makes each call return only the reports sent since the previous one.
        bus.hub->Log().Clear();
        return sent;
    }

    ShootSendResult Send()
    {
        devices::MouseLinkGate gate(link);
        return SendShootPatterns(link, folder, gate.Gate());
    }

    // A copy of the simulated mouse's whole shooting region.
    std::vector<std::uint8_t> ShootMemory() const { return *bus.hub->Dump("mouse", sim::Region::ShootData); }

    TempFolder temp;
    QString folder = QString::fromStdString(temp.Sub("shoot"));
    SimBus bus;
    CDeviceLink link;
};

TEST_P(MouseShootLinkTest, TheBlockGoesIn56ByteChunksAfterTheDeviceInformation)
{
    WritePatterns(folder, {10, 0, 3, 12});  // 40 + 4 x 150 = 640 bytes
    // Going by the counts in this file's comments, each bullet written here makes six 4-byte
    // events after a 40-byte head: 25 bullets give 150 events, 2,729 give 65,536 bytes and 200
    // give 4,840.
    const std::vector<std::uint8_t> block = ShootBlockOfFolder(folder).bytes;
    ASSERT_EQ(block.size(), 640u);
    // Drops the traffic from Connect so that TakeSent sees only the send's reports.
    bus.hub->Log().Clear();

    EXPECT_EQ(Send().outcome, ShootSendOutcome::Sent);
    const std::vector<Sent> sent = TakeSent();
    std::vector<int> commands;
    std::vector<int> chunks;
    std::vector<int> addresses;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Link queries are checked as predecessors but are not part of the command sequence.
        if (sent[i].command == kCmdQueryReceiverLink)
            continue;
        // A report with the same command as the one before it continues that command, as the
        // chunks of one write do, so only the first report of a run enters commands and is checked
        // for a preceding query.
        const bool nextReport = i > 0 && sent[i - 1].command == sent[i].command;
        if (!nextReport) {
            commands.push_back(sent[i].command);
            // Through the receiver every command waits for the mouse to answer the query.
            EXPECT_EQ(ThroughReceiver(), i > 0 && sent[i - 1].command == kCmdQueryReceiverLink) << "report " << i;
        }
        if (sent[i].command == kCmdWriteShootData) {
            chunks.push_back(sent[i].length);
            addresses.push_back(sent[i].address);
        }
    }
    EXPECT_EQ(commands,
              (std::vector<int>{kCmdReadDeviceInfo, kCmdBeginConfig, kCmdWriteShootData, kCmdEndConfig}));
    std::vector<int> expectedChunks(11, 56);
    // 640 = 11 x 56 + 24: eleven full chunks and a last one of 24 bytes.
    expectedChunks.push_back(640 - 11 * 56);
    EXPECT_EQ(chunks, expectedChunks);
    // Addresses are byte offsets into the block, so the last chunk starts at 616.
    EXPECT_EQ(addresses.back(), 11 * 56);
    const std::vector<std::uint8_t> memory = ShootMemory();
    ASSERT_EQ(memory.size(), kSimShootMemory);
    // Only the first 640 bytes are compared; the rest of the 4,096-byte region is not checked.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), memory.begin()));
}

TEST_P(MouseShootLinkTest, ASetAbove65535BytesIsRefusedBeforeAnyCommand)
{
    WritePatterns(folder, {2729, 0, 0, 0});  // 16,374 events: 65,536 bytes
    bus.hub->Log().Clear();
    const ShootSendResult sent = Send();
    EXPECT_EQ(sent.outcome, ShootSendOutcome::TooManyBullets);
    // 2,728 bullets would make 65,512 bytes, within the limit, so exactly one bullet is too many.
    EXPECT_EQ(sent.bulletsTooMany, 1);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_P(MouseShootLinkTest, ABlockLargerThanTheMouseHoldsFailsAtTheWrite)
{
    WritePatterns(folder, {200, 0, 0, 0});  // 4,840 bytes
    bus.hub->Log().Clear();
    const ShootSendResult sent = Send();
    // 4,840 bytes is within the 65,535 limit but not within the 4,096-byte memory, so the send
    // gets as far as the write and fails there.
    EXPECT_EQ(sent.outcome, ShootSendOutcome::NotWritten);
    EXPECT_NE(sent.result, kResultSuccess);
    const auto brackets = bus.hub->Brackets("mouse");
    // Even after the failed write, the configuration bracket is not left open on the mouse.
    EXPECT_FALSE(brackets->open);
}

TEST_P(MouseShootLinkTest, NothingIsSentToAMouseThatIsOutOfReach)
{
    WritePatterns(folder, {3, 3, 3, 3});
    const std::vector<std::uint8_t> before = ShootMemory();
    // Only behind the receiver can the mouse be made unreachable; link queries may still go out,
    // but no other command.
    if (ThroughReceiver()) {
        ASSERT_EQ(bus.hub->SetReachable("mouse", false), "");
        bus.hub->Log().Clear();
        EXPECT_EQ(Send().outcome, ShootSendOutcome::Offline);
        for (const Sent& report : TakeSent())
            EXPECT_EQ(report.command, kCmdQueryReceiverLink);
    }
    // With the link closed, on cable or receiver alike, not even a query is sent.
    link.SetOpen(false);
    bus.hub->Log().Clear();
    EXPECT_EQ(Send().outcome, ShootSendOutcome::Offline);
    EXPECT_TRUE(TakeSent().empty());
    // Neither attempt changes the shooting memory.
    EXPECT_EQ(ShootMemory(), before);
}

TEST_P(MouseShootLinkTest, AFailedDeviceInformationReadWritesNothing)
{
    WritePatterns(folder, {3, 3, 3, 3});
    sim::SimFault fault;
    // The simulated mouse answers the device-information read with status FE, and the send stops
    // with that result before any configuration command.
    fault.kind = sim::FaultKind::StatusFE;
    fault.command = kCmdReadDeviceInfo;
    ASSERT_EQ(bus.hub->AddFault("mouse", fault), "");
    bus.hub->Log().Clear();
    const ShootSendResult sent = Send();
    EXPECT_EQ(sent.outcome, ShootSendOutcome::InfoNotRead);
    EXPECT_EQ(sent.result, kResultStatusFE);
    for (const Sent& report : TakeSent())
        EXPECT_TRUE(report.command == kCmdReadDeviceInfo || report.command == kCmdQueryReceiverLink);
}

INSTANTIATE_TEST_SUITE_P(CableAndReceiver, MouseShootLinkTest, ::testing::Values(Mouse, MouseReceiver));

// The shipped mouse page over the simulated mouse on its cable.
class MouseShootPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes pattern files a previous run left in the user data folder, so each test starts
        // from what the page itself creates.
        QDir(UserDataFolder(QStringLiteral("mouse"))).removeRecursively();
        page = qobject_cast<CHalvorinMouseDevice*>(builder.BuildShipped("mousedevice.xml"));
        ASSERT_NE(page, nullptr);
        page->SetKindName(QStringLiteral("mouse"));
        page->SetKeyCount(devices::kMouseButtons);
        // Kind, key count and light count are set before CreatePage; 15 matches the light zones
        // checked by the page test.
        page->SetLightCount(15);
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        // The page's own command link is connected on the cable, so what the page sends reaches
        // the simulated mouse.
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "mouse", Mouse));
        editor = page->ShootEditor();
        ASSERT_NE(editor, nullptr);
        // Option 5 is the shooting tab, as its accessible-name test shows; every test begins with
        // it open.
        Find<COptionUI>("mouse_device_seting_option_5")->click();
    }

    template <class Control>
    Control* Find(const char* name) const
    {
        // A missing control is recorded as a failure that names it.
        auto* control = page->findChild<Control*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Type(const char* edit, const QString& text)
    {
        // Focus and select-all make the typed text replace the field's content; Return then
        // commits it as a finished edit.
        QLineEdit* field = Find<QLineEdit>(edit);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    void Settle()
    {
        // Waits, lets queued events run for 20 ms, then waits again, so device work started by
        // those events is also finished.
        WaitForDeviceWork(*page);
        QTest::qWait(20);
        WaitForDeviceWork(*page);
    }

    QString StatusLine() const
    {
        const auto* line = page->findChild<QLabel*>(QStringLiteral("device_status_line"));
        // A missing or hidden label counts as empty, so only a message the user can see is
        // compared.
        return line && line->isVisible() ? line->text() : QString();
    }

    // Texts come from the resource manager by id, so expectations follow the loaded texts rather
    // than fixed strings.
    QString Text(const char* id) const { return CResourceManager::GetInstance().GetText(QLatin1String(id)); }

    SimBus bus;
    PageBuilder builder;
    CHalvorinMouseDevice* page = nullptr;
    CShootControlUI* editor = nullptr;
};

TEST_F(MouseShootPageTest, ABulletEditedOnTheTabAndSentLandsInTheMousesShootingMemory)
{
    const QString folder = page->UserDataFolder();
    // A readable pattern file exists for every gun before any edit, although SetUp emptied the
    // folder.
    for (int gun = 0; gun < kGunCount; ++gun)
        EXPECT_TRUE(ReadPatternFile(QDir(folder).filePath(ShootFileName(gun)))) << gun;
    ASSERT_TRUE(Find<QWidget>("ShootControlItem")->isVisible());

    Find<COptionUI>("shoot_gun_op_2")->click();
    Find<COptionUI>("bullet_op_3")->click();
    Find<QPushButton>("bullet_selected_next")->click();
    // Option 3 selects bullet 4 and next moves to bullet 5 of gun 2's 30; the label counts from 1,
    // so this is stored index 4.
    EXPECT_EQ(Find<QLabel>("bullet_select_index")->text(), QStringLiteral("5 / 30"));
    // Clicking flips the left/right check; the test reads the resulting state instead of assuming
    // the starting one.
    Find<COptionUI>("bullet_x_check")->click();
    Type("bullet_x_eidt", QStringLiteral("3"));
    Type("bullet_y_eidt", QStringLiteral("7"));
    Type("bullet_delay_eidt", QStringLiteral("90"));
    const bool left = Find<COptionUI>("bullet_x_check")->IsSelected();
    const bool up = Find<COptionUI>("bullet_y_check")->IsSelected();
    EXPECT_EQ(Find<COptionUI>("bullet_x_check")->text(),
              Text(left ? "mouse_move_to_left_text" : "mouse_move_to_right_text"));

    // Read before any save: each finished edit is already in the user's pattern file.
    const std::optional<Json::Value> stored = ReadPatternFile(QDir(folder).filePath(ShootFileName(2)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(BulletAt((*stored)["Events"], 4), (Bullet{left, 3, up, 7, 90}));

    Find<QPushButton>("shootdate_save_btn")->click();
    Settle();
    const std::vector<std::uint8_t> block = ShootBlockOfFolder(folder).bytes;
    ASSERT_FALSE(block.empty());
    const std::vector<std::uint8_t> memory = *bus.hub->Dump("mouse", sim::Region::ShootData);
    // The mouse's shooting memory begins with the block built from the same folder.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), memory.begin()));
    EXPECT_EQ(StatusLine(), Text("shoot_sent_text"));
}

TEST_F(MouseShootPageTest, OfflineNothingIsSentTheFileKeepsTheEditAndTheLineSaysSo)
{
    const std::vector<std::uint8_t> before = *bus.hub->Dump("mouse", sim::Region::ShootData);
    Type("bullet_y_eidt", QStringLiteral("300"));
    // Held within its range once typing is done.
    EXPECT_EQ(Find<QLineEdit>("bullet_y_eidt")->text(), QStringLiteral("255"));
    // Closing the page's link makes the save find the mouse offline.
    page->CommandLink().SetOpen(false);
    Find<QPushButton>("shootdate_save_btn")->click();
    Settle();
    EXPECT_EQ(*bus.hub->Dump("mouse", sim::Region::ShootData), before);
    EXPECT_EQ(StatusLine(), Text("shoot_offline_text"));
    const std::optional<Json::Value> stored = ReadPatternFile(QDir(page->UserDataFolder()).filePath(ShootFileName(0)));
    ASSERT_TRUE(stored);
    // The file holds the clamped value, in gun 0 bullet 0, the selection the tab opens with.
    EXPECT_EQ(BulletAt((*stored)["Events"], 0)->y, 255);
}

TEST_F(MouseShootPageTest, ResetAndImportFollowTheButtonsAndARefusedImportIsTold)
{
    QStringList notices;
    QString chosen;
    // The first prompt records each notice id; the other two both return chosen as the path.
    editor->SetPrompts({[&](const QString& id) { notices.push_back(id); }, [&] { return chosen; },
                        [&] { return chosen; }});
    const QString own = QDir(page->UserDataFolder()).filePath(ShootFileName(0));
    const QByteArray factory = [&] {
        QFile file(QDir(page->DefaultDataFolder()).filePath(ShootFileName(0)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto content = [&] {
        QFile file(own);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Any edit rewrites the user's file, so it differs from the factory copy until reset.
    Type("bullet_x_eidt", QStringLiteral("44"));
    EXPECT_NE(content(), factory);
    Find<QPushButton>("shootdate_reset_btn")->click();
    // Reset restores the factory bytes and reloads the fields.
    EXPECT_EQ(content(), factory);
    EXPECT_NE(Find<QLineEdit>("bullet_x_eidt")->text(), QStringLiteral("44"));

    TempFolder temp;
    chosen = QDir(QString::fromStdString(temp.Path())).filePath(QStringLiteral("broken.shoot"));
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An Events entry that is a bare number rather than a bullet object.
        file.write("{\"Events\": [1]}");
    }
    Find<QPushButton>("shootdate_import_btn")->click();
    EXPECT_EQ(notices, QStringList{QStringLiteral("shoot_import_refused_text")});
    // The refused import leaves the file as it was and gives exactly one notice.
    EXPECT_EQ(content(), factory);

    chosen.clear();
    // With an empty chosen path, export adds no new notice.
    Find<QPushButton>("shootdate_export_btn")->click();
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(MouseShootPageTest, EveryControlOfTheTabHasANameToSpeak)
{
    // Option 5 is named by the shooting tab's text.
    EXPECT_EQ(Find<QWidget>("mouse_device_seting_option_5")->accessibleName(), Text("ms_tab_shooting"));
    for (const QAbstractButton* button : editor->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->text().isEmpty() && button->accessibleName().isEmpty()) << button->objectName().toStdString();
    // These controls are checked for an accessible name whatever text they show.
    for (const char* name : {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt", "shoot_pattern_view",
                             "bullet_select_index", "bullet_selected_prev", "bullet_selected_next"})
        EXPECT_FALSE(Find<QWidget>(name)->accessibleName().isEmpty()) << name;
}

}  // namespace
}  // namespace q31::test
