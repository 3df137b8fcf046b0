#pragma once
// What lies behind a widget that repaints often while everything around it
// stands still: its ancestors' pixels under it and its own background, drawn
// once and then copied. A widget that paints its backdrop first can be opaque,
// so that its repaints no longer repaint every ancestor beneath it. Only
// ancestors are drawn: a sibling under the widget would be missed, which
// layouts never give.
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

class CBackdrop {
public:
    // The backdrop of `widget`, to be drawn at its top left; drawn anew, with a
    // new cacheKey(), when the widget moved, something around it was resized,
    // or it was cleared. paintOwn paints the widget's own background over its
    // ancestors'.
    const QPixmap& Current(QWidget& widget, const std::function<void(QPainter&)>& paintOwn);
    // The widget's look or its ancestors' changed: the next paint draws it again.
    void Clear() { m_pixmap = QPixmap(); }
    // A control changed its background: every backdrop is drawn again, since
    // the control may lie behind any of them.
    static void ClearAll();

private:
    struct Place {
        QRect inWindow;
        QList<QSize> ancestors;
        qreal pixelRatio = 1;
        unsigned generation = 0;
        bool operator==(const Place&) const = default;
    };
    static Place PlaceOf(const QWidget& widget);
    void Draw(QWidget& widget, const std::function<void(QPainter&)>& paintOwn);

    QPixmap m_pixmap;
    Place m_place;
};
