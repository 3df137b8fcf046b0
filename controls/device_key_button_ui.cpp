#include "controls/device_key_button_ui.h"

#include "controls/key_focus_rover.h"
#include "controls/select_panel_ui.h"
#include "ui/paint_manager.h"
#include "ui/render_engine.h"

#include <QMouseEvent>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : CButtonUI(parent)
{
    new q31::controls::CKeyFocusRover(*this);
}

bool CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value)
{
    const QString key = name.toLower();
    if (key == QLatin1String("lightimage")) {
        m_lightImage = value;
        Repaint();
        return true;
    }
    if (key == QLatin1String("keysetimage")) {
        m_keySetImage = value;
        Repaint();
        return true;
    }
    // Older layouts still carry a name colour; it is read and ignored.
    if (key == QLatin1String("gmnametextcolor"))
        return true;
    return CButtonUI::SetAttribute(name, value);
}

CSelectPanelUI* CDeviceKeyButtonUI::Panel() const
{
    return qobject_cast<CSelectPanelUI*>(parentWidget());
}

void CDeviceKeyButtonUI::Repaint()
{
    if (CSelectPanelUI* panel = Panel())
        panel->KeyChanged(geometry());
    else
        update();
}

void CDeviceKeyButtonUI::SetLightOverlay(DWORD colour, int level, bool shown)
{
    m_lightColour = colour;
    m_lightLevel = level;
    m_lightShown = shown;
}

void CDeviceKeyButtonUI::SetKeySetBadgeHidden(bool hidden)
{
    if (m_keySetBadgeHidden == hidden)
        return;
    m_keySetBadgeHidden = hidden;
    Repaint();
}

namespace {

// Most of what reaches a key may change its look: hover, a press, focus, a
// font, an attribute, a timer ending a click. These never do.
bool LeavesLookAlone(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Paint:
    case QEvent::HoverMove:
    case QEvent::ToolTip:
        return true;
    case QEvent::MouseMove:
        // Only a held button changes the pushed look as the pointer leaves or comes back.
        return static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton;
    default:
        return false;
    }
}

// Then the key's old place needs painting too.
bool ChangesPlace(const QEvent& event)
{
    return event.type() == QEvent::Move || event.type() == QEvent::Resize;
}

}  // namespace

bool CDeviceKeyButtonUI::event(QEvent* event)
{
    if (q31::ui::ChangesLook(*event))
        m_light.Clear();
    const bool handled = CButtonUI::event(event);
    // Qt's own repaints of the key are off on a panel (see CSelectPanelUI).
    if (CSelectPanelUI* panel = Panel(); panel && !LeavesLookAlone(*event))
        panel->KeyChanged(ChangesPlace(*event) ? panel->rect() : geometry());
    return handled;
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent* event)
{
    // A key on a select panel is drawn by the panel, with the panel's painter.
    if (Panel())
        return;
    CButtonUI::paintEvent(event);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isEnabled() || !rect().contains(event->position().toPoint())) {
        CButtonUI::mouseDoubleClickEvent(event);
        return;
    }
    // Pushed and captured, as after a press, so that the release still clicks.
    setDown(true);
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(this))
        manager->SendNotify(this, QStringLiteral("dbclick"));
    Repaint();
    event->accept();
}

void CDeviceKeyButtonUI::PaintOverlays(QPainter& painter)
{
    if (m_lightShown)
        m_light.Paint(painter, rect(), m_lightImage, m_lightColour, m_lightLevel);
    if (!m_keySetBadgeHidden)
        CRenderEngine::DrawImageString(painter, rect(), m_keySetImage, QString(), 0, 0, false);
}
