/*
 * Connects signals of standard controls to the paint manager of their top-level window, turning
 * them into named notifications with wParam and lParam. WireNotifications wires an existing tree
 * and installs one application-wide event filter that wires any widget at its Polish event and
 * reports edits losing focus. A flag property on each widget keeps it from being wired twice, and
 * sliders and combo boxes keep extra dynamic properties between signals. Send drops a notification
 * without effect when the window has no manager.
 */
#include "ui/notify_wiring.h"

#include "ui/paint_manager.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace q31::ui {
namespace {

void Send(QWidget* control, const char* type, WPARAM wParam = 0, LPARAM lParam = 0)
{
    // ForControl looks up the manager on the control's top-level window; without one nothing is
    // sent.
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(control))
        manager->SendNotify(control, QString::fromLatin1(type), wParam, lParam);
}

bool IsExclusive(const QAbstractButton* button)
{
    // Either an auto-exclusive button such as a radio button, or a member of an exclusive
    // QButtonGroup.
    return button->autoExclusive() || (button->group() && button->group()->exclusive());
}

void WireButton(QAbstractButton* button)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { Send(button, "click"); });
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool checked) {
        // In an exclusive group, checking one button unchecks another; only the newly checked one
        // notifies, so one selection gives one notification. A non-exclusive button notifies both
        // ways with wParam 1 or 0.
        if (checked || !IsExclusive(button))
            Send(button, "selectchanged", checked ? 1 : 0);
    });
}

const char* const kUserSet = "q31SliderUserSet";

void WireSlider(QSlider* slider)
{
    // The position moves before the value does; a user action whose value will
    // really change is remembered until that change arrives.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [slider](int action) {
        // actionTriggered fires after the position moves but before the value does. With value 10
        // and a page step to 20, position 20 differs from 10, so the flag is set and
        // valueChanged(20) notifies; at the maximum the position equals the value and nothing is
        // sent. Drags are excluded because sliderMoved and sliderReleased report them.
        if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
            slider->setProperty(kUserSet, slider->sliderPosition() != slider->value());
    });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [slider](int value) {
        // A value the program set without the flag raises nothing.
        if (!slider->property(kUserSet).toBool())
            return;
        slider->setProperty(kUserSet, false);
        Send(slider, "valuechanged", WPARAM(value));
    });
    QObject::connect(slider, &QAbstractSlider::sliderMoved, slider,
                     [slider](int value) { Send(slider, "movevaluechanged", WPARAM(value)); });
    // Releasing the handle always sends the final value, even when it did not change.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                     [slider] { Send(slider, "valuechanged", WPARAM(slider->value())); });
}

void WireCombo(QComboBox* combo)
{
    static const char* kLastIndex = "q31ComboLastIndex";
    // The current index is stored first so the first change reports a real previous index: going
    // from 0 to 2 sends wParam 2 and lParam 0.
    combo->setProperty(kLastIndex, combo->currentIndex());
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
        const int previous = combo->property(kLastIndex).toInt();
        combo->setProperty(kLastIndex, index);
        Send(combo, "itemselect", WPARAM(index), LPARAM(previous));
    });
}

void WireItemView(QAbstractItemView* view)
{
    // Only the row is reported; the column of the clicked cell is dropped.
    QObject::connect(view, &QAbstractItemView::clicked, view,
                     [view](const QModelIndex& index) { Send(view, "itemclick", WPARAM(index.row())); });
    if (auto* list = qobject_cast<QListWidget*>(view))
        QObject::connect(list, &QListWidget::currentRowChanged, list,
                         [list](int row) { Send(list, "itemselect", WPARAM(row)); });
}

void WireMenu(QWidget* control)
{
    // With this policy Qt emits customContextMenuRequested instead of delivering a context menu
    // event.
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control, [control](const QPoint& at) {
        // The position arrives in widget coordinates and is mapped to screen coordinates.
        const QPoint global = control->mapToGlobal(at);
        Send(control, "menu", WPARAM(global.x()), LPARAM(global.y()));
    });
}

bool IsEdit(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
           qobject_cast<const QPlainTextEdit*>(object);
}

void WireControl(QWidget* control)
{
    static const char* kWired = "q31NotifyWired";
    // A widget already wired by WireNotifications still gets Polish later, and it may be polished
    // more than once; the flag keeps connections and notifications from doubling.
    if (control->property(kWired).toBool())
        return;
    control->setProperty(kWired, true);

    // The first matching type wins, so each widget is wired as only one kind.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        WireButton(button);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        WireSlider(slider);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        WireCombo(combo);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // textEdited fires only for user edits, not for setText.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { Send(edit, "textchanged"); });
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit] { Send(edit, "return"); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(control))
        QObject::connect(rich, &QTextEdit::textChanged, rich, [rich] { Send(rich, "textchanged"); });
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain, [plain] { Send(plain, "textchanged"); });
    else if (auto* stack = qobject_cast<QStackedWidget*>(control))
        QObject::connect(stack, &QStackedWidget::currentChanged, stack,
                         [stack](int index) { Send(stack, "selectchanged", WPARAM(index)); });
    else if (auto* tabs = qobject_cast<QTabWidget*>(control))
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                         [tabs](int index) { Send(tabs, "selectchanged", WPARAM(index)); });
    else if (auto* view = qobject_cast<QAbstractItemView*>(control))
        WireItemView(view);

    // The "menu" property works with any of the types above.
    if (control->property("menu").toBool())
        WireMenu(control);
}

// Sees every widget of the application: wires late-added controls when they are
// polished and turns an edit's loss of focus into "killfocus".
class LateWiring : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Widgets are wired at Polish; returning false lets every event continue to its widget
        // unchanged.
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            WireControl(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::FocusOut && IsEdit(watched))
            Send(static_cast<QWidget*>(watched), "killfocus");
        return false;
    }
};

void InstallLateWiring()
{
    // The static is initialised once, so repeated WireNotifications calls install a single filter;
    // qApp owns it.
    static LateWiring* wiring = [] {
        auto* filter = new LateWiring;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(wiring);
}

}  // namespace

void WireNotifications(QWidget* root)
{
    InstallLateWiring();
    WireControl(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        WireControl(child);
}

void SetSliderValueAsUser(QSlider* slider, int value)
{
    // With a range of 0 to 100, a value of 150 becomes 100. The flag is set only when the value
    // will change, because otherwise valueChanged never fires to clear it and a later program
    // setValue would notify.
    const int bounded = std::clamp(value, slider->minimum(), slider->maximum());
    slider->setProperty(kUserSet, bounded != slider->value());
    slider->setValue(bounded);
}

}  // namespace q31::ui

