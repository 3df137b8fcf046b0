/*
 * Turns parsed image strings into pixels on a QPainter and keeps three caches: parsed strings by
 * text, loaded or rendered images by file, size and source part, and stretched nine-part frames by
 * image and size. DrawImage takes the window's DPI scale from the painter's widget and the device
 * pixel ratio, loads the image at the pixels it will cover, then draws it stretched, framed in
 * nine parts or repeated. PlainImage, DrawStretched, Tint and OpaquePart expose those steps one by
 * one, so a caller can keep a loaded image and tint it itself.
 */
#include "ui/render_engine.h"

#include "platform/debug_log.h"
#include "ui/paint_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <cmath>

namespace {

// One rendering of one part of an image file; built on every draw, so it is
// compared as it is rather than formatted into text.
struct ImageKey {
    QString path;
    QSize pixels;
    // Nonzero only for an SVG rendered at its natural size; LoadPart stores 0 otherwise, so draws
    // that differ only in scale share one entry.
    double factor = 0;
    QRect source;
    bool operator==(const ImageKey&) const = default;
};

size_t qHash(const ImageKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.path, key.pixels.width(), key.pixels.height(), key.factor, key.source.x(),
                      key.source.y(), key.source.width(), key.source.height());
}

QHash<ImageKey, QImage>& ImageCache()
{
    static QHash<ImageKey, QImage> cache;
    return cache;
}

// Holds failed parses too, as nullopt, so a malformed string is parsed and logged once, not on
// every paint.
QHash<QString, std::optional<TDrawInfo>>& ParseCache()
{
    static QHash<QString, std::optional<TDrawInfo>> cache;
    return cache;
}

// Relative names are joined to the resource path by plain concatenation, so that path is expected
// to end with a separator.
QString SkinFile(const QString& file)
{
    return QDir::isAbsolutePath(file) ? file : CPaintManagerUI::GetResourcePath() + file;
}

// The window's DPI over 96 when painting onto a widget of a managed window, e.g. 1.5 at 144 DPI;
// 1.0 for images, pixmaps and unmanaged widgets.
double DpiScale(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (device && device->devType() == QInternal::Widget)
        if (const CPaintManagerUI* manager = CPaintManagerUI::ForControl(static_cast<const QWidget*>(device)))
            return manager->GetDPIScale();
    return 1.0;
}

QRect ScaleRect(const QRect& rc, double scale)
{
    return QRect(int(std::lround(rc.x() * scale)), int(std::lround(rc.y() * scale)),
                 int(std::lround(rc.width() * scale)), int(std::lround(rc.height() * scale)));
}

struct LoadedImage {
    QImage image;
    double pixelsPerUnit = 1.0;  // image pixels per pixel of the skin's coordinates
};

QImage RenderSvg(const QString& path, const QRect& source, QSize pixels, double factor)
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return QImage();
    // The size of what is drawn: the source part in SVG units, or the whole document.
    const QSize natural = source.isNull() ? svg.defaultSize() : source.size();
    if (pixels.isEmpty())
        pixels = (QSizeF(natural) * factor).toSize();
    if (pixels.isEmpty())
        return QImage();
    // Scales are per axis, so a requested size with another aspect ratio stretches the drawing.
    const double sx = pixels.width() / double(natural.width());
    const double sy = pixels.height() / double(natural.height());
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The whole document is rendered, scaled and shifted so the source part lands at the origin
    // and the rest falls outside the image: default 100x100, source (20,20,40,40) and pixels 80x80
    // give sx 2 and a render rect of (-40,-40,200,200).
    const QRectF whole(source.isNull() ? 0.0 : -source.x() * sx, source.isNull() ? 0.0 : -source.y() * sy,
                       svg.defaultSize().width() * sx, svg.defaultSize().height() * sy);
    svg.render(&painter, whole);
    return image;
}

