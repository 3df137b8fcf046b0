// The profile bar on the keyboard and mouse pages the program ships, over the
// simulated devices: what each button leaves in the combo and the files, and
// what a switch sends to the device.
#include "app/profile_owner.h"

#include "devices/keyboard/halvorin_keyboard_device.h"
#include "keys/function_types.h"
#include "keys/key_set_control_ui.h"
#include "macros/macro_files.h"
#include "platform/folders.h"
#include "profiles/device_profile_ui.h"
#include "profiles/json_file.h"
#include "profiles/profile_list_file.h"
#include "profiles/profile_operations.h"
#include "protocol/command_codes.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_folder.h"
#include "tests/devices/device_test_support.h"
#include "ui/option_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

// kQ indexes the page's key list and kQPosition is where the same key sits in the device key map
// read by KeyMapAt; the two positions differ (43 against 40).
constexpr int kQ = 43;
constexpr int kQPosition = 40;
constexpr int kW = 44;
// The timer id the owners must ask for when they schedule a profile switch; the starter callback
// in owners checks it.
constexpr UINT kSwitchTimer = 1055;

// Every button of the profile bar that both shipped skins must show, each with a tooltip.
const char* const kButtons[] = {"device_profile_edit_save_btn", "profile_fun_spread_btn", "device_add_btn",
                                "device_copy_btn", "device_sub_btn", "device_import_btn", "device_export_btn",
                                "device_reset_btn", "default_btn"};

