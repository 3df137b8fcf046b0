#include "controls/select_panel_ui.h"

#include "controls/control_registration.h"
#include "controls/device_key_button_ui.h"
#include "tests/controls/controls_test_support.h"
#include "ui/button_ui.h"
#include "ui/control_factory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace q31::test {
namespace {

// A panel with a 4 x 2 grid of 20 x 20 key buttons, 30 px apart, and one plain button.
class SelectPanelTest : public ::testing::Test {
protected:
    SelectPanelTest()
    {
        panel = new CSelectPanelUI(window.root);
        panel->setGeometry(0, 0, 300, 200);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 4; ++column) {
                auto* key = new CDeviceKeyButtonUI(panel);
                key->setGeometry(10 + column * 30, 10 + row * 30, 20, 20);
                keys.push_back(key);
            }
        }
        plain = new CButtonUI(panel);
        plain->setGeometry(10, 100, 20, 20);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, panel->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    std::vector<int> Selected() const
    {
        std::vector<int> flags;
        for (auto* key : keys)
            flags.push_back(key->IsSelected());
        return flags;
    }

    ManagedWindow window;
    CSelectPanelUI* panel = nullptr;
    std::vector<CDeviceKeyButtonUI*> keys;
    CButtonUI* plain = nullptr;
};

TEST_F(SelectPanelTest, DragMarksExactlyTheButtonsInsideTheRectangle)
{
    // From the bottom right up to the left: covers columns 1 and 2 of the first row.
    Drag(QPoint(75, 25), QPoint(45, 5));
    EXPECT_EQ(panel->GetSelectionRect(), QRect(QPoint(45, 5), QPoint(74, 24)));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(window.notifier.types, QStringList{"click_select_end"});
    EXPECT_EQ(window.notifier.senders.value(0), panel);

    // A rectangle touching a button's edge only does not take it.
    Drag(QPoint(0, 0), QPoint(10, 10));
    EXPECT_EQ(Selected(), (std::vector<int>(8, 0)));
    Drag(QPoint(0, 0), QPoint(11, 41));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(SelectPanelTest, DragOverEmptySpaceClearsEverySelection)
{
    for (auto* key : keys)
        key->SetSelected(1);
    Drag(QPoint(200, 150), QPoint(250, 190));
    EXPECT_EQ(Selected(), (std::vector<int>(8, 0)));
    EXPECT_EQ(window.notifier.types, QStringList{"click_select_end"});
}

TEST_F(SelectPanelTest, ClickWithoutMovementSelectsAndSendsNothing)
{
    keys[0]->SetSelected(1);
    Mouse(QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(200, 150), Qt::NoButton);
    EXPECT_EQ(keys[0]->IsSelected(), 1);
    EXPECT_TRUE(window.notifier.types.isEmpty());
}

TEST_F(SelectPanelTest, DisabledPanelDoesNotStartADrag)
{
    panel->setEnabled(false);
    Drag(QPoint(0, 0), QPoint(200, 200));
    EXPECT_EQ(Selected(), (std::vector<int>(8, 0)));
}

TEST_F(SelectPanelTest, ControlsAreMadeByTheirNames)
{
    CControlFactory& factory = CControlFactory::GetInstance();
    controls::RegisterKeyButtonControls(factory);
    for (const char* name : {"DeviceKeyButton", "CDeviceKeyButtonUI"}) {
        std::unique_ptr<QWidget> control(factory.CreateControl(name, nullptr));
        auto* button = qobject_cast<CDeviceKeyButtonUI*>(control.get());
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->GetClass(), "DeviceKeyButton");
    }
    for (const char* name : {"SelectPanel", "CSelectPanelUI"}) {
        std::unique_ptr<QWidget> control(factory.CreateControl(name, nullptr));
        auto* selectPanel = qobject_cast<CSelectPanelUI*>(control.get());
        ASSERT_NE(selectPanel, nullptr) << name;
        EXPECT_EQ(selectPanel->GetClass(), "SelectPanel");
    }
}

}  // namespace
}  // namespace q31::test

namespace q31::test {
namespace {

// An ancestor whose pixels depend on where one looks: left half yellow, right half cyan.
class SplitBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::yellow);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::cyan);
    }
};

