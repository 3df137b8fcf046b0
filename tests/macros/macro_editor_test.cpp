/*
 * Drives the macro editor page through its public calls and simulated control clicks, using a
 * temporary macro folder, then checks both the rows shown and the macro files written.
 * MacroEditorTest builds the editor, answers its question, notice, save and open prompts from
 * fields each test sets beforehand, and plugs in FakeCapture in place of real input capture. Click
 * sends a "click" notification for a named control through OnNotify, as the page's own controls
 * would. MacroRecordingTest adds checks for the recording lock and the start and stop buttons, and
 * feeds InputEvents through the fake capture while a recording runs. The last test uses the real
 * hook capture and sends key events to the page's window.
 */
#include "macros/hook_macro_capture.h"
#include "macros/input_time.h"
#include "macros/macro_control_ui.h"
#include "macros/macro_event_model.h"
#include "macros/macro_event_row.h"
#include "macros/macro_limits.h"
#include "macros/recorded_event.h"
#include "profiles/json_file.h"
#include "tests/common/temp_folder.h"
#include "tests/macros/macro_test_support.h"
#include "tests/ui/ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QMenu>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace q31::macros;
using namespace q31::macros::test;
using q31::platform::InputEvent;

namespace {

// Starts or refuses as told, counts the releases, and hands the test's input
// to the editor while started.
class FakeCapture : public IMacroCapture {
public:
    // Records the requested mode either way. On failure it sets the failure text that the editor
    // shows as a notice and keeps no receiver, so later Feed calls deliver nothing.
    bool Start(int hookMode, QWidget*, Receiver receiver, QString& failureTextId) override
    {
        startedMode = hookMode;
        if (!startWorks)
            failureTextId = QStringLiteral("grab_failed");
        else
            m_receiver = std::move(receiver);
        return startWorks;
    }
    void Stop() override
    {
        // Dropping the receiver makes Feed return false after a stop. The recording test relies on
        // this to show the editor released the capture.
        m_receiver = nullptr;
        ++stops;
    }
    bool FocusOnly() const override { return focusOnly; }

    // Returns whether a receiver was there to take the event.
    bool Feed(const InputEvent& input) const
    {
        if (m_receiver)
            m_receiver(input);
        return bool(m_receiver);
    }

    bool startWorks = true;
    bool focusOnly = false;
    int startedMode = 0;
    int stops = 0;

private:
    Receiver m_receiver;
};

class MacroEditorTest : public ::testing::Test {
protected:
    // The four prompts are, in order: a confirm question answered with confirmAnswer, a notice
    // that is logged, the save path, and the open path. An empty path stands for a cancelled file
    // dialog.
    void SetUp() override
    {
        editor = BuildMacroEditor();
        ASSERT_TRUE(editor);
        editor->SetPrompts({
            [this](const QString& id) {
                questions.append(id);
                return confirmAnswer;
            },
            [this](const QString& id) { notices.append(id); },
            [this] { return savePath; },
            [this] { return openPath; },
        });
        editor->SetCapture(&capture);
    }
    // Destroys the editor while the capture and the temporary folder still exist, so it can
    // release the capture it holds.
    void TearDown() override { editor.reset(); }

