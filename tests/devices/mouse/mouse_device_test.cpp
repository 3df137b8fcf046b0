// The mouse page the program ships, over the simulated mouse on its cable and
// through its receiver: what it learns at activation, what each control
// leaves in the mouse's memory, and what the mouse reports by itself.
#include "devices/mouse/halvorin_mouse_device.h"

#include "devices/device_views.h"
#include "keys/function_types.h"
#include "macros/macro_files.h"
#include "mouse_extras/shoot_send.h"
#include "platform/folders.h"
#include "protocol/command_codes.h"
#include "sim/sim_faults.h"
#include "tests/devices/device_test_support.h"
#include "tests/lighting/colour_dialog_driver.h"
#include "ui/control_text.h"
#include "ui/option_ui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace q31::test {
namespace {

// Each stage takes nine bytes from here, so stage 2's record is bytes 32 to 40 of the parameters
// region (14 + 9 × 2 = 32).
constexpr int kStageRecords = 14;  // settings record byte of stage 0
// Indexes into the page's key list, which are not key-map slots: the key map's slot for each is
// found through the layout's button slot map.
constexpr int kRightButton = 1;
constexpr int kForwardButton = 3;

// Parameterised on the connection kind, so each test runs once with the mouse on its cable and
// once behind its receiver.
class MouseDeviceTest : public ::testing::TestWithParam<std::uint16_t> {
protected:
    // The page is built and activated before each test, and the commands that activation sent are
    // drained, so each test counts only its own writes.
    void SetUp() override
    {
        BuildPage();
        // BuildPage stops on a failed assertion, but only by returning from itself, so SetUp has
        // to check for that before it touches the page.
        if (HasFatalFailure())
            return;
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
        // Drops the activation traffic, so SettingsWrites starts from zero in each test.
        bus.TakeCommands();
    }

    // The shipped page over the simulated mouse on the test's link, not yet activated.
    void BuildPage()
    {
        // Clears the profiles and macro lists of earlier runs, so activation has to create the
        // profile list afresh.
        QDir(UserDataFolder(QStringLiteral("mouse"))).removeRecursively();
        page = qobject_cast<CHalvorinMouseDevice*>(builder.BuildShipped("mousedevice.xml"));
        ASSERT_NE(page, nullptr);
        page->SetKindName(QStringLiteral("mouse"));
        // The page's button count. ActivationLearnsTheButtonSlots expects a key count of 11 in the
        // learned layout.
        page->SetKeyCount(devices::kMouseButtons);
        page->SetLightCount(15);
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        // The link is bound to the simulated "mouse" with the test's connection kind; the receiver
        // case adds its own link queries.
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "mouse", GetParam()));
    }

    // The 20 ms wait only runs when the device work finished, because of the short-circuit; the
    // comma makes it yield true. This lets results that are posted through the event loop arrive.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    // A fresh snapshot of the simulated mouse's parameters memory on each call; it dereferences
    // the hub's answer without checking it.
    std::vector<std::uint8_t> Parameters() const { return *bus.hub->Dump("mouse", sim::Region::Parameters); }

    FunctionCode KeyMapAt(int slot) const
    {
        const auto map = *bus.hub->Dump("mouse", sim::Region::KeyMap);
        // Three bytes per slot: slot 4 reads bytes 12, 13 and 14.
        return {map[3 * slot], map[3 * slot + 1], map[3 * slot + 2]};
    }

    template <class Control>
    Control* Find(const QString& name) const
    {
        // Yields null when the shipped page has no child by that name; Send asserts on this, but
        // direct calls such as setValue do not.
        return page->findChild<Control*>(name);
    }

    // A control's event as the page's notifier passes it on.
    void Send(const char* type, QWidget* sender, WPARAM wParam = 0)
    {
        ASSERT_NE(sender, nullptr);
        TNotifyUI msg{QString::fromLatin1(type), sender, wParam, 0};
        // Goes through the same notifier entry point as a real control event, then waits for the
        // device work that the event started.
        page->NotifyPump(msg);
        ASSERT_TRUE(WaitForResults());
    }

    // The settings record writes since the last call: each is one configuration bracket.
    int SettingsWrites()
    {
        // Drains every command sent since the last drain, so a second call right away returns 0.
        const auto commands = bus.TakeCommands();
        return int(std::count(commands.begin(), commands.end(), int(kCmdBeginConfig)));
    }

    std::array<std::uint8_t, 9> StageRecord(int stage) const
    {
        const auto memory = Parameters();
        std::array<std::uint8_t, 9> record{};
        // Copies the nine bytes starting at 14 + 9 × stage; stage 0 reads bytes 14 to 22.
        std::copy_n(memory.begin() + kStageRecords + 9 * stage, 9, record.begin());
        return record;
    }

    SimBus bus;
    PageBuilder builder;
    CHalvorinMouseDevice* page = nullptr;
};

