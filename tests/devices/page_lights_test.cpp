// Every device page the program ships, with its real device class: each of
// its lights has its control on the drawing, and the mouse's logo is one.
#include "controls/device_key_button_ui.h"
#include "devices/keyboard/keyboard_layout.h"
#include "devices/light_records.h"
#include "devices/live_frame.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "hid/hid_catalogue.h"
#include "tests/devices/device_test_support.h"
#include "ui/resource_manager.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

struct ShippedPage {
    const char* skin;
    const char* kindName;
    std::uint16_t type;
};

// Open reads kDevicePageTable at the same row index, so each entry must sit at its device's row:
// row 0 is the mouse and row 2 the pad.
constexpr ShippedPage kPages[] = {
    {"mousedevice.xml", "mouse", Mouse},
    {"keyboarddevice.xml", "keyboard", Keyboard},
    {"mousepaddevice.xml", "MousePad", MousePad},
    {"hs6533device.xml", "HD", Headset},
};

// Filled in as the main window fills in a page of its table's row.
CHalvorinUSBDevice* Open(PageBuilder& builder, std::size_t row)
{
    CHalvorinUSBDevice* page = builder.BuildShipped(kPages[row].skin);
    // A skin that fails to build gives null, which the tests' ASSERT_NE catches.
    if (!page)
        return nullptr;
    // Counts and kind name are set before CreatePage, which builds the page's controls from them.
    page->SetKeyCount(kDevicePageTable[row].keyCount);
    page->SetLightCount(kDevicePageTable[row].lightCount);
    page->SetKindName(QString::fromLatin1(kPages[row].kindName));
    page->CreatePage();
    builder.ShowAtWindowSize(*page);
    return page;
}

TEST(PageLights, EveryShippedPageBindsAllOfItsLights)
{
    for (std::size_t row = 0; row < std::size(kPages); ++row) {
        // SCOPED_TRACE adds the skin name to every failure inside this loop pass.
        SCOPED_TRACE(kPages[row].skin);
        PageBuilder builder;
        CHalvorinUSBDevice* page = Open(builder, row);
        ASSERT_NE(page, nullptr);
        // The keyboard is checked over its layout's key count rather than over its light count.
        if (kPages[row].type == Keyboard) {
            // The keyboard's lights are its keys: the key layout read from it places them.
            for (int key = 0; key < devices::kKeyboardKeys; ++key)
                EXPECT_NE(page->GetKeyButton(key), nullptr) << key;
            continue;
        }
        int bound = 0;
        for (int light = 0; light < page->GetLightCount(); ++light)
            bound += page->GetLightButton(light) != nullptr;
        EXPECT_EQ(bound, kDevicePageTable[row].lightCount);
        for (int key = 0; key < page->GetKeyCount(); ++key)
            EXPECT_NE(page->GetKeyButton(key), nullptr) << key;
    }
}

TEST(PageLights, TheMouseLogoIsLitAndNamesTheLightModeInItsTip)
{
    PageBuilder builder;
    auto* mouse = qobject_cast<CHalvorinMouseDevice*>(Open(builder, 0));
    ASSERT_NE(mouse, nullptr);
    // The logo is light 14.
    CDeviceKeyButtonUI* logo = mouse->GetLightButton(14);
    ASSERT_NE(logo, nullptr);
    mouse->SetDevedOzirav(14, devices::PackLightRecord({0x11, 0x22, 0x33, 0xFF}));
    mouse->PaintLedPreview();
    EXPECT_TRUE(logo->IsLightShown());
    // The control shows the overlay colour of the packed record, and takes its level from that
    // record's alpha.
    EXPECT_EQ(logo->GetLightColour(), devices::OverlayColour(devices::PackLightRecord({0x11, 0x22, 0x33, 0xFF})));
    EXPECT_EQ(logo->GetLightLevel(), 0xFF);

    // Reloading the profile and refreshing the page builds the tooltips from the profile's
    // lighting.
    mouse->ReloadProfile();
    mouse->RefreshPage();
    const CResourceManager& texts = CResourceManager::GetInstance();
    const QString tip = logo->toolTip();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Logo\n") + texts.GetText(QStringLiteral("Light_Set")) + QLatin1Char('\n') +
                               texts.GetText(QStringLiteral("Overall_Light_Set"))))
        << tip.toStdString();
    // The tip must be longer than its fixed heading lines, so something is written after them.
    EXPECT_GT(tip.size(), (QStringLiteral("Logo\n") + texts.GetText(QStringLiteral("Light_Set")) + QLatin1Char('\n') +
                           texts.GetText(QStringLiteral("Overall_Light_Set")))
                              .size());
}

TEST(PageLights, TheMouseKeyInformationListHasARowPerShownButton)
{
    PageBuilder builder;
    auto* mouse = qobject_cast<CHalvorinMouseDevice*>(Open(builder, 0));
    ASSERT_NE(mouse, nullptr);
    mouse->ReloadProfile();
    mouse->RefreshPage();
    auto* list = mouse->findChild<QWidget*>(QStringLiteral("device_setkeyinfo_list"));
    ASSERT_NE(list, nullptr);
    const CResourceManager& texts = CResourceManager::GetInstance();
    for (int button = 0; button < devices::kMouseButtons; ++button) {
        auto* row = list->findChild<QWidget*>(QStringLiteral("key_info_row_%1").arg(button));
        ASSERT_NE(row, nullptr) << button;
        EXPECT_EQ(row->height(), 25);
        // A row is enabled only when its key button is visible within the mouse page.
        EXPECT_EQ(row->isEnabled(), mouse->GetKeyButton(button)->isVisibleTo(mouse)) << button;
        const auto* name = row->findChild<QLabel*>(QStringLiteral("key_info_name"));
        const auto* function = row->findChild<QLabel*>(QStringLiteral("key_info_function"));
        ASSERT_TRUE(name && function);
        EXPECT_FALSE(function->text().isEmpty());
        EXPECT_EQ(name->width(), 200);
        EXPECT_EQ(function->width(), 180);
        // Only the left button's name text is checked against the resources.
        if (button == 0) {
            EXPECT_EQ(name->text(), texts.GetText(QStringLiteral("mouse_key_left")));
        }
    }
}

TEST(PageLights, ThePadSaysItsDirectionTurnsThePictureOnly)
{
    PageBuilder builder;
    CHalvorinUSBDevice* pad = Open(builder, 2);
    ASSERT_NE(pad, nullptr);
    auto* label = pad->findChild<QLabel*>(QStringLiteral("light_direction_label"));
    ASSERT_NE(label, nullptr);
    // The label's text must be the resource text pad_light_direction_text.
    EXPECT_EQ(label->text(), CResourceManager::GetInstance().GetText(QStringLiteral("pad_light_direction_text")));
}

}  // namespace
}  // namespace q31::test
