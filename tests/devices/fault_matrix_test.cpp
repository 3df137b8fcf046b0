// Every user action that writes to a keyboard or mouse, against every fault of
// the simulator on each read that comes before the action's writes: the
// device's key map, parameter, macro and shooting memory end with either the old
// bytes or those a fault-free run of the action leaves, never bytes built on a
// read that failed; the profile file holds what the page shows; and an action
// that did not get through says so on the status line. A new action, read or
// fault is one row of the tables below.
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/mouse/halvorin_mouse_device.h"

#include "devices/keyboard/keyboard_profile_write.h"
#include "devices/light_mode_codes.h"
#include "hid/hid_catalogue.h"

#include "keys/function_types.h"
#include "macros/macro_files.h"
#include "mouse_extras/shoot_pattern.h"
#include "platform/folders.h"
#include "profiles/keyboard_profile_data.h"
#include "profiles/mouse_profile_data.h"
#include "protocol/command_codes.h"
#include "sim/sim_faults.h"
#include "tests/devices/device_test_support.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace q31::test {
namespace {

constexpr int kKeyQ = 43;
constexpr int kKeyW = 44;
constexpr int kRightButton = 1;
constexpr int kForwardButton = 3;
constexpr FunctionCode kSpaceCode{keys::kKeyboardKey, 0x00, 0x2C};
constexpr sim::Region kRegions[] = {sim::Region::KeyMap, sim::Region::Parameters, sim::Region::Macros,
                                     sim::Region::ShootData, sim::Region::ColourPages};

struct FaultRow {
    const char* name;
    sim::FaultKind kind;
};

constexpr FaultRow kFaults[] = {
    {"NoReply", sim::FaultKind::NoReply},
    {"StatusFF", sim::FaultKind::StatusFF},
    {"StatusFE", sim::FaultKind::StatusFE},
    {"Unplug", sim::FaultKind::Unplug},
};

// Once: the read at activation fails, the action's own reads find the device again.
// Throughout: every such read fails, at activation and inside the action.
enum class Timing { Once, Throughout };

struct ReadRow {
    const char* name;
    std::uint8_t command;
};

constexpr ReadRow kKeyboardReads[] = {
    {"DeviceInfo", kCmdReadDeviceInfo}, {"KeyMap", kCmdReadKeyMap}, {"Settings", kCmdReadParams}};
constexpr ReadRow kMouseReads[] = {{"DeviceInfo", kCmdReadDeviceInfo}, {"KeyTable", kCmdReadKeyMap}};

using Memory = std::map<sim::Region, std::vector<std::uint8_t>>;

// A device page the program ships, over the simulated device on its cable.
template <class Device>
struct Rig {
    Rig(const char* skin, const char* kind, const char* simName, std::uint16_t type, int keys, int lights)
        : simName(simName)
    {
        QDir(UserDataFolder(QString::fromLatin1(kind))).removeRecursively();
        page = qobject_cast<Device*>(builder.BuildShipped(skin));
        if (!page)
            return;
        page->SetKindName(QString::fromLatin1(kind));
        page->SetKeyCount(keys);
        page->SetLightCount(lights);
        page->CreatePage();
        builder.ShowAtWindowSize(*page);
        connected = bus.Connect(page->CommandLink(), simName, type);
        // One macro the keys can use, so that the macro memory is written too.
        const macros::MacroFolder folder(page->UserDataFolder());
        Json::Value event(Json::objectValue);
        event["Action"] = "down";
        event["Type"] = 1;
        event["Button"] = 4;
        event["Delay"] = "10";
        Json::Value document(Json::objectValue);
        document["Events"].append(event);
        folder.WriteMacroDocument(QStringLiteral("m0"), document);
        folder.WriteList({{QStringLiteral("Burst"), QStringLiteral("m0")}});
    }

    void Activate()
    {
        page->OnActivated();
        Settle();
    }

    void Settle()
    {
        WaitForDeviceWork(*page);
        QTest::qWait(20);
        WaitForDeviceWork(*page);
    }

