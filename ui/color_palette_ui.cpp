/*
 * An HSV colour picker. In a field, x picks hue 0–359 and y picks saturation, which is full at the
 * top. A bar below the field picks value, running from black to full. The choice is kept as three
 * ints, from which GetSelectColor builds the colour. A left press picks which part is dragged.
 * Each press and each move while dragging updates the choice and sends "colorchanged" through the
 * paint manager. A release after a drag on a part sends "colorpicked".
 */
#include "ui/color_palette_ui.h"

#include "ui/paint_manager.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The bar sits at the bottom, kBarHeight high, with kGap above it; the field takes the rest of the
// height.
constexpr int kGap = 8;
constexpr int kBarHeight = 14;

}  // namespace

CColorPaletteUI::CColorPaletteUI(QWidget* parent) : QWidget(parent)
{
    // At the minimum size the field is 80 - 14 - 8 = 58 pixels high.
    setMinimumSize(120, 80);
}

DWORD CColorPaletteUI::GetSelectColor() const
{
    return QColor::fromHsv(m_hue, m_saturation, m_value).rgba();
}

void CColorPaletteUI::SetSelectColor(DWORD colour)
{
    const QColor chosen = QColor::fromRgba(colour).toHsv();
    // hsvHue is -1 for an achromatic colour; clamping to 0 keeps the marker inside the field.
    m_hue = std::max(0, chosen.hsvHue());  // grey has no hue
    m_saturation = chosen.hsvSaturation();
    m_value = chosen.value();
    update();
}

QRect CColorPaletteUI::FieldRect() const
{
    // At least 1 high, even when the widget is shorter than bar and gap together.
    return QRect(0, 0, width(), std::max(1, height() - kBarHeight - kGap));
}

QRect CColorPaletteUI::BarRect() const
{
    return QRect(0, height() - kBarHeight, width(), kBarHeight);
}

void CColorPaletteUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect field = FieldRect();
    QLinearGradient hues(field.topLeft(), field.topRight());
    // Seven stops at 0, 60 … 360 % 360 = 0, so the gradient ends on red as it began.
    for (int step = 0; step <= 6; ++step)
        hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 255, 255));
    painter.fillRect(field, hues);
    QLinearGradient whiten(field.topLeft(), field.bottomLeft());
    whiten.setColorAt(0, Qt::transparent);
    whiten.setColorAt(1, Qt::white);
    painter.fillRect(field, whiten);

    const QRect bar = BarRect();
    QLinearGradient darken(bar.topLeft(), bar.topRight());
    darken.setColorAt(0, Qt::black);
    // Runs to the chosen hue and saturation at full value, so the bar shows every colour that
    // value can reach.
    darken.setColorAt(1, QColor::fromHsv(m_hue, m_saturation, 255));
    painter.fillRect(bar, darken);

    // Markers of the current choice.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // Hue 0–359 spans width - 1 pixels: width 120 and hue 180 give x = 180 * 119 / 359 = 59 by
    // integer division.
    const QPoint mark(field.left() + m_hue * (field.width() - 1) / 359,
                      field.top() + (255 - m_saturation) * (field.height() - 1) / 255);
    painter.drawEllipse(mark, 5, 5);
    const int barX = bar.left() + m_value * (bar.width() - 1) / 255;
    painter.drawRect(QRect(barX - 2, bar.top(), 4, bar.height() - 1));
}

void CColorPaletteUI::PickAt(const QPoint& at)
{
    if (m_dragging == Part::Field) {
        const QRect field = FieldRect();
        // The inverse of the marker mapping: x 59 at width 120 gives 59 * 359 / 119 = 177, so
        // integer division loses a little. Points dragged outside are clamped, and max(1, …)
        // avoids dividing by zero on a one-pixel field.
        m_hue = std::clamp((at.x() - field.left()) * 359 / std::max(1, field.width() - 1), 0, 359);
        m_saturation = 255 - std::clamp((at.y() - field.top()) * 255 / std::max(1, field.height() - 1), 0, 255);
    } else if (m_dragging == Part::Bar) {
        const QRect bar = BarRect();
        m_value = std::clamp((at.x() - bar.left()) * 255 / std::max(1, bar.width() - 1), 0, 255);
    } else {
        return;
    }
    update();
    // With no manager the choice still changes, but nobody is told.
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(this))
        manager->SendNotify(this, QStringLiteral("colorchanged"), GetSelectColor());
}

void CColorPaletteUI::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint at = event->position().toPoint();
    // A press in the gap sets None, so PickAt does nothing and later moves are ignored until the
    // next press.
    m_dragging = FieldRect().contains(at) ? Part::Field : BarRect().contains(at) ? Part::Bar : Part::None;
    PickAt(at);
}

void CColorPaletteUI::mouseMoveEvent(QMouseEvent* event)
{
    PickAt(event->position().toPoint());
}

void CColorPaletteUI::mouseReleaseEvent(QMouseEvent*)
{
    // A release after a press in the gap sends no "colorpicked".
    const bool picked = m_dragging != Part::None;
    m_dragging = Part::None;
    if (CPaintManagerUI* manager = CPaintManagerUI::ForControl(this); manager && picked)
        manager->SendNotify(this, QStringLiteral("colorpicked"), GetSelectColor());
}
