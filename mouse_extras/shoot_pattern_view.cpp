/*
 * Draws a gun's pattern scaled to fit the widget: a rounded panel, a line through the aim point
 * and each bullet's offset, and a dot at every point. ShowPattern stores the offsets and the
 * current bullet and asks for a repaint. paintEvent works out the bounds, the scale and the origin
 * from them on each paint.
 */
#include "mouse_extras/shoot_pattern_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using q31::mouse_extras::Offset;

namespace {

const QColor kPanel(0x1e, 0x21, 0x28);
const QColor kLine(0x32, 0x37, 0x41);
const QColor kDot(0x9a, 0xa0, 0xa6);
const QColor kAccent(0x00, 0xff, 0xb4);
constexpr qreal kMargin = 10;
constexpr qreal kDotRadius = 2.5;
constexpr qreal kCurrentRadius = 4;
constexpr qreal kCornerRadius = 6;

}  // namespace

void CShootPatternViewUI::ShowPattern(std::vector<Offset> offsets, int current)
{
    m_offsets = std::move(offsets);
    // m_current counts bullets from 0, and because the aim point comes first, the current bullet
    // is drawn at points[m_current + 1].
    m_current = current;
    update();
}

void CShootPatternViewUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLine, 1));
    painter.setBrush(kPanel);
    // The rectangle is inset by half a pixel so the one-pixel border falls on pixel centres.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    // The first aim point is part of the path, so a pattern of one bullet still has a line.
    std::vector<Offset> points{Offset{}};
    points.insert(points.end(), m_offsets.begin(), m_offsets.end());
    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                  [](const Offset& a, const Offset& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](const Offset& a, const Offset& b) { return a.y < b.y; });
    // Each span is at least 1, so a pattern whose points share one column or one row does not
    // divide by zero.
    const qreal spanX = std::max(1, maxX->x - minX->x);
    const qreal spanY = std::max(1, maxY->y - minY->y);
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // One scale both ways, so a pattern keeps its shape.
    const qreal scale = std::min(area.width() / spanX, area.height() / spanY);
    // Centres the bounding box: with scale 36 and x from -2 to 3, the middle is 0.5, so the origin
    // sits 18 pixels left of the area's centre.
    const QPointF origin(area.center().x() - scale * (minX->x + maxX->x) / 2.0,
                         area.center().y() - scale * (minY->y + maxY->y) / 2.0);
    const auto at = [&](const Offset& offset) { return origin + QPointF(scale * offset.x, scale * offset.y); };

    QPainterPath path(at(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(at(points[i]));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLine, 1.5));
    painter.drawPath(path);

    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool current = int(i) == m_current + 1;
        painter.setBrush(current ? kAccent : kDot);
        const qreal radius = current ? kCurrentRadius : kDotRadius;
        painter.drawEllipse(at(points[i]), radius, radius);
    }
}
