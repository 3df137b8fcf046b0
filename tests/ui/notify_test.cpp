// User input on standard controls turns into the notifications the pages route.
#include "tests/ui/ui_test_support.h"
#include "ui/color_palette_ui.h"
#include "ui/container_ui.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using q31::test::Item;
using q31::test::TestSkin;
using q31::test::TestWindow;
using q31::test::UiFile;

namespace {

// Builds the markup for the test page. There is one item for each control kind the tests drive,
// and each is named as the tests look it up with Find. The optional third argument carries that
// item's properties or child entries.
QString Controls()
{
    // Maximum 100 and page step 10 give the slider test its numbers: from 30, PageUp lands on 40,
    // and at 100 it can go no further.
    const QString horizontal =
        QStringLiteral("<property name=\"orientation\"><enum>Qt::Horizontal</enum></property>"
                       "<property name=\"maximum\"><number>100</number></property>"
                       "<property name=\"pageStep\"><number>10</number></property>");
    // The control names must match the Find calls below. option_0 starts checked, so clicking
    // option_1 is a change inside the group. The tab layout has exactly two pages, so index 2 is
    // out of range. The palette's minimum size leaves room for the click at (1, 1).
    return Item(QStringLiteral("QPushButton"), QStringLiteral("closebtn")) +
           Item(QStringLiteral("QCheckBox"), QStringLiteral("deng_FXL_check")) +
           Item(QStringLiteral("QRadioButton"), QStringLiteral("polling_rate_option_0"),
                QStringLiteral("<property name=\"checked\"><bool>true</bool></property>")) +
           Item(QStringLiteral("QRadioButton"), QStringLiteral("polling_rate_option_1")) +
           Item(QStringLiteral("QSlider"), QStringLiteral("deng_light_slider"), horizontal) +
           Item(QStringLiteral("QComboBox"), QStringLiteral("light_combo_modeSelect"),
                QStringLiteral("<item><property name=\"text\"><string>a</string></property></item>"
                               "<item><property name=\"text\"><string>b</string></property></item>")) +
           Item(QStringLiteral("QLineEdit"), QStringLiteral("deng_edit_R")) +
           Item(QStringLiteral("QListWidget"), QStringLiteral("macro_name_list"),
                QStringLiteral("<property name=\"menu\" stdset=\"0\"><bool>true</bool></property>"
                               "<item><property name=\"text\"><string>m1</string></property></item>"
                               "<item><property name=\"text\"><string>m2</string></property></item>")) +
           Item(QStringLiteral("TabLayout"), QStringLiteral("device_switch"),
                QStringLiteral("<widget class=\"QWidget\" name=\"page_0\"/><widget class=\"QWidget\" name=\"page_1\"/>")) +
           Item(QStringLiteral("ColorPalette"), QStringLiteral("deng_Color_Pallet"),
                QStringLiteral("<property name=\"minimumSize\"><size><width>200</width><height>120</height></size>"
                               "</property>"));
}

// Each test gets a fresh skin file and a freshly created, visible window built from the page
// above.
class Notifications : public ::testing::Test {
protected:
    // The layout is written before Create loads the window. The ASSERT in SetUp keeps the test
    // body from running when the window never appears, because mouse and key events need an
    // exposed window.
    void SetUp() override
    {
        skin.Write(QStringLiteral("XML/test.xml"), UiFile(Controls()));
        window.Create(nullptr, QStringLiteral("test"), WS_VISIBLE, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.GetHWND()));
    }

    // Looks a control up by object name and casts it to the expected class. A missing name or a
    // wrong class is reported with the name, and nullptr is returned.
    template <class T>
    T* Find(const char* name)
    {
        T* control = qobject_cast<T*>(window.Find(QString::fromLatin1(name)));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TestSkin skin;
    // Declared after skin, so it is destroyed before the skin's files go away.
    TestWindow window{QStringLiteral("XML_TEST")};
};

}  // namespace

// windowinit comes once from the root on first show. Hiding and showing again does not repeat it.
// Resizing must produce at least one windowsize, possibly more.
TEST_F(Notifications, WindowInitOnFirstShowAndWindowSizeFromTheRoot)
{
    EXPECT_EQ(window.Count(QStringLiteral("windowinit"), QStringLiteral("root")), 1);
    window.ShowWindow(false);
    window.ShowWindow(true);
    EXPECT_EQ(window.Count(QStringLiteral("windowinit")), 1);
    window.GetHWND()->resize(500, 420);
    EXPECT_GE(window.Count(QStringLiteral("windowsize"), QStringLiteral("root")), 1);
}