class ProfileOwnerTest : public ::testing::Test {
protected:
    ProfileOwnerTest()
    {
        // The timer is single-shot, and QTimer::start restarts an active timer, so several switch
        // requests inside 400 ms end in one firing. That firing counts in fired and goes back
        // through DispatchTimer.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++fired;
            owners.DispatchTimer(kSwitchTimer);
        });
    }

    void Open(const char* skin, const char* device, std::uint16_t type)
    {
        m_kindName = QString::fromLatin1(device);
        // The kind's user-data folder is emptied first, so each test starts from what the page
        // creates itself; the first test expects only "profile1" in the combo.
        QDir(UserDataFolder(m_kindName)).removeRecursively();
        page = builder.BuildShipped(skin);
        ASSERT_NE(page, nullptr);
        page->SetKindName(m_kindName);
        page->CreatePage();
        // The owner is bound to the page before it is shown and connected; activation then starts
        // device work, which is waited for before the bar and combo are looked up.
        owner.BindPage(*page);
        builder.ShowAtWindowSize(*page);
        ASSERT_TRUE(bus.Connect(page->CommandLink(), device, type));
        page->OnActivated();
        ASSERT_TRUE(WaitForResults());
        bar = page->findChild<CDeviceProfileUI*>();
        ASSERT_NE(bar, nullptr);
        combo = Find<QComboBox>("device_profile_combo");
        ASSERT_NE(combo, nullptr);
    }

    // The comma expression always makes the 20 ms event-loop wait true, so the result is that of
    // the device-work wait alone.
    bool WaitForResults() { return WaitForDeviceWork(*page) && (QTest::qWait(20), true); }

    template <class Control>
    Control* Find(const char* name) const
    {
        return page->findChild<Control*>(QString::fromLatin1(name));
    }

    // The notification as the main window passes it on, through the routes.
    bool Dispatch(const char* type, QWidget* sender, WPARAM wParam = 0)
    {
        // lParam is always 0 here; the return says whether any owner took the notification.
        TNotifyUI msg{QString::fromLatin1(type), sender, wParam, 0};
        return owners.Dispatch(msg);
    }

    void Click(const char* button)
    {
        // The named widget must exist and the click must be taken by an owner; afterwards any
        // device traffic the click started is waited for.
        auto* sender = Find<QWidget>(button);
        ASSERT_NE(sender, nullptr) << button;
        EXPECT_TRUE(Dispatch("click", sender));
        EXPECT_TRUE(WaitForResults());
    }

    void Choose(int index)
    {
        // The blocker keeps the combo's own change signal quiet. The owner therefore sees only the
        // "itemselect" notification, with the chosen index in wParam.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
        EXPECT_TRUE(Dispatch("itemselect", combo, WPARAM(index)));
    }

    // Waits for the switch that was asked for, and for what it sent.
    bool WaitForSwitch()
    {
        // This is done once the single-shot timer is inactive, within 3 s. If no switch was ever
        // started, the timer is already inactive and only the device wait remains.
        return QTest::qWaitFor([this] { return !m_timer.isActive(); }, 3000) && WaitForResults();
    }

    QStringList ComboItems() const
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i));
        return items;
    }

    Json::Value ListOnDisk() const
    {
        // The list is read from the kind's folder, with the page's default profile path handed to
        // LoadOrCreate.
        return ProfileListFile(UserDataFolder(m_kindName), page->DefaultProfilePath()).LoadOrCreate();
    }

    QString DocumentPath(int index) const
    {
        const auto entries = ProfileListFile::Entries(ListOnDisk());
        // Each list entry's id names its document as "<id>.Json" in the same folder; index is a
        // list position and is not range-checked.
        return QDir(UserDataFolder(m_kindName)).filePath(entries[std::size_t(index)].id + QStringLiteral(".Json"));
    }

    // The combo, the name edit and the list on disk show the same profiles and selection.
    void ExpectBarMatchesDisk() const
    {
        // Four things must agree: the combo texts with the list's names, and the combo index with
        // the list's selection. The name edit must match the current text, and the bar's id must
        // match the entry at the combo index.
        const Json::Value list = ListOnDisk();
        EXPECT_EQ(ComboItems(), ProfileNames(list));
        EXPECT_EQ(combo->currentIndex(), ProfileListFile::SelectedIndex(list));
        EXPECT_EQ(Find<QLineEdit>("device_profile_name_edit")->text(), combo->currentText());
        EXPECT_EQ(bar->GetCurrentProfileId(), ProfileListFile::Entries(list)[std::size_t(combo->currentIndex())].id);
    }

    QLabel* StatusLine() const { return Find<QLabel>("device_status_line"); }

    // The commands of one full send of the profile the page holds, alone.
    std::vector<int> OneProfileSend()
    {
        // Older commands are discarded first, so the result holds only this one send. The cast
        // needs the keyboard page, so this helper fits only tests that open "keyboard".
        bus.TakeCommands();
        qobject_cast<CHalvorinKeyboardDevice*>(page)->ApplyProfileToDevice();
        EXPECT_TRUE(WaitForResults());
        return bus.TakeCommands();
    }

    FunctionCode KeyMapAt(int position) const
    {
        const auto map = *bus.hub->Dump("keyboard", sim::Region::KeyMap);
        // The key map holds three bytes per position, so position p spans bytes 3p to 3p+2;
        // kQPosition 40 reads bytes 120, 121 and 122.
        return {map[3 * position], map[3 * position + 1], map[3 * position + 2]};
    }

    SimBus bus;
    PageBuilder builder;
    TempFolder files;
    QTimer m_timer;
    int started = 0;
    int fired = 0;
    // The starter the owners call to schedule a switch. It requires kSwitchTimer and 400 ms,
    // counts each request in started, and restarts the single-shot timer; returning true reports
    // the timer as started.
    app::CNotifyOwners owners{[this](UINT timerId, UINT elapseMs) {
        EXPECT_EQ(timerId, kSwitchTimer);
        EXPECT_EQ(elapseMs, 400u);
        ++started;
        m_timer.start(int(elapseMs));
        return true;
    }};
    // confirmAnswer is what every confirmation returns. asked gathers the message ids of
    // confirmations and plain messages in order. openPath and savePath are what the file dialogs
    // return, where empty means cancelled.
    bool confirmAnswer = true;
    QStringList asked;
    QString openPath;
    QString savePath;
    // The four prompts are given in this order: confirm, message, open dialog, save dialog.
    app::CProfileOwner owner{owners, app::ProfilePrompts{
                                         [this](const QString& id) {
                                             asked.push_back(id);
                                             return confirmAnswer;
                                         },
                                         [this](const QString& id) { asked.push_back(id); },
                                         [this] { return openPath; },
                                         [this] { return savePath; },
                                     }};
    CHalvorinUSBDevice* page = nullptr;
    CDeviceProfileUI* bar = nullptr;
    QComboBox* combo = nullptr;
    QString m_kindName;
};

