#pragma once
// The container of a device page's key and light buttons. Dragging a rectangle
// over it marks the key buttons it touches as selected and sends
// "click_select_end"; a click without movement selects nothing. It draws the
// key buttons it holds itself, with one painter, over a kept backdrop, and is
// opaque: a live light preview repaints every key many times a second, and a
// painter per key, or a repaint of every ancestor, costs more than its pixels.
#include "ui/backdrop.h"
#include "ui/container_ui.h"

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

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MarkKeyButtons();
    QList<CDeviceKeyButtonUI*> KeyButtons() const;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QPoint m_current;
    QRect m_selection;
    CBackdrop m_backdrop;
};