    QString Folder() const { return QString::fromStdString(temp.Path()); }
    void Bind()
    {
        // The folder must be set before LoadMacroList reads the list from it.
        editor->SetMacroFolder(Folder());
        editor->LoadMacroList();
    }
    // Three macros; the second holds the events a, b and c (keys 4, 5, 6 down).
    void BindThree()
    {
        // Event takes the action, type, button and delay. Type 10 is used here for key events,
        // which LookOfEvent styles as keyboard rows.
        Json::Value events(Json::arrayValue);
        for (int key : {4, 5, 6})
            events.append(Event("down", 10, key, "10"));
        WriteFolder(Folder(), {{"g0", Json::Value(Json::arrayValue)}, {"g1", events}, {"g2", Json::Value(Json::arrayValue)}});
        Bind();
    }
    void SelectMacro(int row)
    {
        // Setting the row only moves the list's selection. ShowSelectedMacro then loads that
        // macro's events into the table.
        Names()->setCurrentRow(row);
        editor->ShowSelectedMacro();
    }
    QListWidget* Names() const { return editor->findChild<QListWidget*>("macro_name_list"); }
    // The event list as a person sees it: rows, the selected one, each row's texts.
    struct EventRows {
        QTableView* view;
        QAbstractItemModel* Model() const { return view->model(); }
        int count() const { return Model()->rowCount(); }
        int currentRow() const
        {
            const QModelIndexList rows = view->selectionModel()->selectedRows();
            // Returns -1 when no row is selected, which matches the editor's own "nothing
            // selected".
            return rows.isEmpty() ? -1 : rows.front().row();
        }
        void setCurrentRow(int row) const
        {
            // A negative row clears the selection. Any other row becomes current, with the whole
            // row selected.
            if (row < 0)
                view->selectionModel()->clear();
            else
                view->selectionModel()->setCurrentIndex(Model()->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                                   QItemSelectionModel::Rows);
        }
        QString Name(int row) const { return Model()->index(row, CMacroEventModel::kNameColumn).data().toString(); }
        QString Delay(int row) const { return Model()->index(row, CMacroEventModel::kDelayColumn).data().toString(); }
        // As the delay field commits what was typed when it is left.
        void TypeDelay(int row, const QString& text) const
        {
            // Writes through the model the same way the cell editor commits typed text when the
            // field is left.
            Model()->setData(Model()->index(row, CMacroEventModel::kDelayColumn), text);
        }
        void scrollToTop() const { view->scrollToTop(); }
        bool Shown(int row) const
        {
            // True only if the row's whole rectangle lies inside the visible viewport.
            return view->viewport()->rect().contains(view->visualRect(Model()->index(row, 0)));
        }
    };
    EventRows Rows() const { return {editor->findChild<QTableView*>("macro_action_list")}; }
    QWidget* Control(const char* name) const { return editor->findChild<QWidget*>(name); }
    QLineEdit* Field(const char* name) const { return editor->findChild<QLineEdit*>(name); }
    void Click(const char* name)
    {
        TNotifyUI msg{QStringLiteral("click"), Control(name)};
        // The ASSERT leaves only this helper when the control is missing. The calling test carries
        // on.
        ASSERT_TRUE(msg.pSender) << name;
        editor->OnNotify(msg);
    }
    // Reads back from disk, not from the editor, so the checks see what was actually saved.
    Json::Value StoredEvents(const QString& guid) const { return MacroFolder(Folder()).ReadEvents(guid); }
    std::vector<int> StoredButtons(const QString& guid) const
    {
        std::vector<int> buttons;
        for (const Json::Value& event : StoredEvents(guid))
            buttons.push_back(event["Button"].asInt());
        return buttons;
    }
    QStringList ListedGuids() const
    {
        QStringList guids;
        for (const MacroEntry& entry : MacroFolder(Folder()).ReadList())
            guids.append(entry.guid);
        return guids;
    }

    // Members are built in declaration order, so the skin and the folder exist before SetUp builds
    // the editor.
    q31::test::ShippedSkin skin;
    q31::test::TempFolder temp;
    FakeCapture capture;
    std::unique_ptr<CMacroControlUI> editor;
    QStringList questions;
    QStringList notices;
    bool confirmAnswer = true;
    QString savePath;
    QString openPath;
};

TEST_F(MacroEditorTest, BindingListsTheMacrosWithNothingSelected)
{
    BindThree();
    EXPECT_EQ(Names()->count(), 3);
    EXPECT_EQ(editor->GetMacroNames(), QStringList({"name of g0", "name of g1", "name of g2"}));
    // Loading the list selects no macro, so the event table starts empty.
    EXPECT_EQ(editor->GetSelectedMacro(), -1);
    EXPECT_EQ(Rows().count(), 0);
    SelectMacro(1);
    EXPECT_EQ(Rows().count(), 3);
    EXPECT_TRUE(Control("macro_action_layout")->isEnabled());
    EXPECT_TRUE(Control("macro_btn_export")->isEnabled());
}

TEST_F(MacroEditorTest, AddRenameAndTheirRefusals)
{
    Bind();
    QSignalSpy names(editor.get(), &CMacroControlUI::MacroNamesChanged);
    // New macros take the first free generated name, and the newest one becomes the selected
    // macro.
    EXPECT_EQ(editor->AddMacro(), "macro_1");
    EXPECT_EQ(editor->AddMacro(), "macro_2");
    EXPECT_EQ(editor->GetSelectedMacro(), 1);
    EXPECT_EQ(ListedGuids().size(), 2);
    EXPECT_TRUE(Control("macro_btn_name_sub")->isEnabled());

    Field("macro_edit_macroname")->setText("Jump");
    Click("macro_btn_name_edit");
    EXPECT_EQ(Names()->item(1)->text(), "Jump");
    EXPECT_EQ(MacroFolder(Folder()).ReadList()[1].name, "Jump");

    // Its own name in another case is taken; a blank name is ignored silently.
    Field("macro_edit_macroname")->setText("JUMP");
    // The rename to "JUMP" clashes with "Jump" regardless of case and raises notice
    // message_text_5. The blank name is dropped without any notice.
    Click("macro_btn_name_edit");
    Field("macro_edit_macroname")->setText("   ");
    Click("macro_btn_name_edit");
    EXPECT_EQ(notices, QStringList({"message_text_5"}));
    EXPECT_EQ(Names()->item(1)->text(), "Jump");
    // Two adds and one rename. Neither refused rename emits the signal.
    EXPECT_EQ(names.count(), 3);
}

TEST_F(MacroEditorTest, DeletingRemovesTheChosenMacroNotTheFirst)
{
    BindThree();
    SelectMacro(1);
    QSignalSpy deleted(editor.get(), &CMacroControlUI::MacroDeleted);
    Click("macro_btn_name_sub");
    // The editor asks message_text_4 before deleting. Only the selected macro's list entry and
    // file go, and MacroDeleted carries its row, 1.
    EXPECT_EQ(questions, QStringList({"message_text_4"}));
    EXPECT_EQ(ListedGuids(), QStringList({"g0", "g2"}));
    EXPECT_FALSE(QFile::exists(QDir(Folder()).filePath("g1.mac")));
    EXPECT_TRUE(QFile::exists(QDir(Folder()).filePath("g0.mac")));
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toInt(), 1);
    // The first macro is shown afterwards.
    EXPECT_EQ(editor->GetSelectedMacro(), 0);
    EXPECT_EQ(editor->GetMacroNames(), QStringList({"name of g0", "name of g2"}));
}