TEST_F(ProfileOwnerTest, BothPagesShowTheBarWithTooltipsAndTheirFunctionTabs)
{
    for (const auto& [skin, device, type, cursorHidden] :
         {std::tuple{"keyboarddevice.xml", "keyboard", Keyboard, true}, {"mousedevice.xml", "mouse", Mouse, false}}) {
        SCOPED_TRACE(device);
        Open(skin, device, type);
        // The bar must sit inside the page's "profile_area" widget on both skins.
        EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("profile_area"))->isAncestorOf(bar));
        EXPECT_EQ(ComboItems(), QStringList{QStringLiteral("profile1")});
        ExpectBarMatchesDisk();
        for (const char* name : kButtons) {
            auto* button = Find<QAbstractButton>(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_FALSE(button->toolTip().isEmpty()) << name;
        }
        // The cursor tab is checked only where the skin has it: hidden on the keyboard page, shown
        // on the mouse page.
        if (auto* cursor = Find<COptionUI>("cursor_Op_tab")) {
            EXPECT_EQ(cursor->isHidden(), cursorHidden);
        }
        // The menu button folds the operations away and back.
        Click("profile_fun_spread_btn");
        EXPECT_FALSE(Find<QAbstractButton>("device_add_btn")->isVisible());
        Click("profile_fun_spread_btn");
        EXPECT_TRUE(Find<QAbstractButton>("device_add_btn")->isVisible());
    }
}

TEST_F(ProfileOwnerTest, AddCopyRenameAndDeleteKeepTheComboAndTheListTogether)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    // The new profile is selected at once, but the device switch waits for the timer;
    // WaitForSwitch then sees exactly one firing.
    Click("device_add_btn");
    // The new profile is the one the list selects, and the page takes it.
    EXPECT_EQ(ComboItems(), (QStringList{"profile1", "profile2"}));
    EXPECT_EQ(combo->currentIndex(), 1);
    ExpectBarMatchesDisk();
    ASSERT_TRUE(WaitForSwitch());
    EXPECT_EQ(fired, 1);

    Click("device_copy_btn");
    Click("device_copy_btn");
    // A copy duplicates the selected profile with " copy" appended and goes to the end, so copying
    // while the first copy is selected is not implied here; both copies come from "profile2"'s
    // line.
    EXPECT_EQ(ComboItems(), (QStringList{"profile1", "profile2", "profile2 copy", "profile2 copy copy"}));
    ExpectBarMatchesDisk();

    // Renaming keeps the profile's id and changes both the combo text and the "profilename" field
    // of its document.
    const QString id = bar->GetCurrentProfileId();
    Find<QLineEdit>("device_profile_name_edit")->setText(QStringLiteral("Work"));
    Click("device_profile_edit_save_btn");
    EXPECT_EQ(ComboItems(), (QStringList{"profile1", "Work", "profile2 copy", "profile2 copy copy"}));
    EXPECT_EQ(bar->GetCurrentProfileId(), id);
    EXPECT_EQ(ParseJsonFile(DocumentPath(1))["profilename"].asString(), "Work");
    // Another profile's name in other letter case, and a blank name, are refused with their messages.
    Find<QLineEdit>("device_profile_name_edit")->setText(QStringLiteral("PROFILE1"));
    Click("device_profile_edit_save_btn");
    Find<QLineEdit>("device_profile_name_edit")->setText(QStringLiteral("   "));
    Click("device_profile_edit_save_btn");
    // "PROFILE1" clashes with "profile1" regardless of case and gives message_text_5. A name of
    // spaces gives message_text_25, and neither changes the stored name.
    EXPECT_EQ(asked, (QStringList{"message_text_5", "message_text_25"}));
    EXPECT_EQ(ComboItems()[1], QStringLiteral("Work"));

    // The path is taken before the delete, because DocumentPath reads the list the delete changes.
    const QString removed = DocumentPath(1);
    Click("device_sub_btn");
    EXPECT_EQ(ComboItems(), (QStringList{"profile1", "profile2 copy", "profile2 copy copy"}));
    // Deleting the selected second profile selects the first, removes its document and schedules a
    // switch.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(QFile::exists(removed));
    ExpectBarMatchesDisk();
    ASSERT_TRUE(WaitForSwitch());

    // Each delete removes the selected first entry, so "profile1" and "profile2 copy" go, and the
    // third delete finds one profile left.
    Click("device_sub_btn");
    Click("device_sub_btn");
    Click("device_sub_btn");
    // The last profile stays.
    EXPECT_EQ(ComboItems(), QStringList{QStringLiteral("profile2 copy copy")});
    ExpectBarMatchesDisk();
}

