// The macro editor on a device page of the window: recording through the
// window's capture, with the window locked meanwhile and ended when the device
// goes or the window does; deleting and renaming a macro, which the page's
// keys, captions and the keyboard follow.
#include "app/main_wnd.h"
#include "controls/device_key_button_ui.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "keys/function_types.h"
#include "keys/key_set_control_ui.h"
#include "macros/macro_control_ui.h"
#include "platform/folders.h"
#include "profiles/keyboard_profile_data.h"
#include "protocol/command_codes.h"
#include "tests/app/desktop_test.h"
#include "ui/option_ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using q31::sim::Route;

constexpr int kSettleMs = 3000;
constexpr int kQ = 43;
constexpr int kQPosition = 40;
constexpr int kW = 44;
constexpr int kWPosition = 41;

class MacroOwnerTest : public q31::test::DesktopTest {
protected:
    // The keyboard's macro tab shown, its notices kept; null on failure.
    CMacroControlUI* OpenKeyboardMacroTab()
    {
        // Each test starts with no macro.
        QFile::remove(QDir(q31::UserDataFolder(QStringLiteral("keyboard"))).filePath(QStringLiteral("macro.config")));
        m_window = std::make_unique<CMainWnd>();
        if (!m_window->CreateMainWindow() ||
            !QTest::qWaitFor([this] { return m_window->GetHWND()->isVisible(); }, kSettleMs) ||
            !m_hub->Plug("keyboard", Route::Cable).empty())
            return nullptr;
        CHalvorinUSBDevice* keyboard = nullptr;
        const auto shown = [&] {
            keyboard = m_window->DeviceOfKind(kKindKeyboard);
            return keyboard && keyboard->isVisible();
        };
        if (!QTest::qWaitFor(shown, kSettleMs))
            return nullptr;
        page = keyboard;
        auto* editor = keyboard->findChild<CMacroControlUI*>();
        auto* tab = keyboard->findChild<COptionUI*>(QStringLiteral("macro_Op_tab"));
        if (!editor || !tab)
            return nullptr;
        editor->SetPrompts({[](const QString&) { return true; }, [this](const QString& id) { notices.append(id); },
                            [] { return QString(); }, [] { return QString(); }});
        tab->click();
        return QTest::qWaitFor([editor] { return editor->isVisible(); }, kSettleMs) ? editor : nullptr;
    }
    bool SelectorEnabled() const
    {
        return m_window->GetPaintManager().FindControl(QStringLiteral("device_select_layout"))->isEnabled();
    }

    // Activated: its profile taken and its key layout read.
    bool KeyboardReady() const
    {
        auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
        return keyboard && QTest::qWaitFor([&] { return !keyboard->GetKeyList().empty() && keyboard->LayoutKnown(); },
                                           kSettleMs) &&
               DeviceWorkDone();
    }
    bool DeviceWorkDone() const
    {
        return QTest::qWaitFor([this] { return page->IsDeviceWorkIdle(); }, kSettleMs) && (QTest::qWait(50), true);
    }
    void Click(CMacroControlUI& editor, const char* name) const
    {
        TNotifyUI msg{QStringLiteral("click"), editor.findChild<QWidget*>(QLatin1String(name))};
        ASSERT_TRUE(msg.pSender) << name;
        editor.OnNotify(msg);
    }
    void SelectMacro(CMacroControlUI& editor, int row) const
    {
        editor.findChild<QListWidget*>(QStringLiteral("macro_name_list"))->setCurrentRow(row);
        editor.ShowSelectedMacro();
    }
    FunctionCode KeyMapAt(int position) const
    {
        const auto map = m_hub->Dump("keyboard", q31::sim::Region::KeyMap);
        if (!map || map->size() < std::size_t(3 * position + 3))
            return {0xEE, 0xEE, 0xEE};
        return {(*map)[3 * position], (*map)[3 * position + 1], (*map)[3 * position + 2]};
    }
    // The key's caption in full, as its tool tip ends (the key itself may elide it).
    QString Caption(int key) const
    {
        const CDeviceKeyButtonUI* button = page->GetKeyButton(key);
        return button ? button->toolTip() : QStringLiteral("(no key %1)").arg(key);
    }

    QStringList notices;
    CHalvorinUSBDevice* page = nullptr;
};

TEST_F(MacroOwnerTest, RecordingLocksTheSelectorAndEndsWhenTheKeyboardIsUnplugged)
{
    const QPointer<CMacroControlUI> editor = OpenKeyboardMacroTab();
    ASSERT_TRUE(editor);
    editor->AddMacro();
    ASSERT_TRUE(editor->StartRecording(3, 4)) << notices.join(' ').toStdString();
    EXPECT_FALSE(SelectorEnabled());
    // The key editor's buttons stay usable meanwhile.
    for (const char* button : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
        EXPECT_TRUE(page->KeyEditor()->findChild<QWidget*>(QLatin1String(button))->isEnabled()) << button;

    ASSERT_TRUE(m_hub->Unplug("keyboard", Route::Cable).empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor || !editor->IsRecording(); }, kSettleMs));
    EXPECT_TRUE(SelectorEnabled());
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(MacroOwnerTest, AWindowClosedDuringARecordingEndsIt)
{
    const QPointer<CMacroControlUI> editor = OpenKeyboardMacroTab();
    ASSERT_TRUE(editor);
    editor->AddMacro();
    ASSERT_TRUE(editor->StartRecording(3, 4));
    m_window.reset();
    EXPECT_TRUE(!editor || !editor->IsRecording());
}