TEST_F(MacroEditorTest, DeletingAsksFirstAndTheLastOneDisablesTheTools)
{
    WriteFolder(Folder(), {{"only", Json::Value(Json::arrayValue)}});
    Bind();
    SelectMacro(0);
    // A "no" answer leaves the list and file untouched.
    confirmAnswer = false;
    Click("macro_btn_name_sub");
    EXPECT_EQ(ListedGuids(), QStringList({"only"}));
    confirmAnswer = true;
    Click("macro_btn_name_sub");
    EXPECT_TRUE(ListedGuids().isEmpty());
    // With no macro left, the event and edit tools are all disabled.
    for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export", "macro_btn_name_sub",
                             "macro_btn_name_edit"})
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
}

TEST_F(MacroEditorTest, MovesReorderRowsAndSaveTheFile)
{
    BindThree();
    SelectMacro(1);
    Rows().setCurrentRow(2);
    // Row 2 (key 6) moves up: {4, 5, 6} becomes {4, 6, 5}, and the selection follows it to row 1.
    // Every move writes the file at once.
    Click("macro_btn_up");
    EXPECT_EQ(StoredButtons("g1"), std::vector<int>({4, 6, 5}));
    EXPECT_EQ(Rows().currentRow(), 1);
    Click("macro_btn_uptop");
    EXPECT_EQ(StoredButtons("g1"), std::vector<int>({6, 4, 5}));
    EXPECT_EQ(Rows().currentRow(), 0);
    // Key 6 goes from the top to the bottom, restoring {4, 5, 6}, and the selection moves to row
    // 2.
    Click("macro_btn_downbottom");
    EXPECT_EQ(StoredButtons("g1"), std::vector<int>({4, 5, 6}));
    EXPECT_EQ(Rows().currentRow(), 2);
    // The last row down and the first row up stay where they are.
    Click("macro_btn_down");
    Rows().setCurrentRow(0);
    Click("macro_btn_up");
    // Only the last down from row 0 changes anything: {4, 5, 6} becomes {5, 4, 6}.
    Click("macro_btn_down");
    EXPECT_EQ(StoredButtons("g1"), std::vector<int>({5, 4, 6}));
    // A moved row shows its stored delay.
    EXPECT_EQ(Rows().Delay(1), "10");
}

TEST_F(MacroEditorTest, DeleteAndDeleteAllSave)
{
    BindThree();
    SelectMacro(1);
    // With no row selected, delete removes nothing.
    Click("macro_btn_delete");
    EXPECT_EQ(StoredButtons("g1").size(), 3u);
    Rows().setCurrentRow(1);
    Click("macro_btn_delete");
    EXPECT_EQ(StoredButtons("g1"), std::vector<int>({4, 6}));
    // After a delete, no row is selected.
    EXPECT_EQ(Rows().currentRow(), -1);
    Click("macro_btn_deleteall");
    EXPECT_TRUE(StoredEvents("g1").empty());
    EXPECT_EQ(Rows().count(), 0);
}

TEST_F(MacroEditorTest, CancelShowsTheSavedMacroAgain)
{
    BindThree();
    SelectMacro(1);
    Rows().setCurrentRow(0);
    // A direct DeleteEvent call leaves the file alone. Cancel reloading three rows shows this,
    // unlike the delete button above, which saved.
    editor->DeleteEvent();
    Click("macro_btn_cancel");
    ASSERT_EQ(Rows().count(), 3);
    EXPECT_EQ(Rows().Delay(0), "10");
}