    Memory Dump() const
    {
        Memory memory;
        for (const sim::Region region : kRegions)
            memory[region] = bus.hub->Dump(simName, region).value_or(std::vector<std::uint8_t>{});
        return memory;
    }

    bool StatusLineShown() const
    {
        const auto* line = page->template findChild<QLabel*>(QStringLiteral("device_status_line"));
        return line && line->isVisible();
    }

    std::string simName;
    SimBus bus;
    PageBuilder builder;
    Device* page = nullptr;
    bool connected = false;
};

using KeyboardRig = Rig<CHalvorinKeyboardDevice>;
using MouseRig = Rig<CHalvorinMouseDevice>;

std::unique_ptr<KeyboardRig> MakeKeyboard()
{
    return std::make_unique<KeyboardRig>("keyboarddevice.xml", "keyboard", "keyboard", Keyboard, 170, 170);
}

std::unique_ptr<MouseRig> MakeMouse()
{
    return std::make_unique<MouseRig>("mousedevice.xml", "mouse", "mouse", Mouse, devices::kMouseButtons, 15);
}

// The page's key list changed as the key editor changes it: nothing is sent.
template <class Device>
void RemapKeys(Device& page, int plainKey, int macroKey)
{
    std::vector<KeyListEntry> keys = page.GetKeyList();
    if (int(keys.size()) <= std::max(plainKey, macroKey))
        return;
    keys[plainKey].current = kSpaceCode;
    keys[macroKey].current = {keys::kMacro, 0, 0};
    page.SetKeyList(keys);
}

// The profile bar's switch, as the main window runs it for the profile just chosen.
template <class Device>
void Switch(Device& page)
{
    page.ReloadProfile();
    page.DropDanglingMacroKeys();
    page.RefreshPage();
    page.ApplyProfileToDevice();
}

// Every byte given: the record does not depend on what a settings read took in before.
constexpr LightSettings kSomeLighting{3, 2, 1, 0, 0, 0x20, 0x40, 0x60, 0, 0, 0, 0, 0, 3};
constexpr LightSettings kCustomColours{devices::kCustomColourMode, 4, 1, 0, 0, 0x20, 0x40, 0x60, 0, 0, 0, 0, 0, 3};

template <class Device>
void ChangeLighting(Device& page, const LightSettings& light = kSomeLighting)
{
    const LightWords words = PackLightWords(light);
    page.SetLightSettings(words[0], words[1], words[2], words[3]);
    page.SaveProfile();
    page.ApplyProfile();
    page.WriteSettings(0, 0, 1, 1920, 1080);
}

template <class Device>
struct ActionRow {
    const char* name;
    std::function<void(Device&)> act;
};

const std::vector<ActionRow<CHalvorinKeyboardDevice>>& KeyboardActions()
{
    static const std::vector<ActionRow<CHalvorinKeyboardDevice>> actions = {
        {"KeySave",
         [](CHalvorinKeyboardDevice& page) {
             RemapKeys(page, kKeyQ, kKeyW);
             page.SaveKeyAssignments();
         }},
        {"ProfileSwitch",
         [](CHalvorinKeyboardDevice& page) {
             RemapKeys(page, kKeyQ, kKeyW);
             page.SaveProfile();
             Switch(page);
         }},
        {"RestoreDefaults",
         [](CHalvorinKeyboardDevice& page) {
             page.ReloadProfile();
             page.ResetFromProfile();
             page.ApplyProfileToDevice();
         }},
        {"Lighting", [](CHalvorinKeyboardDevice& page) { ChangeLighting(page); }},
        {"PollingRate", [](CHalvorinKeyboardDevice& page) { page.SetPollingRate(2); }},
        {"PaintKey",
         [](CHalvorinKeyboardDevice& page) {
             ChangeLighting(page, kCustomColours);
             page.PaintCustomKey(kKeyQ);
         }},
        {"CustomGroup",
         [](CHalvorinKeyboardDevice& page) {
             ChangeLighting(page, kCustomColours);
             page.SelectCustomGroup(2);
         }},
        {"AllOn",
         [](CHalvorinKeyboardDevice& page) {
             ChangeLighting(page, kCustomColours);
             page.FillCustomGroup(true);
         }},
    };
    return actions;
}

const std::vector<ActionRow<CHalvorinMouseDevice>>& MouseActions()
{
    static const std::vector<ActionRow<CHalvorinMouseDevice>> actions = {
        {"KeySave",
         [](CHalvorinMouseDevice& page) {
             RemapKeys(page, kRightButton, kForwardButton);
             page.SaveKeyAssignments();
         }},
        {"ProfileSwitch",
         [](CHalvorinMouseDevice& page) {
             RemapKeys(page, kRightButton, kForwardButton);
             page.SaveProfile();
             Switch(page);
         }},
        {"RestoreDefaults",
         [](CHalvorinMouseDevice& page) {
             page.ReloadProfile();
             page.ResetFromProfile();
             page.ApplyProfileToDevice();
         }},
        {"Lighting", [](CHalvorinMouseDevice& page) { ChangeLighting(page); }},
        {"DpiSlider",
         [](CHalvorinMouseDevice& page) {
             auto* slider = page.findChild<QSlider*>(QStringLiteral("DPI_slider_1"));
             if (!slider)
                 return;
             // The person drags the slider: the page takes the value it reports.
             slider->setValue(20);
             TNotifyUI msg{QStringLiteral("valuechanged"), slider, WPARAM(slider->value()), 0};
             page.NotifyPump(msg);
         }},
        {"DpiStageMark", [](CHalvorinMouseDevice& page) { page.SelectStage(2); }},
        {"PollingRate", [](CHalvorinMouseDevice& page) { page.SetPollingRate(3); }},
        {"ShootSend",
         [](CHalvorinMouseDevice& page) {
             CShootControlUI* editor = page.ShootEditor();
             auto* distance = editor ? editor->findChild<QLineEdit*>(QStringLiteral("bullet_x_eidt")) : nullptr;
             if (!distance)
                 return;
             // A bullet edited on the shooting tab, then "shootdate_save_btn".
             editor->SelectGun(1);
             editor->SelectBullet(2);
             distance->setText(QStringLiteral("12"));
             editor->StoreBullet();
             page.SendShootData();
         }},
    };
    return actions;
}

struct Case {
    std::string device;
    std::size_t action;
    ReadRow read;
    FaultRow fault;
    Timing timing;
};

std::string NameOf(const Case& c)
{
    const std::string action =
        c.device == "keyboard" ? KeyboardActions()[c.action].name : MouseActions()[c.action].name;
    return c.device + "_" + action + "_" + c.read.name + "_" + c.fault.name +
           (c.timing == Timing::Once ? "_Once" : "_Throughout");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return NameOf(info.param);
}

// Failures name the case rather than its bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << NameOf(c);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    const auto add = [&](const std::string& device, std::size_t actions, const auto& reads) {
        for (std::size_t action = 0; action < actions; ++action)
            for (const ReadRow& read : reads)
                for (const FaultRow& fault : kFaults)
                    for (const Timing timing : {Timing::Once, Timing::Throughout})
                        cases.push_back({device, action, read, fault, timing});
    };
    add("keyboard", KeyboardActions().size(), kKeyboardReads);
    add("mouse", MouseActions().size(), kMouseReads);
    return cases;
}

