#pragma once
// A key or lighting zone drawn on a device picture. Besides the button's own
// images it can show a light image tinted with the zone's colour and level,
// and a key-set badge for a key whose assignment differs from its default.
// Attributes: "lightimage", "keysetimage" (image strings) and
// "gmnametextcolor" (accepted, no effect). Sends "dbclick" on a double click.
// On a select panel the panel draws the key and the key's own update() does
// nothing: whoever changes its look calls Repaint().
#include "platform/win_types.h"
#include "ui/button_ui.h"
#include "ui/tinted_layer.h"

class CSelectPanelUI;

class CDeviceKeyButtonUI : public CButtonUI {
    Q_OBJECT
public:
    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

    QString GetClass() const override { return QStringLiteral("DeviceKeyButton"); }
    bool SetAttribute(const QString& name, const QString& value) override;

    // Through the panel it sits on, if any.
    void Repaint() override;

    // colour: red | blue << 8 | green << 16; level 0-255. The caller repaints.
    void SetLightOverlay(DWORD colour, int level, bool shown);
    void SetKeySetBadgeHidden(bool hidden);
    void SetSelected(int selected) { m_selected = selected; }
    int IsSelected() const { return m_selected; }

    bool IsLightShown() const { return m_lightShown; }
    DWORD GetLightColour() const { return m_lightColour; }
    int GetLightLevel() const { return m_lightLevel; }
    bool IsKeySetBadgeHidden() const { return m_keySetBadgeHidden; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void PaintOverlays(QPainter& painter) override;

private:
    CSelectPanelUI* Panel() const;

    QString m_lightImage;
    CTintedLayer m_light;
    QString m_keySetImage;
    bool m_lightShown = false;
    DWORD m_lightColour = 255;
    int m_lightLevel = 200;
    bool m_keySetBadgeHidden = true;
    int m_selected = 0;
};