TEST_F(MacroEditorTest, DelaysTypedAreClampedAndEmptyOnesBecomeZero)
{
    BindThree();
    SelectMacro(1);
    // 70000 is above the 16-bit limit and is stored as 65535. The empty text is stored as "0".
    Rows().TypeDelay(0, "70000");
    Rows().TypeDelay(1, "");
    Rows().TypeDelay(2, "123");
    // Digits only: the field takes nothing else.
    Rows().TypeDelay(2, "1e3");
    const Json::Value events = StoredEvents("g1");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["Delay"].asString(), "65535");
    EXPECT_EQ(events[1]["Delay"].asString(), "0");
    EXPECT_EQ(events[2]["Delay"].asString(), "123");
    EXPECT_EQ(Rows().Delay(0), "65535");
    EXPECT_EQ(Rows().Delay(1), "0");
}

TEST_F(MacroEditorTest, ClickItemOnAnEmptyMacroGivesPressThenRelease)
{
    Bind();
    editor->AddMacro();
    // A click item on an empty macro adds a press and a release of mouse type 1, button 1, each
    // with the default delay of "50".
    editor->OnMenuItem("left_click");
    const QString guid = ListedGuids().at(0);
    const Json::Value events = StoredEvents(guid);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["Action"].asString(), "down");
    EXPECT_EQ(events[1]["Action"].asString(), "up");
    for (const Json::Value& event : events) {
        EXPECT_EQ(event["Type"].asInt(), 1);
        EXPECT_EQ(event["Button"].asInt(), 1);
        EXPECT_EQ(event["Delay"].asString(), "50");
    }
}

TEST_F(MacroEditorTest, InsertedEventsGoAfterTheSelectionOrTheFirstRow)
{
    BindThree();
    SelectMacro(1);
    Rows().setCurrentRow(-1);
    // With no row selected, the new event goes after row 0, giving {4, 8, 5, 6}, and becomes the
    // selected row.
    editor->OnMenuItem("back_down");
    EXPECT_EQ(StoredButtons("g1"), std::vector<int>({4, 8, 5, 6}));
    EXPECT_EQ(Rows().currentRow(), 1);
    Field("mouse_x_left_edit")->setText("300");
    // The move event goes after the selected row 1, at index 2, as type 4.
    Click("macro_inset_moveleftkey_btn");
    const Json::Value events = StoredEvents("g1");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[2]["Type"].asInt(), 4);
    EXPECT_EQ(events[2]["Action"].asString(), "down");
    // One byte on the device: 300 is 255, shown as it is stored, never its low bits (44).
    EXPECT_EQ(events[2]["Button"].asInt(), 255);
    EXPECT_EQ(LookOfEvent(events[2]).actionText, "255");
    EXPECT_EQ(Field("mouse_x_left_edit")->text(), "255");
}

TEST_F(MacroEditorTest, ExportCopiesAndAnUnreadableSourceLeavesTheTargetAlone)
{
    BindThree();
    SelectMacro(1);
    const QString target = QDir(Folder()).filePath("out.mac");
    savePath = target;
    Click("macro_btn_export");
    // The export is a byte copy of the macro's own file.
    EXPECT_EQ(FileBytes(target), FileBytes(QDir(Folder()).filePath("g1.mac")));

    PutFile(target, "kept");
    QFile::remove(QDir(Folder()).filePath("g1.mac"));
    // With the source file gone, and then replaced by a folder, export fails and leaves the
    // existing target as it was.
    Click("macro_btn_export");
    EXPECT_EQ(FileBytes(target), QByteArray("kept"));
    ASSERT_TRUE(QDir(Folder()).mkdir("g1.mac"));
    Click("macro_btn_export");
    EXPECT_EQ(FileBytes(target), QByteArray("kept"));

    // A cancelled dialog does nothing.
    savePath.clear();
    Click("macro_btn_export");
    EXPECT_EQ(FileBytes(target), QByteArray("kept"));
}

TEST_F(MacroEditorTest, ImportAddsTheFileAsANewShownMacro)
{
    BindThree();
    SelectMacro(1);
    openPath = QDir(Folder()).filePath("g1.mac");
    QSignalSpy names(editor.get(), &CMacroControlUI::MacroNamesChanged);
    // The imported file becomes a new fourth macro named "macro_1" and is shown at once with its
    // three events. The name signal fires once.
    EXPECT_EQ(editor->ImportMacro(), "macro_1");
    EXPECT_EQ(Names()->count(), 4);
    EXPECT_EQ(editor->GetSelectedMacro(), 3);
    EXPECT_EQ(Rows().count(), 3);
    EXPECT_EQ(names.count(), 1);
    openPath.clear();
    // An empty open path stands for a cancelled dialog: no name is returned and no macro is added.
    EXPECT_TRUE(editor->ImportMacro().isEmpty());
    EXPECT_EQ(Names()->count(), 4);
}

