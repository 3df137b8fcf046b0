#pragma once
// A small drawing of a gun's pattern: each bullet's offset from the first aim
// point, summed over the bullets so far, as a path of dots; the bullet being
// edited is drawn in the accent colour.
#include "mouse_extras/shoot_pattern.h"

#include <QWidget>

#include <vector>

class CShootPatternViewUI : public QWidget {
    Q_OBJECT
public:
    explicit CShootPatternViewUI(QWidget* parent = nullptr) : QWidget(parent) {}

    void ShowPattern(std::vector<q31::mouse_extras::Offset> offsets, int current);
    const std::vector<q31::mouse_extras::Offset>& Offsets() const { return m_offsets; }
    int Current() const { return m_current; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<q31::mouse_extras::Offset> m_offsets;
    int m_current = -1;
};
