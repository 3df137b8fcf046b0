/*
 * Caches the pixels behind a widget in one pixmap: its ancestors rendered under the widget's
 * rectangle, then its own background. Current compares a Place with the one saved at the last
 * draw. That Place holds the rectangle in the window, each ancestor's size, the pixel ratio and a
 * global generation. Current redraws only on a difference or after Clear. ClearAll bumps the
 * generation, so every backdrop differs at its next Current.
 */
#include "ui/backdrop.h"

#include <QPainter>
#include <QWidget>

namespace {

unsigned g_generation = 0;

// The widget's ancestors, its window first.
QList<QWidget*> AncestorsOf(const QWidget& widget)
{
    QList<QWidget*> ancestors;
    // The window is included and ends the walk; a window itself has no ancestors and gives an
    // empty list.
    for (QWidget* ancestor = widget.isWindow() ? nullptr : widget.parentWidget(); ancestor;
         ancestor = ancestor->isWindow() ? nullptr : ancestor->parentWidget())
        ancestors.prepend(ancestor);
    return ancestors;
}

}  // namespace

void CBackdrop::ClearAll()
{
    ++g_generation;
}

CBackdrop::Place CBackdrop::PlaceOf(const QWidget& widget)
{
    Place place;
    place.inWindow = QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    for (const QWidget* ancestor : AncestorsOf(widget))
        place.ancestors.append(ancestor->size());
    place.pixelRatio = widget.devicePixelRatioF();
    place.generation = g_generation;
    return place;
}

const QPixmap& CBackdrop::Current(QWidget& widget, const std::function<void(QPainter&)>& paintOwn)
{
    const Place place = PlaceOf(widget);
    if (m_pixmap.isNull() || !(place == m_place)) {
        Draw(widget, paintOwn);
        m_place = place;
    }
    return m_pixmap;
}

void CBackdrop::Draw(QWidget& widget, const std::function<void(QPainter&)>& paintOwn)
{
    const qreal pixelRatio = widget.devicePixelRatioF();
    // Sized in device pixels: 100×40 at ratio 1.5 gives 150×60, and setting the ratio lets
    // painting use logical coordinates.
    m_pixmap = QPixmap((QSizeF(widget.size()) * pixelRatio).toSize());
    m_pixmap.setDevicePixelRatio(pixelRatio);
    m_pixmap.fill(Qt::transparent);
    for (QWidget* ancestor : AncestorsOf(widget)) {
        // The widget's rectangle in the ancestor's coordinates; rendering that region at the
        // origin puts the pixels under the widget's top left at the pixmap's top left, outermost
        // ancestor first so inner ones paint over it.
        const QRect under(widget.mapTo(ancestor, QPoint(0, 0)), widget.size());
        ancestor->render(&m_pixmap, QPoint(), QRegion(under),
                         ancestor->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    QPainter own(&m_pixmap);
    paintOwn(own);
}