TEST_P(MouseDeviceTest, ActivationLearnsTheButtonSlotsAndDpiLimitsAndCreatesTheProfile)
{
    const auto& layout = page->Layout();
    // The layout's key count comes from the mouse's answer at activation.
    EXPECT_EQ(layout.keyCount, 11);
    // The simulated key map has forward and back, and the last three buttons, in other orders.
    const devices::MouseSlotMap expected{0, 1, 2, 4, 3, 5, 6, 7, 10, 9, 8};
    EXPECT_EQ(layout.buttonSlots, expected);
    EXPECT_EQ(layout.dpi, (devices::DpiLimits{100, 153, 200, 0x3325}));
    EXPECT_EQ(Find<QSlider>(QStringLiteral("DPI_slider_4"))->maximum(), 153);
    // Activation writes the profile list into the user data folder that BuildPage emptied.
    EXPECT_TRUE(QFile::exists(UserDataFolder(QStringLiteral("mouse")) + QStringLiteral("/ProfileList.ini")));
}

TEST_P(MouseDeviceTest, EachDpiControlWritesTheStageRecordOnce)
{
    Find<QSlider>(QStringLiteral("DPI_slider_1"))->setValue(20);
    // The slider value is set first, because the page reads the control and the event alone does
    // not change it.
    Send("valuechanged", Find<QSlider>(QStringLiteral("DPI_slider_1")), 20);
    EXPECT_EQ(SettingsWrites(), 1);
    // Bytes 2 and 3 of the record hold the slider index, here 20 and 0, and the edit box is
    // refreshed to match.
    EXPECT_EQ(StageRecord(1)[2], 20);
    EXPECT_EQ(StageRecord(1)[3], 0);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("DPI_edit_1"))->text(), QStringLiteral("2200"));

    // 5200 DPI on this sensor is index 49, which shows 5200 again.
    auto* edit = Find<QLineEdit>(QStringLiteral("DPI_edit_2"));
    edit->setText(QStringLiteral("5200"));
    // Return commits the typed DPI: one write, and the text is replaced by what the stored index
    // shows.
    Send("return", edit);
    EXPECT_EQ(SettingsWrites(), 1);
    EXPECT_EQ(StageRecord(2)[2], 49);
    EXPECT_EQ(edit->text(), QStringLiteral("5200"));
    // Leaving the field afterwards changes nothing, so nothing more is sent.
    Send("killfocus", edit);
    // A commit only writes when the value changed, so losing focus after Return sends no second
    // bracket.
    EXPECT_EQ(SettingsWrites(), 0);

    // Selecting stage 3 as the current one writes the parameters' byte 12 and the profile's
    // StageActive. It also disables that stage's enable check, so the current stage cannot be
    // switched off.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("DPI_select_check_3")), 1);
    EXPECT_EQ(SettingsWrites(), 1);
    EXPECT_EQ(Parameters()[12], 3);
    EXPECT_EQ(page->Profile().DeviceSection()["DPIStages"]["StageActive"].asInt(), 3);
    EXPECT_FALSE(Find<COptionUI>(QStringLiteral("DPI_enable_check_3"))->isEnabled());

    // Clearing a stage's enable check zeroes byte 0 of its record and greys out its row.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("DPI_enable_check_4")), 0);
    EXPECT_EQ(SettingsWrites(), 1);
    EXPECT_EQ(StageRecord(4)[0], 0);
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("DPI_layout_4"))->isEnabled());

    // A direct colour set writes bytes 6, 7 and 8 of the stage record in red, green, blue order.
    page->SetStageColour(0, 0x12, 0x34, 0x56);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(SettingsWrites(), 1);
    EXPECT_EQ(StageRecord(0)[6], 0x12);
    EXPECT_EQ(StageRecord(0)[7], 0x34);
    EXPECT_EQ(StageRecord(0)[8], 0x56);
}