// The panel is opaque: what lies behind it is what it paints from its backdrop,
// so a backdrop that missed a change would show.
class SelectPanelBackdropTest : public ::testing::Test {
protected:
    SelectPanelBackdropTest()
    {
        window.resize(300, 120);
        back = new CContainerUI(&window);
        back->setGeometry(0, 0, 300, 120);
        back->SetBkColor(0xFFFF0000);
        panel = new CSelectPanelUI(back);
        panel->setGeometry(20, 20, 100, 60);
        key = new CDeviceKeyButtonUI(panel);
        key->setGeometry(10, 10, 20, 20);
        key->SetBkColor(0xFF0000FF);
    }
    // A pixel of the panel's free space and one of its key, as the window shows them.
    QColor Behind() { return Render(&window).pixelColor(panel->geometry().topLeft() + QPoint(60, 40)); }
    QColor Key() { return Render(&window).pixelColor(panel->geometry().topLeft() + QPoint(20, 20)); }

    QWidget window;
    CContainerUI* back = nullptr;
    CSelectPanelUI* panel = nullptr;
    CDeviceKeyButtonUI* key = nullptr;
};

TEST_F(SelectPanelBackdropTest, ShowsItsAncestorsAndItsOwnBackgroundUnderItsKeys)
{
    // Themes give every widget a transparent background, which would make it
    // transparent to the window's painting too.
    window.setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    window.ensurePolished();
    panel->ensurePolished();
    EXPECT_TRUE(panel->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(Behind(), QColor(Qt::red));
    EXPECT_EQ(Key(), QColor(Qt::blue));

    // Its own half-transparent background lies over the ancestor's, not over black.
    panel->SetBkColor(0x8000FF00);
    const QColor mixed = Behind();
    EXPECT_NEAR(mixed.red(), 127, 2);
    EXPECT_NEAR(mixed.green(), 128, 2);
    EXPECT_EQ(mixed.blue(), 0);
}

TEST_F(SelectPanelBackdropTest, PaintsTheLightsOfItsKeysAndNoHiddenKey)
{
    TestSkinFolder skinFolder;
    QImage shape(20, 20, QImage::Format_ARGB32);
    shape.fill(Qt::white);
    ASSERT_TRUE(skinFolder.Write(QStringLiteral("light.png"), shape));
    key->SetAttribute(QStringLiteral("lightimage"), QStringLiteral("file='light.png'"));
    // Colours in the overlay's layout: red | blue << 8 | green << 16.
    key->SetLightOverlay(0x0000FF, 255, true);
    EXPECT_EQ(Key(), QColor(Qt::red));
    key->SetLightOverlay(0xFF0000, 255, true);
    EXPECT_EQ(Key(), QColor(Qt::green));
    key->SetLightOverlay(0xFF0000, 255, false);
    EXPECT_EQ(Key(), QColor(Qt::blue));
    key->hide();
    EXPECT_EQ(Key(), QColor(Qt::red));
}

TEST_F(SelectPanelBackdropTest, KeepsAKeysFaceOnlyUntilItChanges)
{
    ASSERT_EQ(Key(), QColor(Qt::blue));
    key->SetBkColor(0xFF00FF00);
    EXPECT_EQ(Key(), QColor(Qt::green));
    key->hide();
    EXPECT_EQ(Key(), QColor(Qt::red));
    key->show();
    EXPECT_EQ(Key(), QColor(Qt::green));
    // Moved away, the key leaves the backdrop behind at its old place.
    key->move(60, 10);
    EXPECT_EQ(Key(), QColor(Qt::red));
    EXPECT_EQ(Render(&window).pixelColor(panel->geometry().topLeft() + QPoint(70, 20)), QColor(Qt::green));
}

TEST_F(SelectPanelBackdropTest, FollowsChangesBehindIt)
{
    ASSERT_EQ(Behind(), QColor(Qt::red));
    back->SetBkColor(0xFF00FF00);
    EXPECT_EQ(Behind(), QColor(Qt::green));

    // A style sheet's background reaches the panel as a style change.
    back->SetBkColor(0);
    back->setStyleSheet(QStringLiteral("CContainerUI { background: #0000ff; }"));
    EXPECT_EQ(Behind(), QColor(Qt::blue));
    back->setStyleSheet(QStringLiteral("CContainerUI { background: #ffff00; }"));
    EXPECT_EQ(Behind(), QColor(Qt::yellow));
}

TEST_F(SelectPanelBackdropTest, FollowsItsPlaceOverAnAncestorThatDiffersFromPlaceToPlace)
{
    auto* split = new SplitBackground(back);
    split->setGeometry(0, 0, 300, 120);
    split->lower();
    back->SetBkColor(0);
    panel->setParent(split);
    panel->setGeometry(20, 20, 100, 60);
    panel->show();
    EXPECT_EQ(Behind(), QColor(Qt::yellow));
    panel->move(180, 20);
    EXPECT_EQ(Behind(), QColor(Qt::cyan));
    // The same place, but the ancestor shrank: its halves moved under the panel.
    panel->move(60, 20);
    EXPECT_EQ(Behind(), QColor(Qt::yellow));
    split->resize(200, 120);
    EXPECT_EQ(Behind(), QColor(Qt::cyan));
}

}  // namespace
}  // namespace q31::test

