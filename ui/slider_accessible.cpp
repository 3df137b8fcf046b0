/*
 * Gives each QSlider an accessibility view that adds the value interface: assistive technology
 * reads the value as text or as a number with its range and step, and a value it writes goes
 * through SetSliderValueAsUser. SliderFactory builds the view once ExposeSliders installs it.
 */
#include "ui/slider_accessible.h"

#include "ui/accessible_names.h"
#include "ui/notify_wiring.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QSlider>

namespace q31::ui {
namespace {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SliderAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    // The value interface is this same object; other interface types go to QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return QString::number(slider()->value());
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        // A disabled slider ignores writes, as it ignores the user.
        if (slider()->isEnabled())
            SetSliderValueAsUser(slider(), value.toInt());
    }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
};

QAccessibleInterface* SliderFactory(const QString&, QObject* object)
{
    // Null for any object that is not a QSlider, leaving it to other factories or Qt's default
    // view.
    auto* slider = qobject_cast<QSlider*>(object);
    return slider ? new SliderAccessible(slider) : nullptr;
}

}  // namespace

void ExposeSliders()
{
    InstallAccessibleFactory(SliderFactory);
}

}  // namespace q31::ui