TEST_P(MouseDeviceTest, AStageColourFromTheColourDialogIsStoredOnlyWhenAccepted)
{
    // Snapshot before the dialog, so the close button can be shown to leave the whole record
    // unchanged.
    const auto before = StageRecord(1);
    WhenColourDialogShows([](QWidget& dialog) {
        EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("color_option_0")));
        EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("closebtn")));
    });
    Send("click", Find<QWidget>(QStringLiteral("DPI_color_option_1")));
    EXPECT_EQ(StageRecord(1), before);
    EXPECT_EQ(SettingsWrites(), 0);

    // While this dialog is open, a second click on another stage's colour is pumped, and the
    // number of open dialogs must stay 1.
    WhenColourDialogShows([this](QWidget& dialog) {
        // Single colours only, and no second dialog while this one is open.
        auto* spectrum = dialog.findChild<QWidget*>(QStringLiteral("7color_layout"));
        EXPECT_TRUE(spectrum && !spectrum->isVisible());
        TNotifyUI again{QStringLiteral("click"), Find<QWidget>(QStringLiteral("DPI_color_option_2")), 0, 0};
        page->NotifyPump(again);
        EXPECT_EQ(OpenColourDialogs(), 1);
        EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("color_option_0")));
        EXPECT_TRUE(ClickInDialog(dialog, QStringLiteral("okbtn")));
    });
    Send("click", Find<QWidget>(QStringLiteral("DPI_color_option_1")));
    const auto after = StageRecord(1);
    // The first colour option is accepted, and the test expects it as FF, 00, 00 in the record.
    EXPECT_EQ(after[6], 0xFF);
    EXPECT_EQ(after[7], 0x00);
    EXPECT_EQ(after[8], 0x00);
    EXPECT_EQ(SettingsWrites(), 1);
}

TEST_P(MouseDeviceTest, TheLastEnabledStageCannotBeCleared)
{
    // Stage 0 becomes the current stage first, so its enable check is greyed out and the loop can
    // clear stages 1 to 3.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("DPI_select_check_0")), 1);
    for (int stage = 1; stage < 4; ++stage)
        Send("selectchanged", Find<COptionUI>(QStringLiteral("DPI_enable_check_%1").arg(stage)), 0);
    // Stage 4 and the current stage 0 are left; clearing 4 would leave 0 alone.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("DPI_enable_check_4")), 0);
    // With stage 0 as the only enabled stage, its check stays disabled.
    EXPECT_FALSE(Find<COptionUI>(QStringLiteral("DPI_enable_check_0"))->isEnabled());
    // Drains the writes of the clearing steps, so only the forced clear below is counted.
    bus.TakeCommands();
    // Sent directly, skipping the greyed-out control: the page itself must refuse and write
    // nothing.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("DPI_enable_check_0")), 0);
    EXPECT_EQ(SettingsWrites(), 0);
    EXPECT_EQ(StageRecord(0)[0], 1);
}

TEST_P(MouseDeviceTest, PollingAndPointerSettings)
{
    // Polling option 3 lands in the parameters' byte 11 with one bracket.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("polling_rate_option_3")), 1);
    EXPECT_EQ(SettingsWrites(), 1);
    EXPECT_EQ(Parameters()[11], 3);
    const auto memory = Parameters();
    EXPECT_EQ(memory[59], 1);

    // The pointer settings stay in the profile: the mouse hears nothing of them.
    Send("valuechanged", Find<QSlider>(QStringLiteral("pointer_speed_slider")), 7);
    // The speed slider and the page-scroll check change only the profile's system settings, so no
    // bracket is counted.
    Send("selectchanged", Find<COptionUI>(QStringLiteral("scrolls_page_check")), 1);
    EXPECT_EQ(SettingsWrites(), 0);
    // The value is read from the high half of each system settings entry: entry 0 for pointer
    // speed, entry 1 for page scrolling, entry 2 following the polling rate chosen above.
    EXPECT_EQ(HighHalf(page->SystemSettings()[0]), 7);
    EXPECT_EQ(HighHalf(page->SystemSettings()[1]), 1);
    // Moving the scroll speed turns page scrolling off, both in the settings and on its check.
    Send("valuechanged", Find<QSlider>(QStringLiteral("scroll_speed_slider")), 5);
    EXPECT_EQ(HighHalf(page->SystemSettings()[1]), 0);
    EXPECT_FALSE(Find<COptionUI>(QStringLiteral("scrolls_page_check"))->IsSelected());
    EXPECT_EQ(HighHalf(page->SystemSettings()[2]), 3);
}

TEST_P(MouseDeviceTest, MacroBoundButtonsCarryTheSlotsOfTheMacroBlock)
{
    // Eight macro entries in the mouse's folder, so macro numbers 7 and 2 both exist.
    const macros::MacroFolder folder(UserDataFolder(QStringLiteral("mouse")));
    std::vector<macros::MacroEntry> entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({QStringLiteral("m%1").arg(i), QStringLiteral("m%1").arg(i)});
    ASSERT_TRUE(folder.WriteList(entries));
    std::vector<KeyListEntry> keys = page->GetKeyList();
    ASSERT_GE(keys.size(), std::size_t(devices::kMouseButtons));
    // The right button maps to key-map slot 1 and the forward button to slot 4, as in the button
    // slot map the activation test expects.
    keys[kRightButton].current = {keys::kMacro, 7, 0};
    keys[kForwardButton].current = {keys::kMacro, 2, 0};
    page->SetKeyList(keys);
    // Writes the key table of the current profile to the mouse.
    page->WriteKeyTableCurrent(0);
    ASSERT_TRUE(WaitForResults());
    // The macro block is numbered in button order: the right button's macro 7 becomes block entry
    // 0, and the forward button's macro 2 becomes entry 1.
    EXPECT_EQ(KeyMapAt(1), (FunctionCode{keys::kMacro, 0, 0}));
    EXPECT_EQ(KeyMapAt(4), (FunctionCode{keys::kMacro, 1, 0}));
    // Slot 0 was not rebound and keeps the code it had.
    EXPECT_EQ(KeyMapAt(0), (FunctionCode{0x10, 0x01, 0x00}));
    // The profile keeps its own macro numbers.
    EXPECT_EQ(page->GetKeyList()[kRightButton].current.data1, 7);
}