// A file longer than one macro can be: at most 8154 events are shown and kept, and a line says so.
TEST_F(MacroEditorTest, AnOverlongFileIsCutOnImportAndOnShowWithOneLine)
{
    Json::Value events(Json::arrayValue);
    // Ten events more than the limit, alternating down and up over keys 4 to 23.
    for (int i = 0; i < kMaxMacroEvents + 10; ++i)
        events.append(Event(i % 2 ? "up" : "down", 10, 4 + i % 20, "1"));
    WriteFolder(Folder(), {{"long", events}});
    Bind();
    QSignalSpy cut(editor.get(), &CMacroControlUI::MacroEventsCut);
    SelectMacro(0);
    EXPECT_EQ(Rows().count(), kMaxMacroEvents);
    ASSERT_EQ(cut.count(), 1);
    // The cut is reported once, with the path of the file that was too long.
    EXPECT_TRUE(cut.at(0).at(0).toString().endsWith("long.mac"));
    // The next save keeps what is shown.
    Click("macro_btn_save");
    // Saving after the cut writes only the kMaxMacroEvents rows that are shown.
    EXPECT_EQ(StoredEvents("long").size(), Json::ArrayIndex(kMaxMacroEvents));

    ASSERT_TRUE(QDir(Folder()).mkpath("source"));
    WriteFolder(QDir(Folder()).filePath("source"), {{"hostile", events}});
    openPath = QDir(Folder()).filePath("source/hostile.mac");
    EXPECT_EQ(editor->ImportMacro(), "macro_1");
    EXPECT_EQ(Rows().count(), kMaxMacroEvents);
    ASSERT_EQ(cut.count(), 2);
    // On import, the cut names the source file, not the copy in the macro folder.
    EXPECT_EQ(cut.at(1).at(0).toString(), openPath);
    EXPECT_EQ(StoredEvents(ListedGuids().at(1)).size(), Json::ArrayIndex(kMaxMacroEvents));
}

// Recording goes into the selected macro: with none there is nothing to start and nothing to lose.
TEST_F(MacroEditorTest, RecordIsOnlyOfferedWhileAMacroIsSelected)
{
    BindThree();
    EXPECT_FALSE(Control("macro_btn_starredio")->isEnabled());
    // With no macro selected, StartRecording refuses and the capture is never started (its mode
    // stays 0).
    EXPECT_FALSE(editor->StartRecording(3, 4));
    EXPECT_EQ(capture.startedMode, 0);
    EXPECT_FALSE(editor->IsRecording());
    SelectMacro(1);
    EXPECT_TRUE(Control("macro_btn_starredio")->isEnabled());
    Names()->setCurrentRow(-1);
    editor->ShowSelectedMacro();
    EXPECT_FALSE(Control("macro_btn_starredio")->isEnabled());
}

TEST_F(MacroEditorTest, EventMenuOffersEveryItem)
{
    Bind();
    QMenu* menu = editor->OpenEventMenu(QPoint(10, 10));
    ASSERT_TRUE(menu);
    QStringList items;
    for (const QAction* action : menu->findChildren<QAction*>())
        items.append(action->objectName());
    for (const char* item : {"left_down", "left_up", "left_click", "middle_down", "middle_up", "middle_click",
                             "right_down", "right_up", "right_click", "forward_down", "forward_up", "forward_click",
                             "back_down", "back_up", "back_click", "redio_previous_record_time",
                             "redio_previous_constant_time", "redio_previous_ignore_time", "redio_later_record_time",
                             "redio_later_constant_time", "redio_later_ignore_time", "macro_action_edit"})
        EXPECT_TRUE(items.contains(item)) << item;
    // A second request closes the first menu.
    QPointer<QMenu> first(menu);
    editor->OpenEventMenu(QPoint(10, 10));
    // Lets the close of the first menu take effect before it is checked.
    QApplication::processEvents();
    EXPECT_TRUE(!first || !first->isVisible());
}