sim::SimFault FaultOf(const Case& c)
{
    sim::SimFault fault;
    fault.kind = c.fault.kind;
    fault.command = c.read.command;
    fault.times = c.timing == Timing::Once ? 1 : sim::SimFault::kAlways;
    return fault;
}

// The profile document on disk holds what the page shows.
void ExpectFileAsShown(CHalvorinKeyboardDevice& page)
{
    CKeyboardProfiledata onDisk;
    ASSERT_FALSE(onDisk.LoadDeviceSection(page.Profile().GetDocumentPath()).isNull());
    EXPECT_EQ(onDisk.ReadKeyList(), page.GetKeyList());
    EXPECT_EQ(onDisk.ReadLightInfo(), page.GetLightSettingsBytes());
}

void ExpectFileAsShown(CHalvorinMouseDevice& page)
{
    CMouseProfiledata onDisk;
    ASSERT_FALSE(onDisk.LoadDeviceSection(page.Profile().GetDocumentPath()).isNull());
    EXPECT_EQ(onDisk.ReadKeyList(), page.GetKeyList());
    std::vector<DpiStage> stages;
    int current = 0;
    onDisk.ReadDpiStages(stages, current);
    EXPECT_EQ(stages, page.Stages());
    EXPECT_EQ(current, page.CurrentStage());
    // The shooting tab's bullet is in its gun's file, whatever reached the mouse.
    const CShootControlUI* editor = page.ShootEditor();
    const auto* distance = editor ? editor->findChild<QLineEdit*>(QStringLiteral("bullet_x_eidt")) : nullptr;
    ASSERT_TRUE(distance);
    const Json::Value pattern = editor->Files()->Read(editor->CurrentGun());
    const std::optional<mouse_extras::Bullet> bullet = mouse_extras::BulletAt(pattern["Events"], editor->CurrentBullet());
    EXPECT_EQ(bullet ? bullet->x : 0, distance->text().toInt());
}

