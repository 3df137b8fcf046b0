// What a screen reader is told: names from tool tips and labels in the current
// language, names set by code kept, alert lines announced, Escape on dialogs.
#include "tests/ui/ui_test_support.h"
#include "ui/alert_line.h"
#include "ui/resource_manager.h"

#include <QAccessible>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using q31::test::Item;
using q31::test::TestSkin;
using q31::test::TestWindow;
using q31::test::UiFile;

namespace {

// Builds one string property element for a UI file. The value is read as UTF-8 so signs such as ◉
// and Chinese text survive. Values like %[tip] name entries of the loaded language file, as the
// expected names show.
QString Property(const char* name, const char* value)
{
    return QStringLiteral("<property name=\"%1\"><string>%2</string></property>")
        .arg(QString::fromLatin1(name), QString::fromUtf8(value));
}

// Puts items in one horizontal layout, so a label comes directly before the controls in its row;
// the label tests depend on that order.
QString Row(const QString& items)
{
    return QStringLiteral("<item><layout class=\"QHBoxLayout\" name=\"row\">%1</layout></item>").arg(items);
}

// Gives "(no interface)" when Qt has no accessible interface for the widget, so a comparison fails
// with a readable value and no null dereference.
QString AccessibleName(QWidget* control)
{
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(control);
    return view ? view->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// Function-local static, because the handler given to QAccessible::installUpdateHandler is a plain
// function and cannot capture state. Events and EventObjects are kept in step: index i in both
// describes the same event.
std::vector<QAccessible::Event>& Events()
{
    static std::vector<QAccessible::Event> events;
    return events;
}

std::vector<QObject*>& EventObjects()
{
    static std::vector<QObject*> objects;
    return objects;
}

// Pushes the type and the object together so the two vectors stay the same length.
void RecordEvent(QAccessibleEvent* event)
{
    Events().push_back(event->type());
    EventObjects().push_back(event->object());
}

class Accessibility : public ::testing::Test {
protected:
    // Writes an English and a Chinese language file with the same keys, and a UI file that uses
    // them. English is loaded before the window is created, so the first names are English. The
    // resource manager is a single shared instance, so each test loads English again here.
    void SetUp() override
    {
        skin.Write(QStringLiteral("lang/en.json"),
                   R"({"tip": "Add profile", "bright": "Brightness", "effect": "Effect", "failed": "Not written"})");
        skin.Write(QStringLiteral("lang/zh_CN.json"),
                   R"({"tip": "添加配置", "bright": "亮度", "effect": "效果", "failed": "未写入"})");
        skin.Write(QStringLiteral("XML/test.xml"),
                   UiFile(Item(QStringLiteral("QPushButton"), QStringLiteral("icon"), Property("toolTip", "%[tip]")) +
                          Item(QStringLiteral("QPushButton"), QStringLiteral("coded"), Property("toolTip", "%[tip]")) +
                          Item(QStringLiteral("QPushButton"), QStringLiteral("stage_select_1"),
                               Property("text", "◉") + Property("toolTip", "%[tip]")) +
                          Item(QStringLiteral("QPushButton"), QStringLiteral("worded"),
                               Property("text", "OK") + Property("toolTip", "%[tip]")) +
                          Row(Item(QStringLiteral("QLabel"), QStringLiteral("bright_label"), Property("text", "%[bright]")) +
                              Item(QStringLiteral("QSlider"), QStringLiteral("bright_slider"))) +
                          Row(Item(QStringLiteral("QLabel"), QStringLiteral("effect_label"), Property("text", "%[effect]")) +
                              Item(QStringLiteral("QPushButton"), QStringLiteral("between"), Property("text", "Go")) +
                              Item(QStringLiteral("QComboBox"), QStringLiteral("unlabelled"))) +
                          Item(QStringLiteral("QLabel"), QStringLiteral("status"),
                               QStringLiteral("<property name=\"role\" stdset=\"0\"><string>error</string></property>"))));
        // A language file that fails to load stops the test before the window is created.
        ASSERT_TRUE(resources.LoadLanguage(QStringLiteral("en.json")));
        window.Create(nullptr, QStringLiteral("test"), 0, 0);
    }

    // After loading the language, ReloadText pushes the new strings into widgets that already
    // exist; the checks after each switch need that.
    void SwitchToChinese()
    {
        ASSERT_TRUE(resources.LoadLanguage(QStringLiteral("zh_CN.json")));
        resources.ReloadText();
    }

    QWidget* Find(const char* name) { return window.Find(QString::fromLatin1(name)); }

    TestSkin skin;
    CResourceManager& resources = CResourceManager::GetInstance();
    TestWindow window{QStringLiteral("XML/test.xml")};
};

}  // namespace

// A button with no caption is named by its tool tip, and a button with a caption by its caption. A
// name set in code is kept through the language switch.
TEST_F(Accessibility, IconButtonsAreNamedByTheirToolTipInTheCurrentLanguage)
{
    QWidget* icon = Find("icon");
    QWidget* coded = Find("coded");
    coded->setAccessibleName(QStringLiteral("Add a profile for the mouse"));
    EXPECT_EQ(AccessibleName(icon), QStringLiteral("Add profile"));
    EXPECT_EQ(AccessibleName(Find("worded")), QStringLiteral("OK"));
    // A sign is no caption; one of a row says its row.
    EXPECT_EQ(AccessibleName(Find("stage_select_1")), QStringLiteral("2: Add profile"));

    SwitchToChinese();
    EXPECT_EQ(AccessibleName(icon), QStringLiteral("添加配置"));
    EXPECT_EQ(AccessibleName(coded), QStringLiteral("Add a profile for the mouse"));

    // A tool tip the program changes later renames the button too.
    icon->setToolTip(QStringLiteral("<b>Copy</b> profile"));
    // Markup in the tool tip is stripped: "<b>Copy</b> profile" gives "Copy profile".
    EXPECT_EQ(AccessibleName(icon), QStringLiteral("Copy profile"));
}

TEST_F(Accessibility, ControlsAreNamedByTheLabelBeforeThemAndKeepTheirValue)
{
    // The slider sits right after bright_label in its row, so it takes the label's text as its
    // name. Its value interface must still report 40 in the range 0 to 100.
    auto* slider = qobject_cast<QSlider*>(Find("bright_slider"));
    slider->setRange(0, 100);
    slider->setValue(40);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Brightness"));
    ASSERT_NE(view->valueInterface(), nullptr);
    EXPECT_EQ(view->valueInterface()->currentValue().toInt(), 40);

    SwitchToChinese();
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("亮度"));
    // A control with another control between it and the label is not that label's.
    EXPECT_EQ(qobject_cast<QLabel*>(Find("effect_label"))->buddy(), nullptr);
}