TEST_F(MacroEditorTest, RowsShowKeyAndButtonNames)
{
    const EventRowLook key = LookOfEvent(Event("down", 10, 4, "0"));
    const EventRowLook win = LookOfEvent(Event("up", 9, 0x08, "0"));
    // Button 8 names the keyboard event (type 9) and the mouse event (type 1) differently. In the
    // mouse event it is the back button.
    const EventRowLook back = LookOfEvent(Event("down", 1, 0x08, "0"));
    EXPECT_FALSE(key.nameKey.isEmpty());
    EXPECT_FALSE(win.nameKey.isEmpty());
    EXPECT_NE(key.nameKey, win.nameKey);
    EXPECT_EQ(key.nameStyle, "macro_label_keyboard_style");
    EXPECT_EQ(key.actionStyle, "macro_label_down_style");
    EXPECT_EQ(win.actionStyle, "macro_label_up_style");
    EXPECT_EQ(back.nameKey, "mouse_key_back");
    EXPECT_EQ(back.nameStyle, "macro_label_mouse_style");
}

// PC set-1 scan codes for the A and Z keys.
constexpr std::uint16_t kScanA = 0x1E;
constexpr std::uint16_t kScanZ = 0x2C;

InputEvent Key(std::uint32_t timeMs, std::uint16_t scan, bool down)
{
    InputEvent input;
    input.timeMs = timeMs;
    input.scan = scan;
    input.down = down;
    return input;
}

InputEvent Button(std::uint32_t timeMs, int button, bool down, QPoint at)
{
    InputEvent input;
    input.kind = InputEvent::Kind::Button;
    input.timeMs = timeMs;
    input.button = button;
    input.down = down;
    input.x = at.x();
    input.y = at.y();
    return input;
}

int UsageOf(std::uint16_t scan)
{
    // Turns a scan code into the Button value the editor stores, so expectations do not hard-code
    // usage numbers.
    return KeyEventOf(scan, false, true)->event.button;
}

class MacroRecordingTest : public MacroEditorTest {
protected:
    // Recording locks both the event table and the name tab.
    bool Locked() const { return !Control("macro_action_list")->isEnabled() && !Control("macro_name_tab")->isEnabled(); }
    bool StartShown() const
    {
        // True when the start button is visible and the stop button is hidden, the state outside a
        // recording.
        return !Control("macro_btn_starredio")->isHidden() && Control("macro_btn_stopredio")->isHidden();
    }
    // Button and delay of each stored event of the macro "g1".
    std::vector<std::pair<int, std::string>> Stored() const
    {
        std::vector<std::pair<int, std::string>> events;
        for (const Json::Value& event : StoredEvents("g1"))
            events.emplace_back(event["Button"].asInt(), event["Delay"].asString());
        return events;
    }
    // Shown with the three macros and the second, of three events, selected.
    void ShowSecondMacro()
    {
        BindThree();
        SelectMacro(1);
        // The page is shown at a real size, so button positions and list scrolling have actual
        // screen geometry.
        editor->resize(900, 600);
        editor->show();
    }
};