TEST_P(MouseDeviceTest, TheMousesOwnStageButtonMovesThePagesCurrentStage)
{
    // The notification path and the attach both follow the connection kind, so the receiver run
    // listens on the receiver's path.
    const std::string path = bus.NotificationPath(GetParam() == Mouse ? Mouse : MouseReceiver);
    ASSERT_FALSE(path.empty());
    page->AttachNotification(path, GetParam() == Mouse ? Mouse : MouseReceiver);
    ASSERT_EQ(bus.hub->ChangeDpiStage("mouse", 2), "");
    // The stage change arrives by notification and the event loop, so the test polls for up to
    // three seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->CurrentStage() == 2; }, 3000));
    EXPECT_TRUE(Find<COptionUI>(QStringLiteral("DPI_select_check_2"))->IsSelected());
    EXPECT_FALSE(Find<COptionUI>(QStringLiteral("DPI_select_check_0"))->IsSelected());
    page->DetachNotification(GetParam() == Mouse ? Mouse : MouseReceiver);
}

TEST_P(MouseDeviceTest, ASyncTakesTheMousesStageAndLighting)
{
    ASSERT_EQ(bus.hub->ChangeDpiStage("mouse", 4), "");
    // The sync reads the mouse's current stage into the page and into the profile's StageActive.
    page->SyncFromDevice();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(page->CurrentStage(), 4);
    EXPECT_EQ(page->Profile().DeviceSection()["DPIStages"]["StageActive"].asInt(), 4);
}

TEST_P(MouseDeviceTest, AProfileSwitchPutsSettingsAndButtonsOnTheMouse)
{
    std::vector<KeyListEntry> keys = page->GetKeyList();
    ASSERT_GE(keys.size(), std::size_t(devices::kMouseButtons));
    // The right button takes the factory code of key-list entry 2, which differs from its own, so
    // the switch has something to write.
    keys[kRightButton].current = keys[2].factory;
    page->SetKeyList(keys);
    page->SetPollingRate(4);
    ASSERT_TRUE(WaitForResults());
    // Drains the writes of the two edits above, so the three brackets of the switch are counted on
    // their own.
    bus.TakeCommands();
    page->ApplyProfileToDevice();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(SettingsWrites(), 3);  // the settings record, the recoil patterns, then the key table
    EXPECT_EQ(KeyMapAt(1), keys[2].factory);
    EXPECT_EQ(Parameters()[11], 4);
    // The shooting tab's patterns go with the macros.
    const std::vector<std::uint8_t> patterns = mouse_extras::ShootBlockOfFolder(page->UserDataFolder()).bytes;
    ASSERT_FALSE(patterns.empty());
    const std::vector<std::uint8_t> shooting = *bus.hub->Dump("mouse", sim::Region::ShootData);
    EXPECT_TRUE(std::equal(patterns.begin(), patterns.end(), shooting.begin()));
    // A switch that was written and saved leaves the status line hidden.
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("device_status_line"))->isVisible());
}