TEST_F(Notifications, ButtonsClickAndOptionsChangeSelection)
{
    // A plain left click on a push button yields exactly one click from that button.
    QTest::mouseClick(Find<QPushButton>("closebtn"), Qt::LeftButton);
    EXPECT_EQ(window.Count(QStringLiteral("click"), QStringLiteral("closebtn")), 1);

    // On the indicator: a check box without text is hit there only.
    auto* check = Find<QCheckBox>("deng_FXL_check");
    // The first click checks the box and yields both a click and a selectchanged.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_EQ(window.Count(QStringLiteral("click"), QStringLiteral("deng_FXL_check")), 1);
    EXPECT_EQ(window.Count(QStringLiteral("selectchanged"), QStringLiteral("deng_FXL_check")), 1);
    // The second click unchecks it, which is also a change, so selectchanged reaches 2.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    EXPECT_EQ(window.Count(QStringLiteral("selectchanged"), QStringLiteral("deng_FXL_check")), 2);

    // In an exclusive group only the newly selected option reports.
    auto* option = Find<QRadioButton>("polling_rate_option_1");
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    EXPECT_EQ(window.Count(QStringLiteral("selectchanged"), QStringLiteral("polling_rate_option_1")), 1);
    // option_0 lost its check to option_1, yet sends nothing.
    EXPECT_EQ(window.Count(QStringLiteral("selectchanged"), QStringLiteral("polling_rate_option_0")), 0);
}

TEST_F(Notifications, TabLayoutSelectsByIndex)
{
    // SelectItem(2) fails because only page_0 and page_1 exist, and the selection stays at 1. The
    // last selectchanged carries the new index in wParam.
    auto* tabs = Find<CTabLayoutUI>("device_switch");
    EXPECT_TRUE(tabs->SelectItem(1));
    EXPECT_FALSE(tabs->SelectItem(2));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    ASSERT_NE(window.Last(QStringLiteral("selectchanged")), nullptr);
    EXPECT_EQ(window.Last(QStringLiteral("selectchanged"))->wParam, 1u);
}

TEST_F(Notifications, SlidersReportUserValuesAndMovesButNotProgramValues)
{
    // setValue is the program's own change, so it must send no valuechanged.
    auto* slider = Find<QSlider>("deng_light_slider");
    slider->setValue(30);
    EXPECT_EQ(window.Count(QStringLiteral("valuechanged")), 0);

    slider->setFocus();
    // PageUp adds the page step: 30 + 10 = 40, reported once with wParam 40.
    QTest::keyClick(slider, Qt::Key_PageUp);
    ASSERT_EQ(window.Count(QStringLiteral("valuechanged")), 1);
    EXPECT_EQ(window.Last(QStringLiteral("valuechanged"))->wParam, 40u);
    EXPECT_EQ(slider->value(), 40);

    // Reaching 100 and then 50 by program and pressing PageUp at the end adds nothing, so the
    // count stays at 1.
    slider->setValue(100);
    QTest::keyClick(slider, Qt::Key_PageUp);  // already at the end: nothing changes
    slider->setValue(50);
    EXPECT_EQ(window.Count(QStringLiteral("valuechanged")), 1);

    // Dragging: moves while the handle is held, one value when it is let go.
    slider->setSliderDown(true);
    // Each position while the handle is held sends a movevaluechanged (70, then 75). Release then
    // sends a single valuechanged with the final 75.
    slider->setSliderPosition(70);
    slider->setSliderPosition(75);
    slider->setSliderDown(false);
    EXPECT_EQ(window.Count(QStringLiteral("movevaluechanged")), 2);
    EXPECT_EQ(window.Count(QStringLiteral("valuechanged")), 2);
    EXPECT_EQ(window.Last(QStringLiteral("valuechanged"))->wParam, 75u);
}

// Values set through the accessibility value interface count as user input, unlike setValue.
TEST_F(Notifications, SliderValueSetByAssistiveTechnologyCountsAsTheUsers)
{
    auto* slider = Find<QSlider>("deng_light_slider");
    slider->setValue(30);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(view, nullptr);
    QAccessibleValueInterface* value = view->valueInterface();
    ASSERT_NE(value, nullptr);
    // The interface reports the value the program set, both as a number and as text.
    EXPECT_EQ(value->currentValue().toInt(), 30);
    EXPECT_EQ(view->text(QAccessible::Value), QStringLiteral("30"));

    // A change from 30 to 60 through the interface is reported once, with wParam 60.
    value->setCurrentValue(60);
    ASSERT_EQ(window.Count(QStringLiteral("valuechanged")), 1);
    EXPECT_EQ(window.Last(QStringLiteral("valuechanged"))->wParam, 60u);

    // Repeating 60 sends nothing. 1000 is clamped to the maximum of 100, which is a change, so the
    // count becomes 2.
    value->setCurrentValue(60);  // no change, nothing to send
    value->setCurrentValue(1000);
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(window.Count(QStringLiteral("valuechanged")), 2);

    // While the slider is disabled, the interface cannot move it, so it stays at the maximum.
    slider->setEnabled(false);
    value->setCurrentValue(10);
    EXPECT_EQ(slider->value(), slider->maximum());
    slider->setValue(20);  // the program's own values still go unreported
    EXPECT_EQ(window.Count(QStringLiteral("valuechanged")), 2);
}

