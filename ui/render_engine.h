#pragma once
// Drawing for controls: images from the skin folder (raster or SVG), colours,
// frames and text on a QPainter. Colours are 0xAARRGGBB.
#include "platform/win_types.h"
#include "ui/image_string.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

class CRenderEngine {
public:
    // Draws an image into rcItem (or its dest part). With tint the image's shape
    // is filled with tintColour at level/255 brightness; the tint colour is laid
    // out as the device pages compose it: red | blue << 8 | green << 16.
    // False when the image cannot be loaded.
    static bool DrawImage(QPainter& painter, const QRect& rcItem, const TDrawInfo& info, DWORD tintColour = 0,
                          int level = 0, bool tint = false);
    // The same from an image string; a malformed string draws nothing. modify
    // holds attributes that override the image string's ("dest='0,0,8,8'").
    static bool DrawImageString(QPainter& painter, const QRect& rcItem, const QString& image,
                                const QString& modify = QString(), DWORD tintColour = 0, int level = 0,
                                bool tint = false);
    // What DrawImage draws for an image string that is neither framed,
    // tiled nor faded, and where; nullopt for other strings, for one that
    // does not load and for an empty destination. Scale and pixel ratio are
    // the painter's device's.
    struct PlacedImage {
        QRect dest;
        QImage image;
    };
    static std::optional<PlacedImage> PlainImage(QPainter& painter, const QRect& rcItem, const QString& image);
    // A PlainImage's image (or its tinted copy) into its destination: only
    // `part` of the image, into the same share of the destination.
    static void DrawStretched(QPainter& painter, const QRect& dest, const QImage& image, const QRect& part);
    // The shape's pixels in tintColour at level/255 brightness, as DrawImage
    // tints them, written into `into` within `part` of the shape. Pixels
    // outside the part are left as they were: transparent when `into` is new
    // (any other size), so a caller that tints the same part each time reuses them.
    static void Tint(const QImage& shape, DWORD tintColour, int level, QImage& into, const QRect& part);
    // The smallest rectangle of the image's pixels that holds every pixel that is not fully transparent.
    static QRect OpaquePart(const QImage& image);
    static void DrawColor(QPainter& painter, const QRect& rc, DWORD colour);
    static void DrawRect(QPainter& painter, const QRect& rc, int size, DWORD colour);
    // flags: Qt alignment and text flags.
    static void DrawTextW(QPainter& painter, const QRect& rc, const QString& text, DWORD colour, const QFont& font,
                          int flags = Qt::AlignLeft | Qt::AlignVCenter);

    // The parsed image string, parsed once; empty when malformed.
    static std::optional<TDrawInfo> ParseCached(const QString& image);
    // Images are cached at the size they were drawn; a DPI change drops them.
    static void ClearImageCache();
};