// A label whose role property is "error" must report the AlertMessage role, while a plain label
// stays StaticText.
TEST_F(Accessibility, AlertLinesHaveTheAlertRoleAndShowWhatWentWrong)
{
    auto* status = qobject_cast<QLabel*>(Find("status"));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::AlertMessage);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Find("bright_label"))->role(), QAccessible::StaticText);

    // ShowAlertId takes a language key, so the line follows the switch to Chinese; it must also
    // unhide the label. ShowAlert takes literal text, which does not come from the language file.
    q31::ui::ShowAlertId(status, QStringLiteral("failed"));
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Not written"));
    SwitchToChinese();
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("未写入"));
    q31::ui::ShowAlert(status, QStringLiteral("Profile file not saved"));
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("Profile file not saved"));
}

TEST(DialogKeys, EscapeClosesADialogButNotAWindowThatStays)
{
    TestSkin skin;
    skin.Write(QStringLiteral("XML/test.xml"), UiFile(Item(QStringLiteral("QPushButton"), QStringLiteral("ok"))));
    // Same window type, but it returns false from ClosesOnEscape, as a window that stays open
    // would.
    struct MainLike : TestWindow {
        using TestWindow::TestWindow;
        bool ClosesOnEscape() const override { return false; }
    };
    TestWindow dialog{QStringLiteral("XML/test.xml")};
    MainLike main{QStringLiteral("XML/test.xml")};
    dialog.Create(nullptr, QStringLiteral("dialog"), 0, 0);
    main.Create(nullptr, QStringLiteral("main"), 0, 0);
    // Escape is sent to a child button, so the window must handle it for its whole tree.
    QTest::keyClick(dialog.Find(QStringLiteral("ok")), Qt::Key_Escape);
    QTest::keyClick(main.Find(QStringLiteral("ok")), Qt::Key_Escape);
    // Runs deferred deletions so that finalCalls has been counted before it is checked; the dialog
    // must be finalized once and the other window not at all.
    q31::test::FlushDeletes();
    EXPECT_EQ(dialog.finalCalls, 1);
    EXPECT_EQ(main.finalCalls, 0);
    // The window that stayed open is closed by hand, and its deletion is flushed before the test
    // ends.
    main.Close();
    q31::test::FlushDeletes();
}

// Qt raises accessibility events only while an accessibility bridge is active,
// which the offscreen platform never has: the end-to-end suite runs this test
// on a private X server with the accessibility bus ("story_alert_event.py").
TEST(AlertEvent, IsRaisedEachTimeTheLineChanges)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "no accessibility bridge on the offscreen platform";
    TestSkin skin;
    skin.Write(QStringLiteral("XML/test.xml"),
               UiFile(Item(QStringLiteral("QLabel"), QStringLiteral("status"),
                           QStringLiteral("<property name=\"role\" stdset=\"0\"><string>error</string></property>"))));
    TestWindow window{QStringLiteral("XML/test.xml")};
    window.Create(nullptr, QStringLiteral("test"), 0, 0);
    window.ShowWindow();
    // The bridge comes on once it has reached the accessibility bus.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    auto* status = qobject_cast<QLabel*>(window.Find(QStringLiteral("status")));

    // The handler is installed only around the two alerts, and the vectors are cleared, so events
    // from showing the window do not count. Only Alert events are kept, and there must be exactly
    // one for each change, both from the status label.
    QAccessible::installUpdateHandler(RecordEvent);
    Events().clear();
    EventObjects().clear();
    q31::ui::ShowAlert(status, QStringLiteral("The keyboard did not take the change"));
    q31::ui::ShowAlert(status, QStringLiteral("The profile could not be saved"));
    // Removing the handler before the checks keeps later events out and leaves no handler behind
    // for other tests.
    QAccessible::installUpdateHandler(nullptr);

    std::vector<QObject*> alerted;
    for (std::size_t i = 0; i < Events().size(); ++i)
        if (Events()[i] == QAccessible::Alert)
            alerted.push_back(EventObjects()[i]);
    EXPECT_EQ(alerted, (std::vector<QObject*>{status, status}));
    window.Close();
    q31::test::FlushDeletes();
}