TEST_F(ProfileOwnerTest, TheFiftyFirstAddDoesNothingWhileCopiesStillAdd)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    // "profile1" already counts, so kMaxAddedProfiles - 1 adds reach the limit; the next add is
    // refused, while a copy still adds past it.
    for (int i = 1; i < kMaxAddedProfiles; ++i)
        Click("device_add_btn");
    ASSERT_EQ(combo->count(), kMaxAddedProfiles);
    Click("device_add_btn");
    EXPECT_EQ(combo->count(), kMaxAddedProfiles);
    Click("device_copy_btn");
    EXPECT_EQ(combo->count(), kMaxAddedProfiles + 1);
    ExpectBarMatchesDisk();
    // However many adds came quickly, the device takes the profile once.
    ASSERT_TRUE(WaitForSwitch());
    EXPECT_EQ(fired, 1);
}

TEST_F(ProfileOwnerTest, ASwitchWaitsForTheLastQuickSelectionThenSendsTheWholeProfileOnce)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    page->EnableLiveLighting(0);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    std::vector<KeyListEntry> keys = keyboard->GetKeyList();
    ASSERT_GT(keys.size(), std::size_t(kQ));
    // Q gets its own code, kept in own, so the key map can later show whether this profile reached
    // the device.
    const FunctionCode own{keys::kKeyboardKey, 0, 0x05};
    keys[kQ].current = own;
    // W plays a macro, so the macros go too.
    const macros::MacroFolder macros(UserDataFolder(QStringLiteral("keyboard")));
    // A one-event macro "m0" is written and listed in the kind's macro folder. Assigning W to
    // kMacro then gives the profile macros to send.
    Json::Value event(Json::objectValue);
    event["Action"] = "down";
    event["Type"] = 1;
    event["Button"] = 4;
    event["Delay"] = "10";
    Json::Value macro(Json::objectValue);
    macro["Events"].append(event);
    ASSERT_TRUE(macros.WriteMacroDocument(QStringLiteral("m0"), macro));
    ASSERT_TRUE(macros.WriteList({{QStringLiteral("m0"), QStringLiteral("m0")}}));
    keys[kW].current = {keys::kMacro, 0, 0};
    keyboard->SetKeyList(keys);
    keyboard->SaveProfile();
    // Saving, then switching to profile 0 and recording one whole send, gives the reference
    // command sequence for this profile.
    Choose(0);
    ASSERT_TRUE(WaitForSwitch());
    const std::vector<int> wholeProfile = OneProfileSend();
    Click("device_add_btn");
    ASSERT_TRUE(WaitForSwitch());
    // The added profile replaced Q's code on the device, so the later match at kQPosition can only
    // come from switching back.
    EXPECT_NE(KeyMapAt(kQPosition), own);
    const std::vector<int> parts{kCmdWriteParams, kCmdWriteMacros, kCmdWriteKeyMap};
    for (int part : parts)
        EXPECT_NE(std::ranges::find(wholeProfile, part), wholeProfile.end()) << part;

    // Counters and old commands are cleared. The three selections 150 ms apart each restart the
    // 400 ms timer, so nothing fires until 400 ms after the last one: three starts, one firing.
    started = fired = 0;
    bus.TakeCommands();
    Choose(0);
    QTest::qWait(150);
    Choose(1);
    QTest::qWait(150);
    Choose(0);
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(WaitForSwitch());
    EXPECT_EQ(started, 3);
    EXPECT_EQ(fired, 1);
    // The profile switched to, whole, and nothing besides it.
    EXPECT_EQ(bus.TakeCommands(), wholeProfile);
    EXPECT_EQ(KeyMapAt(kQPosition), own);
    ExpectBarMatchesDisk();
}

