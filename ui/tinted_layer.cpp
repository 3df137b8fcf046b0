#include "ui/tinted_layer.h"

void CTintedLayer::Paint(QPainter& painter, const QRect& rcItem, const QString& image, DWORD colour, int level)
{
    if (!m_loaded || image != m_image || rcItem != m_rect) {
        m_shape = CRenderEngine::PlainImage(painter, rcItem, image);
        m_image = image;
        m_rect = rcItem;
        m_loaded = true;
        m_tinted = false;
        m_lit = QImage();
        if (m_shape)
            m_opaquePart = CRenderEngine::OpaquePart(m_shape->image);
    }
    if (!m_shape) {
        CRenderEngine::DrawImageString(painter, rcItem, image, QString(), colour, level, true);
        return;
    }
    if (!m_tinted || colour != m_colour || level != m_level) {
        CRenderEngine::Tint(m_shape->image, colour, level, m_lit, m_opaquePart);
        m_colour = colour;
        m_level = level;
        m_tinted = true;
    }
    if (!m_opaquePart.isEmpty())
        CRenderEngine::DrawStretched(painter, m_shape->dest, m_lit, m_opaquePart);
}