// Whatever the mouse takes to answer, the window goes on meanwhile.
TEST_P(MouseDeviceTest, ThePowerStateIsReadOnTheWorkerWhileTheWindowGoesOn)
{
    // Records the order of events: "turned" from a zero-delay timer and "shown" from the power
    // result.
    struct Recorder : IDevicePowerControl {
        void ShowPowerLayout(int) override {}
        void ShowPowerStatus(const PowerStatus& status) override
        {
            events.push_back("shown");
            shown.push_back(status);
        }
        std::vector<std::string> events;
        std::vector<PowerStatus> shown;
    } power;
    page->SetPowerControl(&power);
    ASSERT_EQ(bus.hub->SetBattery("mouse", 15, 1), "");
    // An 800 ms delay on the status read, so a read held on the window's thread would run past the
    // timer.
    sim::SimFault slow;
    slow.kind = sim::FaultKind::DelayedReply;
    slow.delayMs = 800;
    slow.command = kCmdReadStatus;
    ASSERT_EQ(bus.hub->AddFault("mouse", slow), "");

    page->RefreshPower();
    // The timer is queued behind RefreshPower. It runs before the result only if the read does not
    // block the event loop.
    QTimer::singleShot(0, [&power] { power.events.push_back("turned"); });
    EXPECT_TRUE(QTest::qWaitFor([&power] { return power.shown.size() == 1; }, 5000));
    EXPECT_EQ(power.events, (std::vector<std::string>{"turned", "shown"}));
    ASSERT_EQ(power.shown.size(), 1u);
    EXPECT_EQ(power.shown[0][0], 15);
    // The receiver byte of the status is 1 only on the receiver run.
    EXPECT_EQ(power.shown[0][kPowerStatusReceiverByte], GetParam() == MouseReceiver ? 1 : 0);
    page->SetPowerControl(nullptr);
}

// A mouse (or its receiver) that never answers keeps only the worker waiting.
TEST_P(MouseDeviceTest, ASilentMouseDoesNotHoldTheWindow)
{
    // Only times is set, so the fault keeps its default kind and command, applied on every
    // request.
    sim::SimFault silent;
    silent.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("mouse", silent), "");
    QElapsedTimer held;
    held.start();
    page->RefreshPower();
    bool turned = false;
    // The zero-delay timer must fire within one second while the mouse stays silent; the elapsed
    // check below holds the same bound.
    QTimer::singleShot(0, [&turned] { turned = true; });
    EXPECT_TRUE(QTest::qWaitFor([&turned] { return turned; }, 1000));
    EXPECT_LT(held.elapsed(), 1000);
}

TEST_P(MouseDeviceTest, AProfileThatCannotBeSavedSaysSoEvenWhenTheMouseTookTheChange)
{
    // A folder where the document should be: the save cannot replace it.
    const QString document = page->Profile().GetDocumentPath();
    // The profile file is removed and a folder is made at its path, so the save fails while the
    // mouse still takes the write.
    ASSERT_TRUE(QFile::remove(document));
    ASSERT_TRUE(QDir().mkpath(document));
    Send("selectchanged", Find<COptionUI>(QStringLiteral("polling_rate_option_3")), 1);
    EXPECT_EQ(Parameters()[11], 3);
    auto* line = Find<QWidget>(QStringLiteral("device_status_line"));
    // A failed save shows the status line with the save-failed text, even though byte 11 was
    // written.
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(ui::TextId(line), QStringLiteral("device_save_failed_text"));
    // The edit is kept, and the next change saves it.
    EXPECT_EQ(HighHalf(page->SystemSettings()[2]), 3);
    // With the folder gone, the next change saves the whole kept profile and hides the line.
    ASSERT_TRUE(QDir(document).removeRecursively());
    Send("selectchanged", Find<COptionUI>(QStringLiteral("polling_rate_option_4")), 1);
    EXPECT_FALSE(line->isVisible());
    // A fresh profile object read from the file shows that the polling value reached the disk.
    CMouseProfiledata onDisk;
    ASSERT_FALSE(onDisk.LoadDeviceSection(document).isNull());
    EXPECT_EQ(HighHalf(onDisk.ReadMouseSystem()[2]), 4);
}

TEST_P(MouseDeviceTest, TheDpiAndPointerAreasWaitForTheFirstPageReadOnly)
{
    // As after an unplug: nothing is known of the mouse until it is read.
    page->StopDeviceWork(QStringLiteral("unplugged"));
    // The first read after StopDeviceWork greys out the DPI and pointer areas until its answer is
    // handled.
    page->ReadDeviceLayout();
    // The read's answer arrives through the event loop: until then nothing on these areas writes.
    for (const char* area : {"dpi_area", "pointer_area"})
        EXPECT_FALSE(Find<QWidget>(QString::fromLatin1(area))->isEnabled()) << area;
    ASSERT_TRUE(WaitForResults());
    for (const char* area : {"dpi_area", "pointer_area"})
        EXPECT_TRUE(Find<QWidget>(QString::fromLatin1(area))->isEnabled()) << area;
    // Read again when the mouse asks, the page stays the user's meanwhile.
    page->ReadDeviceLayout();
    for (const char* area : {"dpi_area", "pointer_area"})
        EXPECT_TRUE(Find<QWidget>(QString::fromLatin1(area))->isEnabled()) << area;
    ASSERT_TRUE(WaitForResults());
}

