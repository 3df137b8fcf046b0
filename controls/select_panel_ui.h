#pragma once
// The container of a device page's key and light buttons. Dragging a rectangle
// over it marks the key buttons it touches as selected and sends
// "click_select_end"; a click without movement selects nothing.
// A live light preview repaints every key many times a second while only the
// lights change. So the panel draws its keys itself, with one painter: their
// faces are kept, drawn once over a kept backdrop of what lies behind it, and
// each picture copies them and draws the lights on top. It is opaque, so its
// repaints do not repaint its ancestors. Qt's own repaints are off for its
// keys and its empty spacer widgets, which would each get a paint event per
// picture: a key tells the panel when its look changed (KeyChanged).
#include "ui/backdrop.h"
#include "ui/container_ui.h"

#include <QImage>
#include <QPoint>
#include <QRect>

class CDeviceKeyButtonUI;

class CSelectPanelUI : public CVerticalLayoutUI {
    Q_OBJECT
public:
    explicit CSelectPanelUI(QWidget* parent = nullptr);

    QString GetClass() const override { return QStringLiteral("SelectPanel"); }
    // The rectangle of the last drag, kept after it ended; left <= right, top <= bottom.
    QRect GetSelectionRect() const { return m_selection; }
    // A key's face changed (or its place, in area): the faces are drawn again.
    void KeyChanged(const QRect& area);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TakeOverPaintingOf(QObject* child);
    void MarkKeyButtons();
    QList<CDeviceKeyButtonUI*> KeyButtons() const;
    QList<CDeviceKeyButtonUI*> ShownKeyButtons() const;
    // Drawn again, with the list of shown keys, after a key changed.
    const QImage& Faces(QImage::Format format);

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QPoint m_current;
    QRect m_selection;
    CBackdrop m_backdrop;
    // The backdrop with every shown key's face on it.
    QImage m_faces;
    QList<CDeviceKeyButtonUI*> m_shownKeys;
    qint64 m_facesBackdrop = 0;
    bool m_facesStale = true;
};