TEST_F(MacroRecordingTest, ACaptureThatCannotStartEndsTheRecordingAtOnce)
{
    BindThree();
    SelectMacro(1);
    capture.startWorks = false;
    QSignalSpy changes(editor.get(), &CMacroControlUI::RecordingChanged);
    Click("macro_btn_starredio");
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(StartShown());
    EXPECT_EQ(notices, QStringList({"grab_failed"}));
    // RecordingChanged fires twice, true and then false, and the failed capture is still stopped.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_GE(capture.stops, 1);

    editor->SetCapture(nullptr);
    Click("macro_btn_starredio");
    // With no capture at all, starting also fails and adds a second notice.
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(MacroRecordingTest, CapturedKeysBecomeRowsWithTheTimeBetweenThemAndAreSavedOnStop)
{
    ShowSecondMacro();
    capture.focusOnly = true;
    const std::uint32_t start = InputTimeMs();
    Click("macro_btn_starredio");
    // The record button starts the capture in mode 4.
    EXPECT_EQ(capture.startedMode, 4);
    EXPECT_TRUE(Locked());
    EXPECT_FALSE(StartShown());
    EXPECT_FALSE(Control("macro_record_focus_hint")->isHidden());

    capture.Feed(Key(start + 100, kScanA, true));
    // The repeated key-down while the key is held adds no row. The delay of the first down is
    // still measured to the release: 2100 - 100 = 2000.
    capture.Feed(Key(start + 300, kScanA, true));  // held: the keyboard repeats it
    capture.Feed(Key(start + 2100, kScanA, false));
    ASSERT_EQ(Rows().count(), 5);
    EXPECT_EQ(Rows().Delay(3), "2000");
    // The newest row has no next event yet, so its delay is 0.
    EXPECT_EQ(Rows().Delay(4), "0");

    Click("macro_btn_stopredio");
    EXPECT_EQ(capture.stops, 1);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(StartShown());
    EXPECT_TRUE(Control("macro_record_focus_hint")->isHidden());
    // The first event of the page's life has no time before it to give the last row.
    const int a = UsageOf(kScanA);
    // The existing last row keeps "10" because no earlier event on this page gives a time to
    // measure from.
    EXPECT_EQ(Stored(), (std::vector<std::pair<int, std::string>>{{4, "10"}, {5, "10"}, {6, "10"}, {a, "2000"}, {a, "0"}}));

    // A later recording gives the last row the time since it started.
    const std::uint32_t again = InputTimeMs();
    ASSERT_TRUE(editor->StartRecording(1, 4));
    capture.Feed(Key(again + 700, kScanZ, true));
    // In a second recording, the previous last row gets the time from the recording's start to the
    // first new event, 700 ms.
    EXPECT_EQ(Rows().Delay(4), "700");
    editor->StopRecording();
    // After the stop, the capture has no receiver, so the fed key is lost and the row count stays
    // 6.
    EXPECT_FALSE(capture.Feed(Key(again + 800, kScanZ, false)));
    EXPECT_EQ(Rows().count(), 6);
}

TEST_F(MacroRecordingTest, MenuItemsInsertBeforeOrAfterTheSelectionOrReplaceItsKey)
{
    ShowSecondMacro();
    const int z = UsageOf(kScanZ);
    const std::uint32_t now = InputTimeMs();

    Rows().setCurrentRow(1);
    editor->OnMenuItem("redio_previous_ignore_time");
    // Inserting before the selection without time starts the capture in mode 8. The new rows get
    // delay 0.
    EXPECT_EQ(capture.startedMode, 8);
    capture.Feed(Key(now, kScanZ, true));
    capture.Feed(Key(now, kScanZ, false));
    EXPECT_EQ(Rows().currentRow(), 3);  // still the row chosen, now after the two
    editor->StopRecording();
    EXPECT_EQ(Stored(), (std::vector<std::pair<int, std::string>>{{4, "10"}, {z, "0"}, {z, "0"}, {5, "10"}, {6, "10"}}));

    Rows().setCurrentRow(0);
    editor->OnMenuItem("redio_later_ignore_time");
    EXPECT_EQ(capture.startedMode, 16);
    capture.Feed(Key(now, kScanA, true));
    capture.Feed(Key(now, kScanA, false));
    // Inserting after row 0 puts the two new rows at 1 and 2, and the selection ends on row 2, the
    // last one inserted.
    EXPECT_EQ(Rows().currentRow(), 2);
    editor->StopRecording();
    const int a = UsageOf(kScanA);
    EXPECT_EQ(StoredButtons("g1"), (std::vector<int>{4, a, a, z, z, 5, 6}));

    // Replacing keeps the row's action and delay and shows the new key's name.
    Rows().setCurrentRow(6);
    const QString oldName = Rows().Name(6);
    editor->OnMenuItem("macro_action_edit");
    // Replacing a key uses mode 32. The release that follows adds no row, so the count stays 7.
    EXPECT_EQ(capture.startedMode, 32);
    capture.Feed(Key(now, kScanZ, true));
    capture.Feed(Key(now, kScanZ, false));
    EXPECT_EQ(Rows().count(), 7);
    EXPECT_NE(Rows().Name(6), oldName);
    editor->StopRecording();
    const Json::Value replaced = StoredEvents("g1")[6];
    EXPECT_EQ(replaced["Button"].asInt(), z);
    EXPECT_EQ(replaced["Action"].asString(), "down");
    EXPECT_EQ(replaced["Delay"].asString(), "10");
}

TEST_F(MacroRecordingTest, AClickOnTheStopButtonIsNotRecordedOtherClicksAre)
{
    ShowSecondMacro();
    ASSERT_TRUE(editor->StartRecording(3, 4));
    QWidget* stop = Control("macro_btn_stopredio");
    const QPoint onStop = stop->mapToGlobal(stop->rect().center());
    const QPoint elsewhere = onStop + QPoint(0, stop->height() * 3);
    capture.Feed(Button(0, InputEvent::kLeft, true, onStop));
    capture.Feed(Button(0, InputEvent::kLeft, false, onStop));
    // Left-button events over the stop button are dropped, both down and up.
    EXPECT_EQ(Rows().count(), 3);
    capture.Feed(Button(0, InputEvent::kLeft, true, elsewhere));
    capture.Feed(Button(0, InputEvent::kRight, true, onStop));
    editor->StopRecording();
    // The left press elsewhere and the right press over the stop button are both recorded, as
    // buttons 1 and 2.
    EXPECT_EQ(StoredButtons("g1"), (std::vector<int>{4, 5, 6, 0x01, 0x02}));
}

TEST_F(MacroRecordingTest, TheListScrollsToTheRecordedRows)
{
    ShowSecondMacro();
    editor->OnMenuItem("left_click");
    // One left click and thirty right clicks add 62 rows, enough to scroll the table.
    for (int i = 0; i < 30; ++i)
        editor->OnMenuItem("right_click");
    Rows().scrollToTop();
    Rows().setCurrentRow(-1);
    ASSERT_TRUE(editor->StartRecording(3, 4));
    capture.Feed(Key(0, kScanA, true));
    const int last = Rows().count() - 1;
    const auto lastShown = [&] { return Rows().Shown(last); };
    // The scroll to the new row does not happen during Feed. It needs the event loop, which the
    // loop below runs for up to a second.
    EXPECT_FALSE(lastShown());
    QDeadlineTimer deadline(1000);
    while (!lastShown() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(lastShown());
}

TEST_F(MacroRecordingTest, HidingThePageOrTakingItsCaptureReleasesTheCapture)
{
    ShowSecondMacro();
    ASSERT_TRUE(editor->StartRecording(3, 16));
    // Hiding the page ends the recording and stops the capture.
    editor->hide();
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_EQ(capture.stops, 1);

    ASSERT_TRUE(editor->StartRecording(3, 16));
    // Taking the capture away during a recording stops it and unlocks the page.
    editor->SetCapture(nullptr);
    EXPECT_FALSE(editor->IsRecording());
    EXPECT_EQ(capture.stops, 2);
    EXPECT_FALSE(Locked());

    editor->SetCapture(&capture);
    ASSERT_TRUE(editor->StartRecording(3, 16));
    // Destroying the editor mid-recording stops the capture a third time.
    editor.reset();
    EXPECT_EQ(capture.stops, 3);
}

TEST_F(MacroRecordingTest, FixedDelayIsReadClampedAndUsedForRecordedAndInsertedEvents)
{
    ShowSecondMacro();
    Field("macro_fixed_time_edit")->setText("70000");
    qobject_cast<QAbstractButton*>(Control("macro_check_time"))->setChecked(true);
    Click("macro_btn_starredio");
    // Starting a recording reads the fixed delay, caps it at 65535, writes it back into the field,
    // and leaves the cursor after its five digits.
    EXPECT_EQ(Field("macro_fixed_time_edit")->text(), "65535");
    EXPECT_EQ(Field("macro_fixed_time_edit")->cursorPosition(), 5);
    capture.Feed(Key(0, kScanA, true));
    capture.Feed(Key(0, kScanA, false));
    Click("macro_btn_stopredio");
    const int a = UsageOf(kScanA);
    // With the fixed-delay box checked, recorded events take 65535 instead of the measured time.
    EXPECT_EQ(Stored(), (std::vector<std::pair<int, std::string>>{{4, "10"}, {5, "10"}, {6, "10"}, {a, "65535"}, {a, "65535"}}));
    editor->OnMenuItem("right_down");
    EXPECT_EQ(StoredEvents("g1")[1]["Delay"].asString(), "65535");

    Field("macro_fixed_time_edit")->setText("120");
    ASSERT_TRUE(editor->StartRecording(2, 4));
    editor->StopRecording();
    // The field is read again at each start, so a start and stop is enough to take up 120.
    EXPECT_EQ(editor->FixedDelay(), 120);
}

// Without a desktop to capture (Qt's offscreen platform here), the page's
// own window is recorded and the page says so.
TEST_F(MacroRecordingTest, TheWindowsOwnKeysAreRecordedWhereTheDesktopCannotBe)
{
    QObject context;
    CDeviceHook hook(&context);
    // The real hook capture is used here instead of the fake.
    CHookMacroCapture windowCapture(hook);
    editor->SetCapture(&windowCapture);
    ShowSecondMacro();
    ASSERT_TRUE(editor->StartRecording(3, 4));
    EXPECT_TRUE(windowCapture.FocusOnly());
    EXPECT_FALSE(Control("macro_record_focus_hint")->isHidden());

    QWindow* window = editor->window()->windowHandle();
    ASSERT_TRUE(window);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // The native code 38 is what the hook maps to the A key, so both events must store A's
        // usage.
        QKeyEvent key(type, Qt::Key_A, Qt::NoModifier, 38, 0, 0);  // X keycode of A
        QCoreApplication::sendEvent(window, &key);
    }
    editor->StopRecording();
    // The window-only mode lasts only while recording.
    EXPECT_FALSE(windowCapture.FocusOnly());
    EXPECT_TRUE(Control("macro_record_focus_hint")->isHidden());
    const int a = UsageOf(kScanA);
    EXPECT_EQ(StoredButtons("g1"), (std::vector<int>{4, 5, 6, a, a}));
    // Detaches the local capture before it is destroyed at the end of the test, since the editor
    // lives until TearDown.
    editor->SetCapture(nullptr);
}

}  // namespace