// Keys W and Q play macro_1 and macro_2; macro_1 goes. W takes its own
// function back, Q follows macro_2 to its new place, and the keyboard gets the
// new macro block and key table at once, not at the next save.
TEST_F(MacroOwnerTest, DeletingABoundMacroWritesTheMacrosAndKeysAndTheCaptionsFollow)
{
    const QPointer<CMacroControlUI> editor = OpenKeyboardMacroTab();
    ASSERT_TRUE(editor);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    ASSERT_TRUE(KeyboardReady());
    editor->AddMacro();
    editor->OnMenuItem("left_click");
    editor->AddMacro();
    editor->OnMenuItem("right_click");
    const QString ownW = Caption(kW);
    ASSERT_TRUE(page->KeyEditor());
    page->SelectFunctionPanel(2);
    // As the key editor hands the page a key's new entry.
    for (const auto& [key, macro] : {std::pair{kW, 0}, std::pair{kQ, 1}}) {
        page->SelectKey(key);
        KeyListEntry entry = keyboard->GetKeyList().at(std::size_t(key));
        entry.current = {q31::keys::kMacro, std::uint8_t(macro), 0};
        page->SetKeyAssignment(entry);
    }
    keyboard->SaveKeyAssignments();
    ASSERT_TRUE(DeviceWorkDone());
    page->SelectKey(kW);
    ASSERT_TRUE(page->KeyEditor()->IsPanelShown());
    EXPECT_TRUE(Caption(kQ).endsWith(QStringLiteral("macro_2"))) << Caption(kQ).toStdString();
    EXPECT_EQ(KeyMapAt(kQPosition), (FunctionCode{q31::keys::kMacro, 0, 0}));  // Q comes first: slot 0
    EXPECT_EQ(KeyMapAt(kWPosition), (FunctionCode{q31::keys::kMacro, 1, 0}));

    m_hub->Log().Clear();
    SelectMacro(*editor, 0);
    Click(*editor, "macro_btn_name_sub");
    ASSERT_TRUE(DeviceWorkDone());
    EXPECT_TRUE(RequestWasSent(q31::kCmdWriteMacros));
    EXPECT_TRUE(RequestWasSent(q31::kCmdWriteKeyMap));
    EXPECT_EQ(keyboard->GetKeyList()[kW].current, keyboard->GetKeyList()[kW].factory);
    EXPECT_EQ(keyboard->GetKeyList()[kQ].current, (FunctionCode{q31::keys::kMacro, 0, 0}));
    EXPECT_EQ(Caption(kW), ownW);
    EXPECT_TRUE(Caption(kQ).endsWith(QStringLiteral("macro_2"))) << Caption(kQ).toStdString();
    EXPECT_EQ(KeyMapAt(kWPosition), keyboard->GetKeyList()[kW].factory);
    EXPECT_EQ(KeyMapAt(kQPosition), (FunctionCode{q31::keys::kMacro, 0, 0}));
    // One macro in the block: macro_2's right press first.
    const auto dumped = m_hub->Dump("keyboard", q31::sim::Region::Macros);
    ASSERT_TRUE(dumped);
    const std::vector<std::uint8_t>& block = *dumped;
    ASSERT_GT(block.size(), 26u);
    EXPECT_EQ(block[4], 1);
    EXPECT_EQ(block[24], 0x81);
    EXPECT_EQ(block[25], 0x02);
    // The profile on disk says the same, and the editor no longer offers W's old entry.
    CKeyboardProfiledata saved;
    saved.LoadDeviceSection(keyboard->Profile().GetDocumentPath());
    EXPECT_EQ(saved.ReadKeyList()[kQ].current, (FunctionCode{q31::keys::kMacro, 0, 0}));
    EXPECT_EQ(saved.ReadKeyList()[kW].current, keyboard->GetKeyList()[kW].factory);
    EXPECT_FALSE(page->KeyEditor()->IsPanelShown());

    // A rename shows on the key at once.
    editor->findChild<QLineEdit*>(QStringLiteral("macro_edit_macroname"))->setText(QStringLiteral("Jump"));
    Click(*editor, "macro_btn_name_edit");
    EXPECT_TRUE(Caption(kQ).endsWith(QStringLiteral("Jump"))) << Caption(kQ).toStdString();
}

// A rebinding that cannot be stored deletes nothing, changes no key and says so under the profile bar.
TEST_F(MacroOwnerTest, ADeleteWhoseRebindingFailsChangesNothingAndSaysSo)
{
    const QPointer<CMacroControlUI> editor = OpenKeyboardMacroTab();
    ASSERT_TRUE(editor);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    ASSERT_TRUE(KeyboardReady());
    editor->AddMacro();
    std::vector<KeyListEntry> bound = keyboard->GetKeyList();
    ASSERT_GT(bound.size(), std::size_t(kQ));
    bound[kQ].current = {q31::keys::kMacro, 0, 0};
    keyboard->SetKeyList(bound);
    keyboard->SaveProfile();
    // The profile document is in the way: a folder where the file should be.
    const QString document = keyboard->Profile().GetDocumentPath();
    ASSERT_TRUE(QFile::rename(document, document + QStringLiteral(".kept")));
    ASSERT_TRUE(QDir().mkpath(document));
    SelectMacro(*editor, 0);
    Click(*editor, "macro_btn_name_sub");
    EXPECT_EQ(editor->GetMacroNames(), QStringList{QStringLiteral("macro_1")});
    EXPECT_EQ(keyboard->GetKeyList()[kQ].current, (FunctionCode{q31::keys::kMacro, 0, 0}));
    auto* line = page->findChild<QLabel*>(QStringLiteral("device_status_line"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().contains(QFileInfo(document).fileName())) << line->text().toStdString();
    QDir(document).removeRecursively();
    QFile::rename(document + QStringLiteral(".kept"), document);
}

}  // namespace