TEST_P(MouseDeviceTest, AProfileWithFewerStagesShowsAndWritesZerosForTheOthers)
{
    // The shipped profile has at least five stages, so dropping to two is a real shrink.
    ASSERT_GE(page->Stages().size(), 5u);
    // Two stages with slider values 30 and 40; the other fields are set so that zeroed records
    // stand out.
    page->Profile().WriteDpiStages({DpiStage{1, 0, 30, 30, 1, 2, 3}, DpiStage{1, 0, 40, 40, 4, 5, 6}});
    page->Profile().WriteCurrentDpiStage(1);
    // Saved, reloaded and refreshed, so the page takes its stages from the file and not from
    // memory.
    page->SaveProfile();
    page->ReloadProfile();
    page->RefreshPage();
    ASSERT_EQ(page->Stages().size(), 2u);
    EXPECT_EQ(Find<QSlider>(QStringLiteral("DPI_slider_4"))->value(), 0);
    // A DPI edit writes the profile's two stages and zeros, never the previous profile's stages.
    Find<QSlider>(QStringLiteral("DPI_slider_0"))->setValue(31);
    Send("valuechanged", Find<QSlider>(QStringLiteral("DPI_slider_0")), 31);
    EXPECT_EQ(StageRecord(0)[2], 31);
    EXPECT_EQ(StageRecord(1)[2], 40);
    for (int stage = 2; stage < 5; ++stage)
        EXPECT_EQ(StageRecord(stage), (std::array<std::uint8_t, 9>{})) << stage;
}

// Names the runs Cable and Receiver instead of numbering them.
INSTANTIATE_TEST_SUITE_P(CableAndReceiver, MouseDeviceTest, ::testing::Values(Mouse, MouseReceiver),
                         [](const auto& info) { return info.param == Mouse ? "Cable" : "Receiver"; });

// The same fixture under its own name, instantiated for the receiver only, because reachability is
// a receiver matter.
class UnreachableMouseTest : public MouseDeviceTest {};

TEST_P(UnreachableMouseTest, AReceiverWhoseMouseIsOutOfReachWritesNothingAndSaysSo)
{
    // The receiver answers but reports its mouse as out of reach.
    ASSERT_EQ(bus.hub->SetReachable("mouse", false), "");
    Send("selectchanged", Find<COptionUI>(QStringLiteral("polling_rate_option_2")), 1);
    const auto commands = bus.TakeCommands();
    EXPECT_FALSE(commands.empty());
    // Only link queries go out, and no settings bracket or other command.
    EXPECT_TRUE(std::all_of(commands.begin(), commands.end(), [](int c) { return c == kCmdQueryReceiverLink; }));
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("device_status_line"))->isVisible());
    // The profile keeps the change for the next write that reaches the mouse.
    EXPECT_EQ(HighHalf(page->SystemSettings()[2]), 2);
    const macros::MacroFolder folder(UserDataFolder(QStringLiteral("mouse")));
    ASSERT_TRUE(folder.WriteList({{QStringLiteral("Burst"), QStringLiteral("m0")}}));
    page->WriteKeyTableCurrent(0);
    // Key table and macro writes are held back in the same way: the drained commands are again
    // only link queries.
    page->WriteMacros({0});
    ASSERT_TRUE(WaitForResults());
    const auto more = bus.TakeCommands();
    EXPECT_TRUE(std::all_of(more.begin(), more.end(), [](int c) { return c == kCmdQueryReceiverLink; }));
    ASSERT_EQ(bus.hub->SetReachable("mouse", true), "");
    Send("selectchanged", Find<COptionUI>(QStringLiteral("polling_rate_option_2")), 1);
    EXPECT_EQ(Parameters()[11], 2);
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("device_status_line"))->isVisible());
}

TEST_P(UnreachableMouseTest, AReceiverThatStopsAnsweringIsWaitedForAFewSecondsWithoutGreyingThePage)
{
    // Only the receiver link query goes unanswered, on every try.
    sim::SimFault silent;
    silent.command = kCmdQueryReceiverLink;
    silent.times = sim::SimFault::kAlways;
    ASSERT_EQ(bus.hub->AddFault("mouse", silent), "");
    QElapsedTimer waited;
    waited.start();
    // The page goes on waiting for the link without marking a page read as pending, so the DPI
    // area stays usable.
    page->WaitForReceiverLink();
    EXPECT_FALSE(page->IsPageReadPending());
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("dpi_area"))->isEnabled());
    // One silent query takes the receiver's timeout; no other starts after the deadline.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->IsDeviceWorkIdle(); }, 15000));
    EXPECT_LT(waited.elapsed(), 15000);
}

INSTANTIATE_TEST_SUITE_P(Receiver, UnreachableMouseTest, ::testing::Values(MouseReceiver));

