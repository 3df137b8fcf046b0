/*
 * Draws its key buttons itself and turns a left-button drag into a selection. Event handling drops
 * the kept backdrop on look changes, turns off Qt updates for keys and empty spacers as they are
 * polished, and marks the faces stale through KeyChanged. Painting rebuilds the faces image only
 * when it is stale, when the backdrop changed or when the surface format differs. It then copies
 * the image and draws each key's top part where the repaint region reaches. A release after a drag
 * marks the intersecting keys and notifies.
 */
#include "controls/select_panel_ui.h"

#include "controls/device_key_button_ui.h"
#include "ui/paint_manager.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : CVerticalLayoutUI(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CSelectPanelUI::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    // Activation and enabled changes alter the painted background too, so they also drop the
    // backdrop.
    if (q31::ui::ChangesLook(*event) || type == QEvent::ActivationChange || type == QEvent::EnabledChange)
        m_backdrop.Clear();
    const bool handled = CVerticalLayoutUI::event(event);
    // A style sheet without an opaque background makes every widget it
    // polishes transparent; the backdrop keeps this one opaque regardless.
    if (type == QEvent::Polish || type == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    if (type == QEvent::ChildPolished)
        TakeOverPaintingOf(static_cast<QChildEvent*>(event)->child());
    // A removed key's face is still in the kept image, so the whole panel is redrawn.
    if (type == QEvent::ChildRemoved)
        KeyChanged(rect());
    return handled;
}

void CSelectPanelUI::KeyChanged(const QRect& area)
{
    m_facesStale = true;
    // The faces image is rebuilt whole on the next paint; area only limits what Qt repaints.
    update(area);
}

void CSelectPanelUI::TakeOverPaintingOf(QObject* child)
{
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget)
        return;
    const bool drawnHere = qobject_cast<CDeviceKeyButtonUI*>(widget);
    // Only an exact QWidget with no children counts as a spacer, not a subclass.
    const bool emptySpacer = widget->metaObject() == &QWidget::staticMetaObject && widget->children().isEmpty();
    if (drawnHere || emptySpacer)
        widget->setUpdatesEnabled(false);
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event)
{
    CVerticalLayoutUI::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        m_anchor = event->position().toPoint();
    }
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event)
{
    CVerticalLayoutUI::mouseMoveEvent(event);
    // Any move after a left press starts a drag.
    if (m_pressed)
        m_dragging = true;
    if (!m_dragging)
        return;
    m_current = event->position().toPoint();
    // Right and bottom are exclusive, so a drag along a button's edge does not touch it.
    const int left = std::min(m_anchor.x(), m_current.x());
    const int top = std::min(m_anchor.y(), m_current.y());
    // Anchor (10,10) to (30,20) gives QRect(10,10,20,10), which spans x 10 to 29. A purely
    // horizontal drag has height 0.
    m_selection = QRect(left, top, std::max(m_anchor.x(), m_current.x()) - left,
                        std::max(m_anchor.y(), m_current.y()) - top);
    update();
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event)
{
    CVerticalLayoutUI::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (!m_dragging)
        return;
    m_dragging = false;
    m_anchor = m_current;
    MarkKeyButtons();
    update();
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(this))
        manager->SendNotify(this, QStringLiteral("click_select_end"));
}

QList<CDeviceKeyButtonUI*> CSelectPanelUI::KeyButtons() const
{
    return findChildren<CDeviceKeyButtonUI*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<CDeviceKeyButtonUI*> CSelectPanelUI::ShownKeyButtons() const
{
    QList<CDeviceKeyButtonUI*> keys = KeyButtons();
    keys.removeIf([](const CDeviceKeyButtonUI* key) { return key->isHidden(); });
    return keys;
}

void CSelectPanelUI::MarkKeyButtons()
{
    for (CDeviceKeyButtonUI* button : KeyButtons()) {
        // Only keys that report exactly this class are marked. An empty selection intersects
        // nothing, so a flat drag deselects every key.
        if (button->GetClass() == QLatin1String("DeviceKeyButton"))
            button->SetSelected(button->geometry().intersects(m_selection) ? 1 : 0);
    }
}

const QImage& CSelectPanelUI::Faces(QImage::Format format)
{
    const QPixmap& backdrop = m_backdrop.Current(*this, [this](QPainter& own) { PaintBackground(own); });
    if (!m_facesStale && backdrop.cacheKey() == m_facesBackdrop && m_faces.format() == format)
        return m_faces;
    // The key list is refreshed only here, and paintEvent's overlay loop relies on it, so Faces
    // must run first.
    m_shownKeys = ShownKeyButtons();
    m_faces = backdrop.toImage().convertToFormat(format);
    QPainter painter(&m_faces);
    for (CDeviceKeyButtonUI* key : m_shownKeys) {
        painter.translate(key->geometry().topLeft());
        key->PaintFace(painter);
        painter.translate(-key->geometry().topLeft());
    }
    m_facesBackdrop = backdrop.cacheKey();
    m_facesStale = false;
    return m_faces;
}

namespace {

// The format of the surface a painter draws on, where it is an image (a
// window's backing store): a kept image in it is drawn by a plain copy.
QImage::Format SurfaceFormat(QPainter& painter)
{
    const QPaintDevice* surface = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (surface && surface->devType() == QInternal::Image)
        return static_cast<const QImage*>(surface)->format();
    return QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

void CSelectPanelUI::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& faces = Faces(SurfaceFormat(painter));
    // Source copies the faces over whatever is there, which suits the opaque panel. In the
    // surface's own format this is a plain copy.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, faces);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (CDeviceKeyButtonUI* key : m_shownKeys) {
        const QRect area = key->geometry();
        // Only keys in the repaint region get their top layer drawn; the faces image already
        // covers the rest.
        if (!event->region().intersects(area))
            continue;
        painter.translate(area.topLeft());
        key->PaintOverFace(painter);
        painter.translate(-area.topLeft());
    }
}
