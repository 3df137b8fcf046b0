/*
 * Paints a CTintedLayer: the plain image comes from CRenderEngine::PlainImage when the string or
 * rectangle changes, and only its opaque part is tinted. Tinted pictures are shared across layers
 * through a short most-recent-first list keyed by cacheKey, part, colour and level. Strings that
 * are not plain fall back to a full tinted DrawImageString on every paint.
 */
#include "ui/tinted_layer.h"

#include <deque>

namespace {

// Keys of one shape lit alike - all of them, in many effects - share one
// tinted picture: it is made once per paint instead of once per key.
struct SharedTint {
    qint64 shape = 0;
    QRect part;
    DWORD colour = 0;
    int level = 0;
    QImage lit;
};
constexpr std::size_t kSharedTints = 16;

// Painting happens on the UI thread only.
std::deque<SharedTint>& SharedTints()
{
    static std::deque<SharedTint> tints;
    return tints;
}

QImage TintShared(const QImage& shape, const QRect& part, DWORD colour, int level)
{
    std::deque<SharedTint>& tints = SharedTints();
    // A linear search; hits are not moved forward, and a miss tints, goes to the front and drops
    // the oldest once there are more than 16.
    for (const SharedTint& tint : tints) {
        if (tint.shape == shape.cacheKey() && tint.part == part && tint.colour == colour && tint.level == level)
            return tint.lit;
    }
    QImage lit;
    CRenderEngine::Tint(shape, colour, level, lit, part);
    tints.push_front({shape.cacheKey(), part, colour, level, lit});
    if (tints.size() > kSharedTints)
        tints.pop_back();
    return lit;
}

}  // namespace

void CTintedLayer::Paint(QPainter& painter, const QRect& rcItem, const QString& image, DWORD colour, int level)
{
    // A new string or rectangle, or Clear, reloads the shape and forces a retint.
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
        m_lit = TintShared(m_shape->image, m_opaquePart, colour, level);
        m_colour = colour;
        m_level = level;
        m_tinted = true;
    }
    // A fully transparent shape has an empty part and draws nothing.
    if (!m_opaquePart.isEmpty())
        CRenderEngine::DrawStretched(painter, m_shape->dest, m_lit, m_opaquePart);
}
