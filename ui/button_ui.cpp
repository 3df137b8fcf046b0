#include "ui/button_ui.h"

#include "ui/colour_value.h"
#include "ui/paint_manager.h"
#include "ui/render_engine.h"

#include <QEvent>
#include <QPainter>

CButtonUI::CButtonUI(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

bool CButtonUI::SetAttribute(const QString& name, const QString& value)
{
    const QString key = name.toLower();
    if (m_look.SetAttribute(key, value)) {
        Repaint();
        return true;
    }
    QString* images[] = {&m_normalImage, &m_hotImage, &m_pushedImage, &m_focusedImage,
                         &m_disabledImage, &m_foreImage, &m_hotForeImage};
    const char* names[] = {"normalimage", "hotimage", "pushedimage", "focusedimage",
                           "disabledimage", "foreimage", "hotforeimage"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (key == QLatin1String(names[i])) {
            *images[i] = value;
            Repaint();
            return true;
        }
    }
    if (key == QLatin1String("textcolor")) {
        m_textColour = q31::ui::ParseColourValue(value).value_or(0);
        Repaint();
        return true;
    }
    return false;
}

void CButtonUI::SetBkColor(DWORD colour)
{
    m_look.SetBkColor(colour);
    Repaint();
}

void CButtonUI::SetForeImage(const QString& image)
{
    m_foreImage = image;
    Repaint();
}

bool CButtonUI::event(QEvent* event)
{
    QString name, value;
    if (q31::ui::ReadAttributeEvent(this, event, &name, &value))
        SetAttribute(name, value);
    if (q31::ui::ChangesLook(*event))
        m_themeFace.Clear();
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        PinStyleIconSize();
    return QPushButton::event(event);
}

void CButtonUI::PinStyleIconSize()
{
    // Every paint asks for the icon size, and under a style sheet each answer
    // is a rule lookup: the style's size is set once per style instead. A size
    // someone chose stays; only the style's own, or one pinned from an earlier
    // style, is replaced.
    const int metric = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
    const QSize styleSize(metric, metric);
    const QSize current = iconSize();
    if (current != styleSize && current != m_pinnedIconSize)
        return;
    m_pinnedIconSize = styleSize;
    setIconSize(styleSize);
}

bool CButtonUI::DrawsItself() const
{
    if (!m_look.IsEmpty())
        return true;
    // Asked on every paint; without state images there is no need to ask for
    // the state, and asking for focus walks up to the window.
    const bool stateImages = !m_normalImage.isEmpty() || !m_hotImage.isEmpty() || !m_pushedImage.isEmpty() ||
                             !m_focusedImage.isEmpty() || !m_disabledImage.isEmpty();
    return stateImages && !StateImage().isEmpty();
}

namespace {

// Over a button that paints itself, where the theme would show the focus.
void PaintFocusFrame(QPainter& painter, const QRect& area)
{
    // The theme's accent, as on the controls the theme paints.
    static const QColor kAccent(0x00, 0xFF, 0xB4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kAccent, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.restore();
}

}  // namespace

void CButtonUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFace(painter);
    PaintOverFace(painter);
}

void CButtonUI::PaintFace(QPainter& painter)
{
    if (DrawsItself()) {
        PaintBkColor(painter);
    } else {
        QStyleOptionButton option;
        initStyleOption(&option);
        m_themeFace.Paint(painter, *this, option);
    }
    PaintStatusImage(painter);
}

void CButtonUI::PaintOverFace(QPainter& painter)
{
    PaintOverlays(painter);
    // The theme's face carries its text and focus already.
    if (!DrawsItself())
        return;
    PaintText(painter);
    if (hasFocus())
        PaintFocusFrame(painter, rect());
}

void CButtonUI::PaintBkColor(QPainter& painter)
{
    m_look.Paint(painter, rect());
}

QString CButtonUI::StateImage() const
{
    const QString* chosen = &m_normalImage;
    if (!isEnabled())
        chosen = &m_disabledImage;
    else if (isDown())
        chosen = &m_pushedImage;
    else if (underMouse())
        chosen = &m_hotImage;
    else if (hasFocus())
        chosen = &m_focusedImage;
    return chosen->isEmpty() ? m_normalImage : *chosen;
}

void CButtonUI::PaintStatusImage(QPainter& painter)
{
    CRenderEngine::DrawImageString(painter, rect(), StateImage());
    const QString& fore = underMouse() && !m_hotForeImage.isEmpty() ? m_hotForeImage : m_foreImage;
    CRenderEngine::DrawImageString(painter, rect(), fore);
}

void CButtonUI::PaintText(QPainter& painter)
{
    if (text().isEmpty())
        return;
    const DWORD colour = m_textColour ? m_textColour : palette().buttonText().color().rgba();
    CRenderEngine::DrawTextW(painter, rect(), text(), colour, font(), Qt::AlignCenter | Qt::TextWordWrap);
}