TEST_F(ProfileOwnerTest, ResetAsksFirstThenTheDeviceTakesTheDefaultProfile)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    page->EnableLiveLighting(0);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    std::vector<KeyListEntry> keys = keyboard->GetKeyList();
    const FunctionCode shipped = keys[kQ].current;
    keys[kQ].current = {keys::kKeyboardKey, 0, 0x05};
    keyboard->SetKeyList(keys);
    keyboard->SaveProfile();
    ASSERT_TRUE(WaitForResults());
    bus.TakeCommands();

    // When the confirmation is refused, message_text_22 is asked once, nothing is sent, and Q
    // keeps its custom code.
    confirmAnswer = false;
    Click("device_reset_btn");
    EXPECT_EQ(asked, QStringList{QStringLiteral("message_text_22")});
    EXPECT_TRUE(bus.TakeCommands().empty());
    EXPECT_EQ(keyboard->GetKeyList()[kQ].current, (FunctionCode{keys::kKeyboardKey, 0, 0x05}));

    confirmAnswer = true;
    Click("device_reset_btn");
    // Accepting brings both the page's key list and the device key map back to the shipped code
    // read at the start.
    EXPECT_EQ(keyboard->GetKeyList()[kQ].current, shipped);
    EXPECT_EQ(KeyMapAt(kQPosition), shipped);
    ExpectBarMatchesDisk();
}

// After a switch, add, reset or restore the page holds another key list: the
// key editor no longer shows the old key's entry, and a change in it reaches no profile.
TEST_F(ProfileOwnerTest, TheKeyEditorIsHiddenWheneverThePageTakesAnotherKeyList)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    auto* keyboard = qobject_cast<CHalvorinKeyboardDevice*>(page);
    CKeySetControlUI* keys = page->KeyEditor();
    ASSERT_NE(keys, nullptr);
    // showQ selects key kQ on the page and reports whether the key editor's panel then shows.
    // hidden requires the panel hidden and no key selected, which GetSelectedKey reports as -1.
    page->SelectFunctionPanel(2);
    const auto showQ = [&] {
        page->SelectKey(kQ);
        return keys->IsPanelShown();
    };
    const auto hidden = [&] { return !keys->IsPanelShown() && page->GetSelectedKey() == -1; };

    ASSERT_TRUE(showQ());
    Click("device_add_btn");
    EXPECT_TRUE(hidden());
    ASSERT_TRUE(WaitForSwitch());
    ASSERT_TRUE(showQ());
    Choose(0);
    ASSERT_TRUE(WaitForSwitch());
    EXPECT_TRUE(hidden());
    ASSERT_TRUE(showQ());
    Click("device_reset_btn");
    EXPECT_TRUE(hidden());
    ASSERT_TRUE(showQ());
    Click("default_btn");
    EXPECT_TRUE(hidden());

    // A save click sent straight to the hidden editor must leave kQ's entry as it was.
    const std::vector<KeyListEntry> before = keyboard->GetKeyList();
    TNotifyUI save{QStringLiteral("click"), keys->findChild<QWidget*>(QStringLiteral("key_butt_keysave")), 0, 0};
    keys->OnNotify(save);
    EXPECT_EQ(keyboard->GetKeyList()[kQ].current, before[kQ].current);
}