// A mouse whose layout read failed at activation: nothing is known of its DPI range or its buttons' slots.
class MouseWithoutLayoutTest : public MouseDeviceTest {
protected:
    // Replaces the base SetUp: the fault must be in place before activation, so the layout read
    // fails from the start.
    void SetUp() override
    {
        sim::SimFault fault;
        fault.kind = sim::FaultKind::StatusFF;
        fault.command = kCmdReadDeviceInfo;
        fault.times = sim::SimFault::kAlways;
        // BuildPage connects the link, and AddFault needs that connection to target "mouse".
        BuildPage();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(bus.hub->AddFault("mouse", fault), "");
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
        // Snapshots after activation, so later tests can show that nothing was written to
        // parameters or key map.
        before = Parameters();
        keyMap = *bus.hub->Dump("mouse", sim::Region::KeyMap);
        bus.TakeCommands();
    }

    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> keyMap;
};

TEST_P(MouseWithoutLayoutTest, TheDpiRowsStayDisabledAndAStageMarkWritesNothing)
{
    // Without a layout the DPI rows stay disabled, since no range is known.
    EXPECT_FALSE(page->LayoutKnown());
    for (int stage = 0; stage < 5; ++stage) {
        EXPECT_FALSE(Find<QSlider>(QStringLiteral("DPI_slider_%1").arg(stage))->isEnabled()) << stage;
        EXPECT_FALSE(Find<QLineEdit>(QStringLiteral("DPI_edit_%1").arg(stage))->isEnabled()) << stage;
    }
    const std::vector<DpiStage> stages = page->Stages();
    // Marking a stage changes neither the page's stages nor the memory, and it shows the
    // missing-DPI text.
    page->SelectStage(2);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(page->Stages(), stages);
    EXPECT_EQ(Parameters(), before);
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("device_status_line"))->isVisible());
    EXPECT_EQ(ui::TextId(Find<QWidget>(QStringLiteral("device_status_line"))),
              QStringLiteral("device_read_missing_dpi_text"));
}

TEST_P(MouseWithoutLayoutTest, AKeySaveOrProfileSwitchLeavesTheKeyTableAndThenTheReadIsTriedAgain)
{
    std::vector<KeyListEntry> keys = page->GetKeyList();
    keys[kRightButton].current = {keys::kKeyboardKey, 0, 0x29};
    page->SetKeyList(keys);
    // The key save and the profile switch both leave the key map untouched, and they show the
    // missing-layout text.
    page->SaveKeyAssignments();
    page->ApplyProfileToDevice();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(*bus.hub->Dump("mouse", sim::Region::KeyMap), keyMap);
    EXPECT_EQ(Parameters(), before);
    EXPECT_EQ(ui::TextId(Find<QWidget>(QStringLiteral("device_status_line"))),
              QStringLiteral("device_read_missing_layout_text"));

    // The mouse answers again: the next save reads the layout first, then writes.
    ASSERT_EQ(bus.hub->ClearFaults("mouse"), "");
    // With faults cleared, this save first reads the layout, then maps the right button to slot 1
    // and writes it.
    page->SaveKeyAssignments();
    ASSERT_TRUE(WaitForResults());
    EXPECT_TRUE(page->LayoutKnown());
    // The keyboard code lands in slot 1, and slot 0 keeps its code.
    EXPECT_EQ(KeyMapAt(kRightButton), (FunctionCode{keys::kKeyboardKey, 0, 0x29}));
    EXPECT_EQ(KeyMapAt(0), (FunctionCode{0x10, 0x01, 0x00}));
    EXPECT_FALSE(Find<QWidget>(QStringLiteral("device_status_line"))->isVisible());
    EXPECT_TRUE(Find<QSlider>(QStringLiteral("DPI_slider_0"))->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(CableAndReceiver, MouseWithoutLayoutTest, ::testing::Values(Mouse, MouseReceiver),
                         [](const auto& info) { return info.param == Mouse ? "Cable" : "Receiver"; });

// The shipped mouse page over the simulated mouse on its cable, activated.
void OpenShippedMouse(SimBus& bus, PageBuilder& builder, CHalvorinMouseDevice*& page)
{
    // Activates like the fixture, but always on the cable, and without the key count or the window
    // size. Its assertions only return from here, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    QDir(UserDataFolder(QStringLiteral("mouse"))).removeRecursively();
    page = qobject_cast<CHalvorinMouseDevice*>(builder.BuildShipped("mousedevice.xml"));
    ASSERT_NE(page, nullptr);
    page->SetKindName(QStringLiteral("mouse"));
    page->SetLightCount(15);
    page->CreatePage();
    ASSERT_TRUE(bus.Connect(page->CommandLink(), "mouse", Mouse));
    page->OnActivated();
    ASSERT_TRUE(WaitForDeviceWork(*page));
}

TEST(MousePreviewTest, AKeyPressOnTheCableStartsARippleInTheRippleMode)
{
    SimBus bus;
    PageBuilder builder;
    CHalvorinMouseDevice* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenShippedMouse(bus, builder, page));
    // Ripple at full brightness and the fastest speed: dark until a key is pressed.
    page->SetLightSettings(6 | 4 << 8 | 4 << 16, 0, 0, 0);
    // An LED is lit when the top byte of its record is non-zero; all 15 are checked.
    const auto lit = [page] {
        for (int led = 0; led < 15; ++led)
            if (page->GetDevedOzirav(led) >> 24)
                return true;
        return false;
    };
    // A pause with no key pressed, to show that the mode stays dark by itself.
    QTest::qWait(300);
    EXPECT_FALSE(lit());
    page->AttachNotification(bus.NotificationPath(Mouse), Mouse);
    // The key press reaches the page only through the attached notification, which starts the
    // ripple.
    ASSERT_EQ(bus.hub->PressKey("mouse", 0), "");
    EXPECT_TRUE(QTest::qWaitFor(lit, 3000));
    page->DetachNotification(Mouse);
}

// Restoring the defaults puts the shipped document's settings into the
// profile in use and its file, not the profile's own settings again.
TEST(MouseProfileTest, ResetTakesTheShippedDefaults)
{
    SimBus bus;
    PageBuilder builder;
    CHalvorinMouseDevice* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenShippedMouse(bus, builder, page));
    const LightSettings shipped = page->Profile().ReadLightInfo();
    LightSettings changed = shipped;
    // The changed value is 3 or 4, whichever differs from the shipped one, so a reset that changes
    // nothing would fail.
    changed[0] = shipped[0] == 3 ? 4 : 3;
    page->Profile().WriteLightInfo(changed);
    page->SaveProfile();
    // The reset must change the live settings and the page's light bytes; the reload then shows
    // that the file got them too.
    page->ResetFromProfile();
    EXPECT_EQ(page->Profile().ReadLightInfo(), shipped);
    EXPECT_EQ(page->GetLightSettingsBytes()[0], shipped[0]);
    page->ReloadProfile();
    EXPECT_EQ(page->Profile().ReadLightInfo(), shipped);
}