// The source part of the image. SVG is rendered either to `pixels` or, when that
// is empty, at its natural size times factor; raster images keep their pixels.
LoadedImage LoadPart(const TDrawInfo& info, QSize pixels, double factor)
{
    const QString path = SkinFile(info.sFile);
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    const ImageKey key{path, pixels, pixels.isEmpty() && svg ? factor : 0.0, info.rcSource};
    // A hit skips loading, masking and conversion; failed loads are not stored, so each later draw
    // tries the file again and logs again.
    QImage image = ImageCache().value(key);
    if (image.isNull()) {
        if (svg) {
            image = RenderSvg(path, info.rcSource, pixels, factor);
        } else if (image.load(path) && !info.rcSource.isNull()) {
            image = image.copy(info.rcSource);
        }
        if (image.isNull()) {
            OutputDebugText(QStringLiteral("image: cannot load %1").arg(path));
            return {};
        }
        // Straight, non-premultiplied ARGB, so the mask compares colours as stored whatever their
        // alpha.
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Pixels whose RGB equals the mask's, alpha ignored on both sides, become fully
        // transparent.
        if (info.mask) {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] | 0xFF000000u) == (*info.mask | 0xFF000000u))
                        line[x] = 0;
            }
        }
        // Painting and tinting work on premultiplied pixels; convert once here.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ImageCache().insert(key, image);
    }
    // Raster pixels are skin units; an SVG at natural size holds factor pixels per unit; one
    // rendered to the requested pixels already has its destination size.
    return {image, svg && pixels.isEmpty() ? factor : 1.0};
}

QColor TintColour(DWORD colour, int level)
{
    // The level is clamped to 0..255 and scales each channel, truncated: colour 0x00FF0080 at
    // level 128 gives red 64, green 128, blue 0.
    const double brightness = std::clamp(level, 0, 255) / 255.0;
    const int red = colour & 0xFF, blue = (colour >> 8) & 0xFF, green = (colour >> 16) & 0xFF;
    return QColor(int(red * brightness), int(green * brightness), int(blue * brightness));
}

// The colour through the image's alpha, within part of the image. Done by
// hand: a painter on a small image costs more than the pixels, and lit keys
// are tinted on every repaint.
void TintInto(const QImage& image, const QColor& colour, QImage& into, const QRect& part)
{
    // A matching into is reused, so pixels outside part keep what an earlier tint left there;
    // otherwise it starts transparent.
    if (into.size() != image.size() || into.format() != QImage::Format_ARGB32_Premultiplied) {
        into = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        into.fill(Qt::transparent);
    }
    into.setDevicePixelRatio(image.devicePixelRatio());
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // part is clipped to the image, so rows and columns past its edge are never touched.
    const QRect area = part & source.rect();
    const int red = colour.red(), green = colour.green(), blue = colour.blue();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(into.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The colour times alpha keeps the output premultiplied: alpha 128 and red 200 store
            // red 100, so the shape's soft edges fade with it.
            const int alpha = qAlpha(from[x]);
            to[x] = qRgba(red * alpha / 255, green * alpha / 255, blue * alpha / 255, alpha);
        }
    }
}

QImage Tinted(const QImage& image, const QColor& colour)
{
    QImage tinted;
    TintInto(image, colour, tinted, image.rect());
    return tinted;
}

// Nine parts: corners at their size, edges stretched one way, the middle both ways.
void DrawNinePatch(QPainter& painter, const QRect& dest, const QImage& image, const QMargins& source,
                   const QMargins& target, bool hole)
{
    // Cut lines: an image 30 wide with 10-pixel side margins gives sx {0,10,20,30}; dest x 0..99
    // with 5-pixel target margins gives dx {0,5,95,100}. The +1 turns QRect's inclusive right and
    // bottom into exclusive ends.
    const int sx[4] = {0, source.left(), image.width() - source.right(), image.width()};
    const int sy[4] = {0, source.top(), image.height() - source.bottom(), image.height()};
    const int dx[4] = {dest.left(), dest.left() + target.left(), dest.right() + 1 - target.right(), dest.right() + 1};
    const int dy[4] = {dest.top(), dest.top() + target.top(), dest.bottom() + 1 - target.bottom(), dest.bottom() + 1};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (hole && row == 1 && column == 1)
                continue;
            const QRect from(QPoint(sx[column], sy[row]), QPoint(sx[column + 1] - 1, sy[row + 1] - 1));
            const QRect to(QPoint(dx[column], dy[row]), QPoint(dx[column + 1] - 1, dy[row + 1] - 1));
            // A zero margin leaves an empty band, whose invalid rectangles are skipped.
            if (from.isValid() && to.isValid())
                painter.drawImage(to, image, from);
        }
}

// A stretched frame drawn at one size, keyed by the image it was cut from.
struct PatchKey {
    qint64 image = 0;
    QMargins source, target;
    bool hole = false;
    QSize size;
    qreal ratio = 1;
    bool operator==(const PatchKey&) const = default;
};

// Only the left and top margins are hashed; equality still compares all of them.
size_t qHash(const PatchKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.image, key.source.left(), key.source.top(), key.target.left(), key.target.top(),
                      key.size.width(), key.size.height(), key.hole, key.ratio);
}