TEST_F(ProfileOwnerTest, ImportAndExportGoThroughTheDialogsAndARefusedImportNamesItsFile)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    const QDir folder(QString::fromStdString(files.Path()));
    // The exported file is named "Gaming" in the temporary folder.
    savePath = folder.filePath(QStringLiteral("Gaming"));
    Click("device_export_btn");
    // The dialog's name without an ending gets ".json".
    ASSERT_TRUE(QFile::exists(savePath + QStringLiteral(".json")));

    openPath = savePath + QStringLiteral(".json");
    Click("device_import_btn");
    Click("device_import_btn");
    // The imported profile takes its name from the file, and the repeat becomes "Gaming(1)".
    // Imports leave the selection on the first profile.
    EXPECT_EQ(ComboItems(), (QStringList{"profile1", "Gaming", "Gaming(1)"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    ExpectBarMatchesDisk();

    // This file parses as JSON but is no profile, so the import is refused. The count stays 3 and
    // the status line names "notes.json".
    openPath = folder.filePath(QStringLiteral("notes.json"));
    QFile notes(openPath);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("{\"shopping\": [\"milk\"]}");
    notes.close();
    Click("device_import_btn");
    EXPECT_EQ(combo->count(), 3);
    EXPECT_TRUE(StatusLine()->isVisible());
    EXPECT_TRUE(StatusLine()->text().contains(QStringLiteral("notes.json"))) << StatusLine()->text().toStdString();

    // A cancelled dialog does nothing.
    openPath.clear();
    Click("device_import_btn");
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(ProfileOwnerTest, AnExportOfADocumentThatDoesNotParseWritesNothingAndSaysSo)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    // The first profile's document is overwritten with text that does not parse. Export then
    // writes no file, and the status line names that document's file name, the last path section.
    QFile document(DocumentPath(0));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly | QIODevice::Truncate));
    document.write("{ not json");
    document.close();
    savePath = QDir(QString::fromStdString(files.Path())).filePath(QStringLiteral("out.json"));
    Click("device_export_btn");
    EXPECT_FALSE(QFile::exists(savePath));
    EXPECT_TRUE(StatusLine()->isVisible());
    EXPECT_TRUE(StatusLine()->text().contains(DocumentPath(0).section(QLatin1Char('/'), -1)));
}

TEST_F(ProfileOwnerTest, AFailedWriteChangesNeitherTheListNorTheComboAndNamesTheFile)
{
    Open("keyboarddevice.xml", "keyboard", Keyboard);
    {
        // The limit holds only inside this block, so the add and the copy both fail to write. The
        // list and combo stay at "profile1", the status names a ".Json" document or
        // "ProfileList.ini", and no switch is started.
        const FileSizeLimit full;
        Click("device_add_btn");
        Click("device_copy_btn");
    }
    EXPECT_EQ(ComboItems(), QStringList{QStringLiteral("profile1")});
    ExpectBarMatchesDisk();
    EXPECT_TRUE(StatusLine()->isVisible());
    EXPECT_TRUE(StatusLine()->text().contains(QStringLiteral(".Json")) ||
                StatusLine()->text().contains(QStringLiteral("ProfileList.ini")))
        << StatusLine()->text().toStdString();
    EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace q31::test