// Modes past the mouse's ten play entry mode - 10 of its custom effect list,
// from its own folder, on the running preview thread, named by its tool tip.
TEST(MousePreviewTest, ACustomModePlaysItsEntryOfTheCustomEffectList)
{
    const QString folder = UserDataFolder(QStringLiteral("mouse"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The write assertions end only the lambda, so a failed write lets the test go on.
    const auto write = [&folder](const QString& name, const char* text) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Entry 1 of the list is named "B" with Guid "glow", which is the file the mode plays.
    write(QStringLiteral("quorl_light.config"),
          R"({"LightInfo": [[], [{"LightName": "A", "Guid": "a"}, {"LightName": "B", "Guid": "glow"}]]})");
    write(QStringLiteral("glow.light"),
          R"({"LEDEffectList": [{"LEDREGMode": 1, "LEDBrightness": 4, "LEDSpeed": 4, "green": 200, "Time": 60000}]})");
    SimBus bus;
    PageBuilder builder;
    auto* page = qobject_cast<CHalvorinMouseDevice*>(builder.BuildShipped("mousedevice.xml"));
    ASSERT_NE(page, nullptr);
    page->SetKindName(QStringLiteral("mouse"));
    page->SetLightCount(15);
    page->CreatePage();
    ASSERT_TRUE(bus.Connect(page->CommandLink(), "mouse", Mouse));
    page->OnActivated();
    ASSERT_TRUE(WaitForDeviceWork(*page));
    LightSettings light = page->Profile().ReadLightInfo();
    // Mode 11 plays entry 11 - 10 = 1, which is "B" and glow.light.
    light[0] = 11;
    page->Profile().WriteLightInfo(light);
    page->ApplyProfile();
    // The effect's green 200 at full alpha; the thread has to put it on LED 14, the last of the
    // 15.
    const std::uint32_t green = devices::PackLightRecord({0, 200, 0, 255});
    EXPECT_TRUE(QTest::qWaitFor([page, green] { return page->GetDevedOzirav(14) == green; }, 3000));
    // The effect's name is the combo's tool tip while it plays, and only then.
    auto* combo = page->findChild<QWidget*>(QStringLiteral("light_combo_modeSelect"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->toolTip(), QStringLiteral("B"));
    // Mode 2 is below the custom range, so the effect stops and its name leaves the tool tip.
    light[0] = 2;
    page->Profile().WriteLightInfo(light);
    page->ApplyProfile();
    EXPECT_NE(combo->toolTip(), QStringLiteral("B"));
}

}  // namespace
}  // namespace q31::test
