#pragma once
// Keyboard reach of the key and light buttons of a device drawing. The drawing
// is one stop of the Tab chain: Tab enters it at its top left button, later at
// the button last visited, and the arrow keys move to the nearest button in
// their direction. Clicks still leave the focus where it was.
#include <QObject>

class CDeviceKeyButtonUI;

namespace q31::controls {

class CKeyFocusRover : public QObject {
public:
    explicit CKeyFocusRover(CDeviceKeyButtonUI& button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDeviceKeyButtonUI& m_button;
};

}  // namespace q31::controls
