/*
 * Gives screen-reader names to controls that have no name set by code. NameControls walks a widget
 * tree once and installs one application-wide event filter, so every widget is named again on
 * Polish and on ToolTipChange. Each name given here is first stored in a dynamic property, which
 * lets HasOwnAccessibleName tell it apart from a name set by code; a name set by code is left
 * alone. Input controls first become the buddy of a label before them in their layout. Buttons
 * whose caption holds no letter or digit, and input controls without a label, take their plain
 * tool tip. Windows take the text of their first label that has text.
 */
#include "ui/accessible_names.h"

#include "ui/resource_manager.h"

#include <set>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace q31::ui {
namespace {

// The name this module last gave; a different non-empty name was set by code.
constexpr const char* kGivenName = "q31GivenAccessibleName";
// Text id of the row name format, where %1 is the row and %2 the tip; "%1: %2" is used when the
// resource manager has no such text.
const QString kRowNameId = QStringLiteral("row_name_text");

bool NeedsLabel(const QWidget* control)
{
    return qobject_cast<const QAbstractSlider*>(control) || qobject_cast<const QComboBox*>(control) ||
           qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control);
}

// LabelFromLayout stops its backward search at any of these, since a label found beyond one
// belongs to that control.
bool IsActionable(const QWidget* widget)
{
    return NeedsLabel(widget) || qobject_cast<const QAbstractButton*>(widget);
}

QString PlainText(const QString& text)
{
    // Rich tips are reduced to text and simplified collapses whitespace, so "<b>Gain</b>\n level"
    // becomes "Gain level".
    const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return plain.simplified();
}

void GiveName(QWidget* control, const QString& name)
{
    if (HasOwnAccessibleName(control))
        return;
    const QString current = control->accessibleName();
    // Recorded before the name is set, so the new name never counts as set by code; an empty name
    // is recorded and set too, clearing an earlier given one.
    control->setProperty(kGivenName, name);
    if (current != name)
        control->setAccessibleName(name);
}

// "DPI_slider_1" -> "2": controls that come in rows share their tip, and the
// row, counted from 1, tells them apart.
QString RowNumber(const QWidget* control)
{
    static const QRegularExpression pattern(QStringLiteral("^\\w+_(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(control->objectName());
    // The greedy \w+ still has to leave an underscore and digits, so "a_b_3" gives "4"; a name
    // with no trailing underscore and digits gives an empty row.
    return match.hasMatch() ? QString::number(match.captured(1).toInt() + 1) : QString();
}

void NameFromToolTip(QWidget* control)
{
    const QString tip = PlainText(control->toolTip());
    const QString row = RowNumber(control);
    // With no tip the empty name is still given, clearing an earlier one; with no row the tip
    // stands alone.
    if (tip.isEmpty() || row.isEmpty()) {
        GiveName(control, tip);
        return;
    }
    const CResourceManager& texts = CResourceManager::GetInstance();
    const QString format = texts.HasText(kRowNameId) ? texts.GetText(kRowNameId) : QStringLiteral("%1: %2");
    // Row "2" and tip "Resolution of this stage" with the default format give "2: Resolution of
    // this stage".
    GiveName(control, format.arg(row, tip));
}

// The layout that holds control as an item, searched from layout down.
QLayout* HoldingLayout(QLayout* layout, QWidget* control)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(control) >= 0)
        return layout;
    // Depth first through nested layouts; for an item that is a widget or spacer, layout() is null
    // and the call returns at once.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* found = HoldingLayout(layout->itemAt(i)->layout(), control))
            return found;
    return nullptr;
}

bool HasBuddy(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return false;
    // Only labels that are direct children of the control's parent are looked at.
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == control)
            return true;
    return false;
}

// Makes the label just before control in its layout, with no other control
// between, its buddy; false when there is none.
bool LabelFromLayout(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return false;
    QLayout* layout = HoldingLayout(parent->layout(), control);
    if (!layout)
        return false;
    for (int i = layout->indexOf(control) - 1; i >= 0; --i) {
        QWidget* before = layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are passed over, so a label inside a
        // nested layout is never found.
        if (!before)
            continue;
        // A label without text, or one already the buddy of another control, is skipped and the
        // search goes on.
        if (auto* label = qobject_cast<QLabel*>(before); label && !label->buddy() && !label->text().isEmpty()) {
            label->setBuddy(control);
            return true;
        }
        if (IsActionable(before))
            return false;
    }
    return false;
}

// A frameless window shows its title in a label of its skin: the first one with text.
void NameWindow(QWidget* window)
{
    // Searches all descendants, not only direct children; a window with no label text keeps its
    // current name.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            GiveName(window, PlainText(label->text()));
            return;
        }
    }
}

void NameControl(QWidget* widget)
{
    // Each widget takes at most one case, tested in this order: windows, then buttons, then input
    // controls. Anything else is left untouched. A control that already has a buddy, or gets one
    // here, takes no tool tip name.
    if (widget->isWindow()) {
        NameWindow(widget);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A caption that is only a sign ("◉", "+") says nothing when spoken.
        if (!button->text().contains(QRegularExpression(QStringLiteral("[\\p{L}\\p{N}]"))))
            NameFromToolTip(button);
    } else if (NeedsLabel(widget) && !HasBuddy(widget) && !LabelFromLayout(widget)) {
        // No label beside it: its tip says what it is.
        NameFromToolTip(widget);
    }
}

class NamingFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Returning false lets every event go on to its target.
        if ((type == QEvent::Polish || type == QEvent::ToolTipChange) && watched->isWidgetType())
            NameControl(static_cast<QWidget*>(watched));
        return false;
    }
};

void FollowNewControls()
{
    // The static pointer installs the filter only once; parented to qApp, it lives as long as the
    // application. With no qApp nothing is installed, and a later call tries again.
    static NamingFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new NamingFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

void RenameWindows()
{
    // Only the windows themselves are named; their children are not visited.
    for (QWidget* window : QApplication::topLevelWidgets())
        NameWindow(window);
}

bool HasOwnAccessibleName(const QWidget* control)
{
    const QString name = control->accessibleName();
    // A name equal to the one GiveName recorded counts as given here; an empty name never counts
    // as set by code.
    return !name.isEmpty() && name != control->property(kGivenName).toString();
}

void NameControls(QWidget* root)
{
    FollowNewControls();
    // The root is named too, then every descendant.
    NameControl(root);
    for (QWidget* control : root->findChildren<QWidget*>())
        NameControl(control);
}

void InstallAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    // Keyed by function pointer for the whole process, so a repeated factory is not installed
    // twice.
    static std::set<QAccessible::InterfaceFactory> installed;
    if (installed.insert(factory).second)
        QAccessible::installFactory(factory);
}

}  // namespace q31::ui
