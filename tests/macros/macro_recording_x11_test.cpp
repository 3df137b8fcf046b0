// Recording on the macro page with real input on a private X server: what is
// typed and clicked becomes the macro's rows, and the keyboard is free again
// whenever the recording ends.
#include "macros/device_hook.h"
#include "macros/hook_macro_capture.h"
#include "macros/macro_control_ui.h"
#include "macros/recorded_event.h"
#include "tests/common/temp_folder.h"
#include "tests/macros/macro_test_support.h"
#include "tests/macros/xvfb_display.h"
#include "tests/ui/ui_test_support.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QTableView>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace q31::macros {
namespace {

using test::XvfbDisplay;

// Upper bound in milliseconds for waiting until captured rows reach the table.
constexpr int kWaitMs = 10000;
// The pause between two typed keys, which the row before the second must hold.
constexpr int kPauseMs = 300;

class MacroRecordingX11Test : public test::XvfbTest {
protected:
    void SetUp() override
    {
        test::XvfbTest::SetUp();
        // The base set-up may skip the test or fail; returning here keeps the steps below from
        // using a display that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The hook is built on the private display by name, the capture on the hook, and the
        // editor records through the capture; members are destroyed in reverse order, so the
        // editor goes first and the hook last.
        hook = std::make_unique<CDeviceHook>(&context, display->Name());
        capture = std::make_unique<CHookMacroCapture>(*hook);
        editor = test::BuildMacroEditor();
        ASSERT_TRUE(editor);
        // The first prompt always answers yes, the second collects notice ids that the tests
        // expect to stay empty, and the last two return empty strings.
        editor->SetPrompts({[](const QString&) { return true; }, [this](const QString& id) { notices.append(id); },
                            [] { return QString(); }, [] { return QString(); }});
        editor->SetCapture(capture.get());
        const QString folder = QString::fromStdString(temp.Path());
        // A folder with one empty macro g0, selected and shown, so the recorded rows land in g0.
        test::WriteFolder(folder, {{"g0", Json::Value(Json::arrayValue)}});
        editor->SetMacroFolder(folder);
        editor->LoadMacroList();
        editor->findChild<QListWidget*>("macro_name_list")->setCurrentRow(0);
        editor->ShowSelectedMacro();
        // Shown at a fixed size so the stop button has a real place on the X screen for the
        // pointer moves.
        editor->resize(900, 600);
        editor->show();
    }

    int RowCount() const { return editor->findChild<QTableView*>("macro_action_list")->model()->rowCount(); }
    Json::Value Stored() const { return MacroFolder(QString::fromStdString(temp.Path())).ReadEvents("g0"); }
    void Click(const char* button)
    {
        // Sends the click notification straight to OnNotify with the named widget as sender,
        // without moving the real pointer; the assert message names a button that was not found.
        TNotifyUI msg{QStringLiteral("click"), editor->findChild<QWidget*>(button)};
        ASSERT_TRUE(msg.pSender) << button;
        editor->OnNotify(msg);
    }
    // The centre of the stop button, in the screen pixels the capture reports.
    QPoint StopButtonCentre() const
    {
        const QWidget* stop = editor->findChild<QWidget*>("macro_btn_stopredio");
        return stop->mapToGlobal(stop->rect().center());
    }