TEST_F(Notifications, ComboReportsNewAndOldIndex)
{
    // Down moves the selection from index 0 to 1. itemselect comes from the combo itself, with the
    // new index in wParam and the old one in lParam.
    auto* combo = Find<QComboBox>("light_combo_modeSelect");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    const TNotifyUI* select = window.Last(QStringLiteral("itemselect"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->pSender, combo);
    EXPECT_EQ(select->wParam, 1u);
    EXPECT_EQ(select->lParam, 0);
}

TEST_F(Notifications, EditsReportTypingReturnAndLossOfFocus)
{
    // setText is a program change and sends no textchanged.
    auto* edit = Find<QLineEdit>("deng_edit_R");
    edit->setText(QStringLiteral("12"));
    EXPECT_EQ(window.Count(QStringLiteral("textchanged")), 0);
    edit->setFocus();
    // One typed character gives exactly one textchanged. Return gives a return notification, and
    // moving focus to the button gives killfocus.
    QTest::keyClicks(edit, QStringLiteral("3"));
    EXPECT_EQ(window.Count(QStringLiteral("textchanged"), QStringLiteral("deng_edit_R")), 1);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(window.Count(QStringLiteral("return"), QStringLiteral("deng_edit_R")), 1);
    Find<QPushButton>("closebtn")->setFocus();
    EXPECT_EQ(window.Count(QStringLiteral("killfocus"), QStringLiteral("deng_edit_R")), 1);
}

TEST_F(Notifications, ListItemsReportClicksAndMenus)
{
    auto* list = Find<QListWidget>("macro_name_list");
    // Items are painted in the viewport, so the click goes there, at the centre of the second
    // item's rectangle.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    const TNotifyUI* click = window.Last(QStringLiteral("itemclick"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->pSender, list);
    // itemclick carries the clicked row in wParam. Selecting that row also sends one itemselect.
    EXPECT_EQ(click->wParam, 1u);
    EXPECT_EQ(window.Count(QStringLiteral("itemselect"), QStringLiteral("macro_name_list")), 1);

    // Sent directly to the viewport, with local (5, 5) and its global position. The list's menu
    // property is set in the markup, and the test expects a menu notification from it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &menu);
    EXPECT_EQ(window.Count(QStringLiteral("menu"), QStringLiteral("macro_name_list")), 1);
}

TEST_F(Notifications, PaletteReportsPickedColour)
{
    auto* palette = Find<CColorPaletteUI>("deng_Color_Pallet");
    // A colour set by the program is stored and read back without sending colorchanged.
    palette->SetSelectColor(0xFF0000FFu);
    EXPECT_EQ(palette->GetSelectColor(), 0xFF0000FFu);
    EXPECT_EQ(window.Count(QStringLiteral("colorchanged")), 0);
    // A click picks a new colour. colorchanged carries that colour in wParam, equal to what the
    // palette now reports.
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(1, 1));
    const TNotifyUI* changed = window.Last(QStringLiteral("colorchanged"));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->wParam, palette->GetSelectColor());
    EXPECT_EQ(palette->GetSelectColor() & 0xFF0000u, 0xFF0000u);  // red at the left edge, full value
}

TEST_F(Notifications, ControlsAddedLaterAreWiredToo)
{
    // Parented to the root after the window was built. Clicks on it must still reach the window as
    // notifications.
    auto* late = new QPushButton(QStringLiteral("late"), window.GetPaintManager().GetRoot());
    late->setObjectName(QStringLiteral("late_btn"));
    late->show();
    QTest::mouseClick(late, Qt::LeftButton);
    EXPECT_EQ(window.Count(QStringLiteral("click"), QStringLiteral("late_btn")), 1);
}

TEST_F(Notifications, ANotifierMayRemoveItselfWhileNotified)
{
    // A second window created with style 0, so it is not shown. Its notifier is removed from
    // inside its own notification.
    TestWindow second{QStringLiteral("XML_TEST")};
    second.Create(nullptr, QStringLiteral("second"), 0, 0);
    int after = 0;
    second.onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == QLatin1String("click"))
            second.GetPaintManager().RemoveNotifier(&second);
    };
    // A minimal notifier that counts every message through a pointer to a local int.
    struct Counter : INotifyUI {
        int* count;
        void Notify(TNotifyUI&) override { ++*count; }
    } counter;
    counter.count = &after;
    second.GetPaintManager().AddNotifier(&counter);
    // The first send reaches both notifiers. The window removes itself during this dispatch, and
    // the counter must still get the message, so after becomes 1.
    second.GetPaintManager().SendNotify(second.Find(QStringLiteral("closebtn")), QStringLiteral("click"));
    EXPECT_EQ(after, 1);
    // The second send reaches only the counter: after becomes 2, while the window's own count
    // stays at 1.
    second.GetPaintManager().SendNotify(second.Find(QStringLiteral("closebtn")), QStringLiteral("click"));
    EXPECT_EQ(after, 2);
    EXPECT_EQ(second.Count(QStringLiteral("click")), 1);
}