// Stretching a frame over a large panel is the costly part of drawing it, and
// panels repaint often under lights that change; the stretched result is kept.
// Only images that live in the image cache come here, so their keys stay valid.
const QImage& StretchedNinePatch(const QImage& image, const QMargins& source, const QMargins& target, bool hole,
                                 QSize size, qreal ratio)
{
    // When full, the whole map is dropped rather than its oldest entry, so at most 64 frames are
    // held.
    constexpr qsizetype kMaxKept = 64;
    static QHash<PatchKey, QImage> kept;
    const PatchKey key{image.cacheKey(), source, target, hole, size, ratio};
    auto it = kept.find(key);
    if (it == kept.end()) {
        if (kept.size() >= kMaxKept)
            kept.clear();
        // Rendered in device pixels with the ratio set, so DrawNinePatch works in logical units
        // and the result draws at dest's size unscaled: 100x50 at ratio 2 is 200x100 pixels.
        QImage stretched((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        stretched.setDevicePixelRatio(ratio);
        stretched.fill(Qt::transparent);
        QPainter painter(&stretched);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawNinePatch(painter, QRect(QPoint(0, 0), size), image, source, target, hole);
        it = kept.insert(key, stretched);
    }
    // The reference points into the static map and holds only until the next call, which may
    // insert or clear.
    return *it;
}

bool IsPlain(const TDrawInfo& info)
{
    return info.rcCorner.isNull() && !info.bTiledX && !info.bTiledY && info.uFade == 255;
}

QRect DestRect(const TDrawInfo& info, const QRect& rcItem, double scale)
{
    // rcDest is in skin units relative to the item: scaled by DPI, then offset by rcItem's
    // top-left.
    return info.rcDest.isNull() ? rcItem : ScaleRect(info.rcDest, scale).translated(rcItem.topLeft());
}

// A stretched image is rendered at the pixels it covers; framed and tiled ones at their own size.
LoadedImage LoadForDest(const TDrawInfo& info, const QRect& dest, double scale, double ratio)
{
    // Stretched images load at the device pixels they cover, e.g. dest 40x20 at ratio 2 loads
    // 80x40; frames and tiles pass an empty size, so an SVG renders at natural size times
    // scale*ratio and a raster keeps its pixels.
    const bool stretched = info.rcCorner.isNull() && !info.bTiledX && !info.bTiledY;
    return LoadPart(info, stretched ? (QSizeF(dest.size()) * ratio).toSize() : QSize(), scale * ratio);
}

double PixelRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace

bool CRenderEngine::DrawImage(QPainter& painter, const QRect& rcItem, const TDrawInfo& info, DWORD tintColour,
                              int level, bool tint)
{
    const double scale = DpiScale(painter);
    const QRect dest = DestRect(info, rcItem, scale);
    // An empty destination draws nothing yet counts as success; only a failed load returns false.
    if (dest.isEmpty())
        return true;
    const double ratio = PixelRatio(painter);
    LoadedImage loaded = LoadForDest(info, dest, scale, ratio);
    QImage& image = loaded.image;
    if (image.isNull())
        return false;
    // Tinting replaces only this local copy; the cached image stays as loaded.
    if (tint)
        image = Tinted(image, TintColour(tintColour, level));
    if (IsPlain(info)) {
        DrawStretched(painter, dest, image, image.rect());
        return true;
    }

    painter.save();
    // uFade multiplies whatever opacity the caller already set.
    painter.setOpacity(painter.opacity() * info.uFade / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!info.rcCorner.isNull()) {
        const auto times = [](const QMargins& m, double f) {
            return QMargins(int(std::lround(m.left() * f)), int(std::lround(m.top() * f)),
                            int(std::lround(m.right() * f)), int(std::lround(m.bottom() * f)));
        };
        // Source margins are in loaded pixels, target margins in logical pixels: rcCorner 4 on an
        // SVG at scale 1.5 and ratio 2 cuts 12 image pixels per corner and draws them into 6.
        const QMargins source = times(info.rcCorner, loaded.pixelsPerUnit), target = times(info.rcCorner, scale);
        // The tinted copy does not live in the image cache, so it is drawn directly instead of
        // through StretchedNinePatch.
        if (tint)
            DrawNinePatch(painter, dest, image, source, target, info.bHole);
        else
            painter.drawImage(dest.topLeft(), StretchedNinePatch(image, source, target, info.bHole, dest.size(), ratio));
    } else {
        painter.drawTiledPixmap(dest, QPixmap::fromImage(image));
    }
    painter.restore();
    return true;
}

std::optional<CRenderEngine::PlacedImage> CRenderEngine::PlainImage(QPainter& painter, const QRect& rcItem,
                                                                    const QString& image)
{
    const std::optional<TDrawInfo> info = ParseCached(image);
    if (!info || !IsPlain(*info))
        return std::nullopt;
    const double scale = DpiScale(painter);
    const QRect dest = DestRect(*info, rcItem, scale);
    if (dest.isEmpty())
        return std::nullopt;
    LoadedImage loaded = LoadForDest(*info, dest, scale, PixelRatio(painter));
    if (loaded.image.isNull())
        return std::nullopt;
    // The image is untinted and comes from the image cache, so repeated calls return the same
    // cacheKey until that cache is cleared.
    return PlacedImage{dest, loaded.image};
}

void CRenderEngine::DrawStretched(QPainter& painter, const QRect& dest, const QImage& image, const QRect& part)
{
    // Only the smoothing hint is changed, and it is put back afterward; the rest of the painter
    // state is the caller's.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (part == image.rect()) {
        painter.drawImage(dest, image);
    } else {
        // part maps to the same share of dest: an 80x40 image into dest 40x20 scales by 0.5, so
        // part (10,10,20,20) lands at dest's origin plus (5,5), 10x10.
        const double sx = double(dest.width()) / image.width(), sy = double(dest.height()) / image.height();
        const QRectF target(dest.x() + part.x() * sx, dest.y() + part.y() * sy, part.width() * sx, part.height() * sy);
        painter.drawImage(target, image, QRectF(part));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void CRenderEngine::Tint(const QImage& shape, DWORD tintColour, int level, QImage& into, const QRect& part)
{
    TintInto(shape, TintColour(tintColour, level), into, part);
}

QRect CRenderEngine::OpaquePart(const QImage& image)
{
    // Any non-zero alpha counts: pixels at (2,3) and (5,1) give (2,1,4,3); an all-transparent or
    // null image gives an empty QRect.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRect part;
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            if (qAlpha(line[x]) != 0)
                part |= QRect(x, y, 1, 1);
    }
    return part;
}

std::optional<TDrawInfo> CRenderEngine::ParseCached(const QString& image)
{
    auto it = ParseCache().find(image);
    if (it == ParseCache().end()) {
        QString error;
        std::optional<TDrawInfo> parsed = q31::ui::ParseImageString(image, &error);
        if (!parsed)
            OutputDebugText(QStringLiteral("image string \"%1\": %2").arg(image, error));
        it = ParseCache().insert(image, parsed);
    }
    return *it;
}

bool CRenderEngine::DrawImageString(QPainter& painter, const QRect& rcItem, const QString& image,
                                    const QString& modify, DWORD tintColour, int level, bool tint)
{
    // Whitespace-only strings mean no image and count as drawn.
    if (QStringView(image).trimmed().isEmpty())
        return true;
    // A bare file name cannot take attributes after it; quote it first.
    QString full = image;
    // Strings with '=' are already in attribute form; a bare bg.png with modify dest='0,0,8,8'
    // becomes file='bg.png' dest='0,0,8,8'.
    if (!modify.isEmpty())
        full = (image.contains(QLatin1Char('=')) ? image : QStringLiteral("file='%1'").arg(image)) +
               QLatin1Char(' ') + modify;
    const std::optional<TDrawInfo> info = ParseCached(full);
    return info && DrawImage(painter, rcItem, *info, tintColour, level, tint);
}

void CRenderEngine::DrawColor(QPainter& painter, const QRect& rc, DWORD colour)
{
    // fromRgba reads 0xAARRGGBB, so zero alpha fills nothing visible.
    painter.fillRect(rc, QColor::fromRgba(colour));
}

void CRenderEngine::DrawRect(QPainter& painter, const QRect& rc, int size, DWORD colour)
{
    if (size <= 0)
        return;
    painter.save();
    QPen pen(QColor::fromRgba(colour));
    pen.setWidth(size);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the outline, so rc is inset to keep the stroke inside: size 3 moves top
    // and left in by 1, right and bottom by 2.
    const int inset = size / 2;
    painter.drawRect(rc.adjusted(inset, inset, -(size - inset), -(size - inset)));
    painter.restore();
}

void CRenderEngine::DrawTextW(QPainter& painter, const QRect& rc, const QString& text, DWORD colour,
                              const QFont& font, int flags)
{
    // Saved and restored so the font and pen do not carry into the caller's later drawing.
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(rc, flags, text);
    painter.restore();
}

void CRenderEngine::ClearImageCache()
{
    // Parsed strings stay cached, as they hold skin units scaled at draw time; stretched frames
    // are keyed by cacheKey, so reloaded images miss the old ones.
    ImageCache().clear();
}
