// How keys and lights of a device drawing are spoken and reached without a mouse.
#include "controls/device_key_button_ui.h"
#include "controls/key_button_accessible.h"
#include "controls/select_panel_ui.h"
#include "tests/controls/controls_test_support.h"
#include "ui/control_look.h"
#include "ui/resource_manager.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

// Red goes in bits 0-7, blue in 8-15 and green in 16-23: Colour(0, 255, 180) is 180 << 8 | 255 <<
// 16.
constexpr unsigned Colour(int red, int green, int blue)
{
    return unsigned(red) | unsigned(blue) << 8 | unsigned(green) << 16;
}

QString Name(QWidget* control)
{
    // The result is used without a null check, so the control must have an accessibility
    // interface; the fixture calls ExposeKeyButtons before any key is made.
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

class KeyButtonAccess : public ::testing::Test {
protected:
    KeyButtonAccess()
    {
        // The English texts are loaded first, because the names and colour words the tests expect
        // come from them.
        EXPECT_TRUE(CResourceManager::GetInstance().LoadLanguage(QStringLiteral(Q31_SOURCE_DATA_DIR "/skin/lang/en.json")));
        q31::controls::ExposeKeyButtons();
        panel = new CSelectPanelUI(window.root);
        panel->setGeometry(0, 0, 300, 200);
        // A 2 x 2 block: q w / a s.
        const char* names[] = {"key_0", "key_1", "key_2", "key_3"};
        // The lower row sits 5 px to the right of the upper one, so the arrows must reach keys
        // whose columns do not line up exactly.
        const QPoint at[] = {{10, 10}, {60, 10}, {15, 60}, {65, 60}};
        for (int i = 0; i < 4; ++i) {
            keys[i] = new CDeviceKeyButtonUI(panel);
            keys[i]->setObjectName(QString::fromLatin1(names[i]));
            keys[i]->setGeometry(QRect(at[i], QSize(40, 40)));
            // Every key is set to NoFocus here; which key gets the tab stop is then up to the key
            // code.
            keys[i]->setFocusPolicy(Qt::NoFocus);  // as the skins have them
        }
        window.host->show();
    }

    ManagedWindow window;
    CSelectPanelUI* panel = nullptr;
    CDeviceKeyButtonUI* keys[4] = {};
};

TEST_F(KeyButtonAccess, ALightIsNamedByItsNumberAndTheColourItShows)
{
    CDeviceKeyButtonUI* light = keys[0];
    // User data light_2 is spoken as LED 3: the index plus one.
    q31::ui::SetUserData(light, QStringLiteral("light_2"));
    EXPECT_EQ(Name(light), QString());  // no light shown yet, no caption
    light->SetLightOverlay(Colour(255, 0, 0), 255, true);
    EXPECT_EQ(Name(light), QStringLiteral("LED 3, red"));
    light->SetLightOverlay(Colour(0, 0, 255), 255, true);
    EXPECT_EQ(Name(light), QStringLiteral("LED 3, blue"));
    // At level 0 the light is named off, whatever its colour.
    light->SetLightOverlay(Colour(0, 0, 255), 0, true);
    EXPECT_EQ(Name(light), QStringLiteral("LED 3, off"));
    // A key's name from its page wins over the light's.
    light->setAccessibleName(QStringLiteral("Q, Macro ZZ"));
    // An accessible name that was set explicitly replaces the light caption entirely.
    EXPECT_EQ(Name(light), QStringLiteral("Q, Macro ZZ"));
}

TEST_F(KeyButtonAccess, ColourNamesAreDarkWhiteOrTheNearestHue)
{
    // The expected words are looked up in the same loaded texts, so the test checks which word is
    // chosen, not its spelling.
    const auto id = [](unsigned colour, int level) { return q31::controls::ColourName(colour, level); };
    const CResourceManager& texts = CResourceManager::GetInstance();
    EXPECT_EQ(id(Colour(255, 0, 0), 255), texts.GetText(QStringLiteral("colour_red")));
    // Pure red at level 10 is named off, and so is black at full level.
    EXPECT_EQ(id(Colour(255, 0, 0), 10), texts.GetText(QStringLiteral("colour_off")));
    EXPECT_EQ(id(Colour(0, 0, 0), 255), texts.GetText(QStringLiteral("colour_off")));
    // Nearly equal channels are named white, not a hue.
    EXPECT_EQ(id(Colour(240, 240, 250), 255), texts.GetText(QStringLiteral("colour_white")));
    EXPECT_EQ(id(Colour(0, 255, 0), 255), texts.GetText(QStringLiteral("colour_green")));
    EXPECT_EQ(id(Colour(0, 0, 255), 255), texts.GetText(QStringLiteral("colour_blue")));
    EXPECT_EQ(id(Colour(255, 255, 0), 255), texts.GetText(QStringLiteral("colour_yellow")));
    EXPECT_EQ(id(Colour(0, 255, 180), 255), texts.GetText(QStringLiteral("colour_spring")));
    // A little blue on red still names red, the nearest hue.
    EXPECT_EQ(id(Colour(255, 0, 10), 255), texts.GetText(QStringLiteral("colour_red")));
}

TEST_F(KeyButtonAccess, PressingThroughTheAccessibilityInterfaceClicks)
{
    QSignalSpy clicks(keys[1], &QAbstractButton::clicked);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(keys[1]);
    ASSERT_NE(view->actionInterface(), nullptr);
    EXPECT_EQ(view->role(), QAccessible::Button);
    view->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    // A disabled key ignores the press action, so the count stays 1.
    keys[1]->setEnabled(false);
    view->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(KeyButtonAccess, TheDrawingIsOneTabStopAndTheArrowsMoveBetweenKeys)
{
    // The first key ends up as the drawing's one tab stop, even though every key was set to
    // NoFocus.
    EXPECT_TRUE(keys[0]->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(keys[1]->focusPolicy(), Qt::NoFocus);
    // Keyboard focus needs an active window, so activation is awaited before focus is set.
    QApplication::setActiveWindow(window.host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.host.get()));
    keys[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(keys[0]->hasFocus());
    QTest::keyClick(keys[0], Qt::Key_Right);
    EXPECT_TRUE(keys[1]->hasFocus());
    QTest::keyClick(keys[1], Qt::Key_Down);
    EXPECT_TRUE(keys[3]->hasFocus());
    QTest::keyClick(keys[3], Qt::Key_Left);
    EXPECT_TRUE(keys[2]->hasFocus());
    // No key lies further left, so the focus stays on key_2.
    QTest::keyClick(keys[2], Qt::Key_Left);  // nothing further left: stays
    EXPECT_TRUE(keys[2]->hasFocus());
    // Tab comes back to the key last visited, and only to it.
    EXPECT_TRUE(keys[2]->focusPolicy() & Qt::TabFocus);
    // The tab stop moved with the focus: key_0 has lost it.
    EXPECT_EQ(keys[0]->focusPolicy(), Qt::NoFocus);
    QSignalSpy clicks(keys[2], &QAbstractButton::clicked);
    // Space clicks the key that has the focus.
    QTest::keyClick(keys[2], Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace
}  // namespace q31::test
