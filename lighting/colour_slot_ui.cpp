/*
 * Draws a collected colour slot as the base option plus an optional frame, whose width comes from
 * the "bordersize" attribute, is clamped, and is scaled by the window's DPI.
 */
#include "lighting/colour_slot_ui.h"

#include "ui/paint_manager.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Slots wider than this never need a thicker frame.
constexpr int kMaxBorderSize = 8;
const QColor kBorderColour(0x5f, 0x63, 0x68);

}  // namespace

bool CColourSlotUI::SetAttribute(const QString& name, const QString& value)
{
    // The attribute name is matched without regard to case; every other attribute goes to the
    // option.
    if (name.compare(QLatin1String("bordersize"), Qt::CaseInsensitive) != 0)
        return COptionUI::SetAttribute(name, value);
    SetBorderSize(value.toInt());
    return true;
}

void CColourSlotUI::SetBorderSize(int size)
{
    // For example, 12 becomes 8 and -3 becomes 0. A non-numeric attribute reaches here as 0 from
    // toInt and so means no frame.
    m_borderSize = std::clamp(size, 0, kMaxBorderSize);
    update();
}

void CColourSlotUI::paintEvent(QPaintEvent* event)
{
    COptionUI::paintEvent(event);
    if (m_borderSize == 0)
        return;
    const CPaintManagerUI* manager = CPaintManagerUI::ForControl(this);
    // The width is rounded and at least 1: a size of 3 at scale 1.5 gives lround(4.5) = 5, and a
    // size of 1 at scale 1.25 gives 1.
    const int width = std::max(1, int(std::lround(m_borderSize * (manager ? manager->GetDPIScale() : 1.0))));
    QPainter painter(this);
    painter.setPen(QPen(kBorderColour, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on the path, so insetting by half its width keeps the whole stroke inside
    // the slot.
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
}