namespace q31::test {
namespace {

// Records the paint events its widgets get: the panel's regions, and whether anyone else was painted.
class PaintRecorder : public QObject {
public:
    QWidget* panel = nullptr;
    QRegion panelRegion;
    int othersPainted = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (watched == panel)
            panelRegion += static_cast<QPaintEvent*>(event)->region();
        else
            ++othersPainted;
        return false;
    }
};

// On show, as a person sees it: the panel draws its keys, Qt paints neither
// them nor its empty spacers, and every change of a key still reaches the screen.
class SelectPanelRepaintTest : public ::testing::Test {
protected:
    SelectPanelRepaintTest()
    {
        window.resize(200, 100);
        panel = new CSelectPanelUI(&window);
        panel->setGeometry(10, 10, 180, 80);
        key = new CDeviceKeyButtonUI(panel);
        key->setGeometry(10, 10, 40, 30);
        spacer = new QWidget(panel);
        spacer->setGeometry(60, 10, 40, 30);
        other = new CDeviceKeyButtonUI(panel);
        other->setGeometry(110, 10, 40, 30);
        recorder.panel = panel;
        for (QWidget* watched : {static_cast<QWidget*>(panel), static_cast<QWidget*>(key), spacer,
                                 static_cast<QWidget*>(other)})
            watched->installEventFilter(&recorder);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        Settle();
    }
    // Lets the window paint what was asked, then starts recording afresh.
    void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        recorder.panelRegion = QRegion();
        recorder.othersPainted = 0;
    }
    // True when the panel painted the key's area and no more than the keys' row.
    bool KeyRepainted()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const bool repainted = recorder.panelRegion.contains(key->geometry()) &&
                               !recorder.panelRegion.intersects(other->geometry());
        Settle();
        return repainted;
    }

    QWidget window;
    CSelectPanelUI* panel = nullptr;
    CDeviceKeyButtonUI* key = nullptr;
    QWidget* spacer = nullptr;
    CDeviceKeyButtonUI* other = nullptr;
    PaintRecorder recorder;
};

TEST_F(SelectPanelRepaintTest, APictureOfThePanelPaintsOnlyThePanel)
{
    panel->update();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.panelRegion, QRegion(panel->rect()));
    EXPECT_EQ(recorder.othersPainted, 0);
}

TEST_F(SelectPanelRepaintTest, EveryChangeOfAKeyRepaintsItThroughThePanel)
{
    key->SetKeySetBadgeHidden(false);
    EXPECT_TRUE(KeyRepainted()) << "badge";
    key->setText(QStringLiteral("F5"));
    key->Repaint();
    EXPECT_TRUE(KeyRepainted()) << "caption";
    key->setEnabled(false);
    EXPECT_TRUE(KeyRepainted()) << "disabled";
    key->setEnabled(true);
    // From outside the key: an earlier test may have left the pointer there, or a button held.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseMove(&window, QPoint(1, 1));
    Settle();
    QTest::mouseMove(&window, panel->mapTo(&window, key->geometry().center()));
    EXPECT_TRUE(KeyRepainted()) << "pointer over it";
    QTest::mousePress(key, Qt::LeftButton);
    EXPECT_TRUE(KeyRepainted()) << "pressed";
    QTest::mouseRelease(key, Qt::LeftButton);
    EXPECT_TRUE(KeyRepainted()) << "released";
    key->setProperty("textcolor", QStringLiteral("#ff0000"));
    EXPECT_TRUE(KeyRepainted()) << "attribute";
    key->hide();
    EXPECT_TRUE(KeyRepainted()) << "hidden";
    EXPECT_EQ(recorder.othersPainted, 0);
}

}  // namespace
}  // namespace q31::test
