/*
 * Makes the key buttons that share a parent a single Tab stop, and lets the arrow keys move
 * between them. Each button owns a rover that filters its events. On polish, the first button that
 * finds no Tab stop among its siblings takes it. On focus, the focused button takes it, so Tab
 * comes back there. On the first Tab entry into the parent, focus jumps to the top left button.
 * The parent holds a visited flag as a property, and each focus change asks the parent to repaint
 * the button, since the parent draws it.
 */
#include "controls/key_focus_rover.h"

#include "controls/device_key_button_ui.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace q31::controls {
namespace {

QList<CDeviceKeyButtonUI*> Siblings(const CDeviceKeyButtonUI& button)
{
    QWidget* parent = button.parentWidget();
    return parent ? parent->findChildren<CDeviceKeyButtonUI*>(QString(), Qt::FindDirectChildrenOnly)
                  : QList<CDeviceKeyButtonUI*>{};
}

// Only this button of its drawing is in the Tab chain.
void TakeTabStop(CDeviceKeyButtonUI& button)
{
    for (CDeviceKeyButtonUI* sibling : Siblings(button))
        sibling->setFocusPolicy(sibling == &button ? Qt::TabFocus : Qt::NoFocus);
}

// The nearest shown and enabled sibling whose centre lies in that direction
// (within 45 degrees of it); a step across counts twice as far as one along.
CDeviceKeyButtonUI* Neighbour(const CDeviceKeyButtonUI& button, int key)
{
    const QPoint from = button.geometry().center();
    CDeviceKeyButtonUI* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (CDeviceKeyButtonUI* sibling : Siblings(button)) {
        if (sibling == &button || !sibling->isVisible() || !sibling->isEnabled())
            continue;
        const QPoint step = sibling->geometry().center() - from;
        int along = 0;
        int across = 0;
        switch (key) {
        case Qt::Key_Left: along = -step.x(), across = step.y(); break;
        case Qt::Key_Right: along = step.x(), across = step.y(); break;
        case Qt::Key_Up: along = -step.y(), across = step.x(); break;
        default: along = step.y(), across = step.x(); break;
        }
        // Example for Right: a centre at (+40, +10) scores 60 and beats one at (+30, +25), which
        // scores 80. One at (+10, +20) lies outside the 45 degrees and is skipped.
        const int distance = along + 2 * std::abs(across);
        if (along > 0 && std::abs(across) <= along && distance < best) {
            best = distance;
            nearest = sibling;
        }
    }
    return nearest;
}

constexpr const char* kVisited = "q31KeysVisited";

CDeviceKeyButtonUI* TopLeft(const CDeviceKeyButtonUI& button)
{
    CDeviceKeyButtonUI* first = nullptr;
    for (CDeviceKeyButtonUI* sibling : Siblings(button)) {
        if (!sibling->isVisible() || !sibling->isEnabled())
            continue;
        const QPoint at = sibling->geometry().topLeft();
        // The smallest top edge wins, and on ties the leftmost; the button itself is a candidate.
        if (!first || at.y() < first->y() || (at.y() == first->y() && at.x() < first->x()))
            first = sibling;
    }
    return first;
}

// The drawing paints its buttons: the focus mark shows once it repaints there.
void RepaintOnDrawing(CDeviceKeyButtonUI& button)
{
    if (QWidget* drawing = button.parentWidget())
        drawing->update(button.geometry());
}

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

CKeyFocusRover::CKeyFocusRover(CDeviceKeyButtonUI& button) : QObject(&button), m_button(button)
{
    button.installEventFilter(this);
}

bool CKeyFocusRover::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish: {
        const QList<CDeviceKeyButtonUI*> siblings = Siblings(m_button);
        // The first sibling to be polished takes the Tab stop; later ones see it and leave the
        // policies as they are.
        const bool anyTabStop = std::any_of(siblings.cbegin(), siblings.cend(), [](const CDeviceKeyButtonUI* sibling) {
            return sibling->focusPolicy() & Qt::TabFocus;
        });
        if (!anyTabStop)
            TakeTabStop(m_button);
        break;
    }
    case QEvent::FocusIn: {
        QWidget* drawing = m_button.parentWidget();
        // The flag lives on the parent, so all its buttons share it, and the first focus of any of
        // them sets it.
        const bool firstVisit = drawing && !drawing->property(kVisited).toBool();
        if (drawing)
            drawing->setProperty(kVisited, true);
        // Tabbing into a drawing not visited yet starts at its top left key.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (firstVisit && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            if (CDeviceKeyButtonUI* first = TopLeft(m_button); first && first != &m_button) {
                // The redirected focus comes back through that button's own filter, which now sees
                // the flag set and keeps the focus there.
                first->setFocus(reason);
                // Returning false still delivers this FocusIn to the button.
                return false;
            }
        }
        TakeTabStop(m_button);
        RepaintOnDrawing(m_button);
        break;
    }
    case QEvent::FocusOut:
        RepaintOnDrawing(m_button);
        break;
    case QEvent::KeyPress: {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (!IsArrow(press->key()) || press->modifiers() != Qt::NoModifier)
            break;
        if (CDeviceKeyButtonUI* next = Neighbour(m_button, press->key()))
            next->setFocus(Qt::TabFocusReason);
        // Unmodified arrows are consumed even when there is no neighbour, so the button never sees
        // them. The move uses TabFocusReason, but the flag is already set, so it is not
        // redirected.
        return true;
    }
    default:
        break;
    }
    return false;
}

}  // namespace q31::controls