    q31::test::ShippedSkin skin;
    q31::test::TempFolder temp;
    QObject context;
    std::unique_ptr<CDeviceHook> hook;
    std::unique_ptr<CHookMacroCapture> capture;
    std::unique_ptr<CMacroControlUI> editor;
    QStringList notices;
};

// Action, type and button of a stored event.
std::string Summary(const Json::Value& event)
{
    // Uses the same text layout as KeyRow, so stored events and expected rows compare as strings.
    return event["Action"].asString() + " " + std::to_string(event["Type"].asInt()) + " " +
           std::to_string(event["Button"].asInt());
}

std::string KeyRow(std::uint16_t scan, bool down)
{
    // Builds the expected row for a scan code from KeyEventOf, so the test follows its mapping;
    // when there is no mapping, an empty string makes the comparison fail.
    const std::optional<RecordedEvent> key = KeyEventOf(scan, false, down);
    return key ? std::string(down ? "down" : "up") + " " + std::to_string(key->event.type) + " " +
                     std::to_string(key->event.button)
               : std::string();
}

TEST_F(MacroRecordingX11Test, TypedKeysAndClicksBecomeRowsInOrderWithTheTimeBetweenThem)
{
    Click("macro_btn_starredio");
    ASSERT_TRUE(editor->IsRecording());
    EXPECT_FALSE(capture->FocusOnly());
    EXPECT_TRUE(editor->findChild<QWidget*>("macro_record_focus_hint")->isHidden());

    // The press on the stop button's place ends a recording; it is no part of it.
    const QPoint stop = StopButtonCentre();
    ASSERT_TRUE(display->Xdotool({"mousemove", QString::number(stop.x()), QString::number(stop.y())}));
    ASSERT_TRUE(display->Xdotool({"click", "1"}));
    ASSERT_TRUE(display->Xdotool({"type", "a"}));
    QThread::msleep(kPauseMs);
    ASSERT_TRUE(display->Xdotool({"key", "b"}));
    // Two hundred pixels below the stop button, the clicks are expected to be recorded as ordinary
    // button rows.
    ASSERT_TRUE(display->Xdotool({"mousemove", QString::number(stop.x()), QString::number(stop.y() + 200)}));
    ASSERT_TRUE(display->Xdotool({"click", "1"}));
    ASSERT_TRUE(display->Xdotool({"click", "3"}));

    // Pumps events until eight rows arrive or kWaitMs passes; on timeout the row count is printed.
    EXPECT_TRUE(test::RunEventsUntil([&] { return RowCount() >= 8; }, kWaitMs)) << RowCount() << " rows";
    Click("macro_btn_stopredio");
    EXPECT_FALSE(editor->IsRecording());

    const Json::Value events = Stored();
    std::vector<std::string> rows;
    for (const Json::Value& event : events)
        rows.push_back(Summary(event));
    EXPECT_EQ(rows, (std::vector<std::string>{KeyRow(0x1E, true), KeyRow(0x1E, false), KeyRow(0x30, true),
                                              KeyRow(0x30, false), "down 1 1", "up 1 1", "down 1 2", "up 1 2"}));
    ASSERT_EQ(events.size(), 8u);
    // events[1] is the row just before the second key's press; 50 ms of slack allows for
    // scheduling.
    EXPECT_GE(std::stoi(events[1]["Delay"].asString()), kPauseMs - 50);
    // Nothing follows the last row, so its delay is zero.
    EXPECT_EQ(events[7]["Delay"].asString(), "0");
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(MacroRecordingX11Test, TheKeyboardIsFreeAfterStopAfterHidingThePageAndWithThePageGone)
{
    Click("macro_btn_starredio");
    ASSERT_TRUE(editor->IsRecording());
    // While recording, another client cannot grab the keyboard; each of the three ways of ending
    // below must give the grab back.
    EXPECT_FALSE(display->OtherCanGrabKeyboard());
    Click("macro_btn_stopredio");
    EXPECT_TRUE(display->OtherCanGrabKeyboard());

    Click("macro_btn_starredio");
    EXPECT_FALSE(display->OtherCanGrabKeyboard());
    // Hiding the page ends the recording by itself.
    editor->hide();
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_TRUE(display->OtherCanGrabKeyboard());

    editor->show();
    Click("macro_btn_starredio");
    EXPECT_FALSE(display->OtherCanGrabKeyboard());
    // Destroying the editor while it records must release the keyboard too.
    editor.reset();
    EXPECT_TRUE(display->OtherCanGrabKeyboard());
}

}  // namespace
}  // namespace q31::macros
