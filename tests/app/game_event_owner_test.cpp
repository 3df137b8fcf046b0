// Game events on the keyboard page over the simulated keyboard, with the
// restore timer started and fired by the test.
#include "app/game_event_owner.h"

#include "app/lighting_owner.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "lighting/light_control_ui.h"
#include "platform/folders.h"
#include "tests/devices/device_test_support.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace q31::test {
namespace {

// The byte of the simulated keyboard's parameters region that the tests expect to follow the
// effect shown, both after an event and after the restore.
constexpr int kRecordMode = 1;
// The light settings byte that keeps the effect to come back to. From effect 25 it holds 1; from
// effect 4 it holds 4.
constexpr std::size_t kRestoreByte = 13;
// Read when used: the numbers are registered at program load, in another file.
UINT GameStart() { return g_hookAndGameMessages[20]; }
// The index into the registered message table is read at call time, once the table is filled.
UINT GameDeath() { return g_hookAndGameMessages[23]; }

class GameEventOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(UserDataFolder(QStringLiteral("keyboard"))).removeRecursively();
        page = builder.BuildShipped("keyboarddevice.xml");
        ASSERT_NE(page, nullptr);
        page->SetKindName(QStringLiteral("keyboard"));
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        ASSERT_TRUE(bus.Connect(page->CommandLink(), "keyboard", Keyboard));
        page->OnActivated();
        ASSERT_TRUE(Settled());
        editor = page->LightEditor();
        ASSERT_NE(editor, nullptr);
        // The events owner reads this pointer through its lambda on each call, so a test can set
        // it to null to stand for another page on show.
        current = page;
    }

    bool Settled() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    void ShowEffect(int effect)
    {
        // Byte 0 of the light settings is the effect. The record is stored and sent, and the
        // editor shows the same effect.
        LightSettings light = page->GetLightSettingsBytes();
        light[0] = std::uint8_t(effect);
        app::StoreAndSendLight(*page, light);
        editor->SelectEffect(effect);
        ASSERT_TRUE(Settled());
    }

    void Post(UINT message, WPARAM action, LPARAM effect)
    {
        // The action travels in WPARAM and the effect in LPARAM, as the events owner reads them.
        owners.DispatchMessage(message, action, effect);
        ASSERT_TRUE(Settled());
    }

    void FireTimer()
    {
        // The owners' timer starter only records requests, so the restore runs only when a test
        // fires it here.
        owners.DispatchTimer(CMainWnd::kTimerGameEffectRestore);
        ASSERT_TRUE(Settled());
    }

    int Effect() const { return page->GetLightSettingsBytes()[0]; }
    int RecordMode() const { return (*bus.hub->Dump("keyboard", sim::Region::Parameters))[kRecordMode]; }

    SimBus bus;
    PageBuilder builder;
    CHalvorinUSBDevice* page = nullptr;
    CLightControlUI* editor = nullptr;
    std::vector<std::pair<UINT, UINT>> timersStarted;
    // Records each timer request as an (id, ms) pair instead of starting it, so tests can compare
    // the list exactly.
    app::CNotifyOwners owners{[this](UINT id, UINT ms) {
        timersStarted.emplace_back(id, ms);
        return true;
    }};
    CHalvorinUSBDevice* current = nullptr;
    app::CGameEventOwner events{owners, [this] { return current; }};
};

// The restore timer request expected after each event: the main window's restore id with 5000 ms.
const std::pair<UINT, UINT> kRestoreTimer{CMainWnd::kTimerGameEffectRestore, 5000};

TEST_F(GameEventOwnerTest, ActionZeroFromEffect25ShowsTheEffectAndComesBackToEffect1)
{
    ShowEffect(25);
    page->CommandLink().SetEffectPause(true);
    Post(GameStart(), 0, 3);
    EXPECT_EQ(Effect(), 3);
    EXPECT_EQ(RecordMode(), 3);
    EXPECT_EQ(editor->GetSelectedEffect(), 3);
    EXPECT_EQ(page->GetLightSettingsBytes()[kRestoreByte], 1);
    // The event lifts the effect pause set before it, so the shown effect runs on the device.
    EXPECT_FALSE(page->CommandLink().EffectPause());
    EXPECT_EQ(timersStarted, (std::vector{kRestoreTimer}));

    FireTimer();
    EXPECT_EQ(Effect(), 1);
    EXPECT_EQ(RecordMode(), 1);
    EXPECT_EQ(editor->GetSelectedEffect(), 1);
}

TEST_F(GameEventOwnerTest, EveryEventRestartsTheTimerAndActionsOneAndTwoKeepTheEffectToComeBackTo)
{
    ShowEffect(4);
    Post(GameStart(), 0, 3);
    Post(GameDeath(), 1, 5);
    Post(GameDeath(), 2, 6);
    EXPECT_EQ(Effect(), 6);
    // Actions 1 and 2 leave the restore byte as the first event set it, so the effect shown before
    // the events is still the one restored.
    EXPECT_EQ(page->GetLightSettingsBytes()[kRestoreByte], 4);
    EXPECT_EQ(timersStarted, (std::vector{kRestoreTimer, kRestoreTimer, kRestoreTimer}));
    FireTimer();
    EXPECT_EQ(Effect(), 4);
    EXPECT_EQ(RecordMode(), 4);
}

TEST_F(GameEventOwnerTest, TheDeviceTheEventChangedComesBackAlsoWhenAnotherPageIsOnShow)
{
    ShowEffect(4);
    Post(GameStart(), 0, 3);
    // With no page reported as current, the timer still restores the device the event changed.
    current = nullptr;
    FireTimer();
    EXPECT_EQ(Effect(), 4);
    // Once back, a timer without an event changes nothing.
    current = page;
    ShowEffect(7);
    // After a restore, a timer fired without a new event leaves effect 7 as it is.
    FireTimer();
    EXPECT_EQ(Effect(), 7);
}

TEST_F(GameEventOwnerTest, AnEffectOffTheListOrAnActionOfThreeChangesNothing)
{
    ShowEffect(4);
    page->CommandLink().SetEffectPause(true);
    const LightSettings before = page->GetLightSettingsBytes();
    for (const auto& [action, effect] : std::vector<std::pair<WPARAM, LPARAM>>{
             {0, editor->GetEffectCount()}, {0, -1}, {1, 255}, {3, 2}, {7, 2}, {WPARAM(-1), 2}})
        Post(GameStart(), action, effect);
    EXPECT_EQ(page->GetLightSettingsBytes(), before);
    EXPECT_EQ(RecordMode(), 4);
    EXPECT_TRUE(page->CommandLink().EffectPause());
    EXPECT_TRUE(timersStarted.empty());
    // The last effect of the list is one.
    Post(GameStart(), 0, editor->GetEffectCount() - 1);
    EXPECT_EQ(Effect(), editor->GetEffectCount() - 1);
}

}  // namespace
}  // namespace q31::test
