/*
 * Helpers that controls share: user data kept as a dynamic property, a test for events that change
 * appearance, reading skin attributes from dynamic-property events, and CControlLook, which parses
 * and paints a background colour and image.
 */
#include "ui/control_look.h"

#include "ui/colour_value.h"
#include "ui/render_engine.h"

#include <QDynamicPropertyChangeEvent>
#include <QPainter>
#include <QWidget>

namespace q31::ui {

void SetUserData(QWidget* control, const QString& data)
{
    control->setProperty("userdata", data);
}

QString GetUserData(const QWidget* control)
{
    return control->property("userdata").toString();
}

bool ChangesLook(const QEvent& event)
{
    const QEvent::Type type = event.type();
    return type == QEvent::StyleChange || type == QEvent::FontChange || type == QEvent::PaletteChange ||
           type == QEvent::ScreenChangeInternal;
}

bool ReadAttributeEvent(const QObject* control, QEvent* event, QString* name, QString* value)
{
    if (event->type() != QEvent::DynamicPropertyChange)
        return false;
    // The event carries only the property's name, so the value is read back from the control; a
    // value that cannot convert to a string is not reported.
    const QByteArray property = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
    const QVariant data = control->property(property);
    if (!data.canConvert<QString>())
        return false;
    *name = QString::fromLatin1(property);
    *value = data.toString();
    return true;
}

bool CControlLook::SetAttribute(const QString& name, const QString& value)
{
    if (name == QLatin1String("bkcolor")) {
        // A colour that fails to parse becomes 0, which Paint treats the same as having no colour.
        m_bkColour = ParseColourValue(value).value_or(0);
        return true;
    }
    if (name == QLatin1String("bkimage")) {
        m_bkImage = value;
        return true;
    }
    return false;
}

void CControlLook::Paint(QPainter& painter, const QRect& rc) const
{
    // Zero means no fill, so fully transparent black is never drawn.
    if (m_bkColour != 0)
        CRenderEngine::DrawColor(painter, rc, m_bkColour);
    // The image is drawn after the colour so it covers it.
    if (!m_bkImage.isEmpty())
        CRenderEngine::DrawImageString(painter, rc, m_bkImage);
}

}  // namespace q31::ui