// The parameter memory holds the old bytes with the settings record the
// profile on disk gives: new bytes, built from the profile and not from a read.
// (After a settings read that failed the profile keeps its own values, which a
// fault-free run would have replaced by the device's.)
bool SettingsFromProfile(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                         CHalvorinKeyboardDevice& page)
{
    const std::vector<std::uint8_t> codes =
        devices::ReadLightModeCodes(page.DefaultDataFolder() + QStringLiteral("default_light.json"), kKindKeyboard);
    const devices::KeyboardSettingsRecord record = devices::KeyboardProfileImageOf(page.Profile(), codes).settings;
    std::vector<std::uint8_t> expected = before;
    if (expected.size() < record.size())
        return false;
    std::copy(record.begin(), record.end(), expected.begin());
    return after == expected;
}

bool SettingsFromProfile(const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&, CHalvorinMouseDevice&)
{
    return false;
}

class FaultMatrixTest : public ::testing::TestWithParam<Case> {
protected:
    template <class Device>
    void Run(const std::function<std::unique_ptr<Rig<Device>>()>& make, const ActionRow<Device>& action)
    {
        // What the action leaves on a device that answers every time.
        Memory expected;
        {
            auto reference = make();
            ASSERT_TRUE(reference->page && reference->connected);
            reference->Activate();
            action.act(*reference->page);
            reference->Settle();
            expected = reference->Dump();
        }
        auto rig = make();
        ASSERT_TRUE(rig->page && rig->connected);
        const Memory before = rig->Dump();
        ASSERT_EQ(rig->bus.hub->AddFault(rig->simName, FaultOf(GetParam())), "");
        rig->Activate();
        action.act(*rig->page);
        rig->Settle();
        const Memory after = rig->Dump();

        bool asReference = true;
        for (const sim::Region region : kRegions) {
            const bool old = after.at(region) == before.at(region);
            const bool fresh = after.at(region) == expected.at(region) ||
                               (region == sim::Region::Parameters &&
                                SettingsFromProfile(before.at(region), after.at(region), *rig->page));
            EXPECT_TRUE(old || fresh) << "region " << int(region) << " holds bytes of neither the old nor the new state";
            asReference = asReference && fresh;
        }
        if (!asReference) {
            EXPECT_TRUE(rig->StatusLineShown()) << "the action did not get through and the status line is silent";
        }
        ExpectFileAsShown(*rig->page);
    }
};

TEST_P(FaultMatrixTest, TheDeviceHoldsOldOrNewBytesAndTheFileWhatThePageShows)
{
    const Case& c = GetParam();
    if (c.device == "keyboard")
        Run<CHalvorinKeyboardDevice>(MakeKeyboard, KeyboardActions()[c.action]);
    else
        Run<CHalvorinMouseDevice>(MakeMouse, MouseActions()[c.action]);
}

INSTANTIATE_TEST_SUITE_P(ActionsTimesFaults, FaultMatrixTest, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace q31::test
