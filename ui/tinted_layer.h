#pragma once
// An image string drawn tinted over a control, as CRenderEngine draws it with
// a tint, but kept between paints: the image is looked up once per size and
// tinted again only when its colour or level changes. Live light previews
// repaint many such layers many times a second.
#include "platform/win_types.h"
#include "ui/render_engine.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

class CTintedLayer {
public:
    // colour and level as CRenderEngine::DrawImageString takes them with tint.
    void Paint(QPainter& painter, const QRect& rcItem, const QString& image, DWORD colour, int level);
    // The screen, DPI or style changed: the next paint looks the image up again.
    void Clear() { m_loaded = false; }

private:
    bool m_loaded = false;
    QString m_image;
    QRect m_rect;
    // Empty for image strings the layer cannot keep (framed, tiled, faded).
    std::optional<CRenderEngine::PlacedImage> m_shape;
    // Light shapes are mostly clear: only this part of them is tinted.
    QRect m_opaquePart;
    bool m_tinted = false;
    DWORD m_colour = 0;
    int m_level = 0;
    QImage m_lit;
};
