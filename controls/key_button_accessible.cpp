/*
 * Gives key buttons their own accessibility view, installed through a factory that returns none
 * for other objects. The view reports a button whose press action clicks the key. For a shown
 * light without its own accessible name, the name is built from the light's number and ColourName.
 * ColourName turns the packed colour and level into an off, white or hue name from the resource
 * texts.
 */
#include "controls/key_button_accessible.h"

#include "controls/device_key_button_ui.h"
#include "ui/accessible_names.h"
#include "ui/control_look.h"
#include "ui/resource_manager.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QRegularExpression>

#include <array>

namespace q31::controls {
namespace {

// Dimmer than this the light reads as off.
constexpr int kDarkestLit = 24;

// The light's number counted from 1, from "light_n" in its user data or name; empty when it has none.
QString LightNumber(const QWidget& button)
{
    // The user data is checked first, then the object name; "light_2" gives "3".
    static const QRegularExpression pattern(QStringLiteral("^light_(\\d+)$"));
    for (const QString& name : {q31::ui::GetUserData(&button), button.objectName()}) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            return QString::number(match.captured(1).toInt() + 1);
    }
    return {};
}

class KeyButtonAccessible : public QAccessibleWidget {
public:
    explicit KeyButtonAccessible(CDeviceKeyButtonUI* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text type) const override
    {
        const auto* button = static_cast<const CDeviceKeyButtonUI*>(widget());
        const QString number = LightNumber(*button);
        // Every other text, and any name the page set, comes from the default widget view.
        if (type != QAccessible::Name || q31::ui::HasOwnAccessibleName(button) || number.isEmpty() ||
            !button->IsLightShown())
            return QAccessibleWidget::text(type);
        return CResourceManager::GetInstance()
            .GetText(QStringLiteral("led_name_text"))
            .arg(number, ColourName(button->GetLightColour(), button->GetLightLevel()));
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // A press on a disabled key goes to the default handling instead of clicking.
        if (action == pressAction() && widget()->isEnabled())
            static_cast<CDeviceKeyButtonUI*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* KeyButtonFactory(const QString&, QObject* object)
{
    auto* button = qobject_cast<CDeviceKeyButtonUI*>(object);
    return button ? new KeyButtonAccessible(button) : nullptr;
}

}  // namespace

QString ColourName(unsigned colour, int level)
{
    // Unpacks the red, blue, green byte order into a QColor of red, green, blue.
    const QColor shown(int(colour & 0xFF), int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF));
    // Twelve 30-degree sectors centred on 0, 30 and so on: hue 350 gives (365/30)%12 = 0, red; hue
    // 45 gives 2, yellow.
    static const std::array<const char*, 12> kHues = {
        "colour_red",  "colour_orange", "colour_yellow", "colour_lime",   "colour_green",  "colour_spring",
        "colour_cyan", "colour_azure",  "colour_blue",   "colour_violet", "colour_purple", "colour_pink"};
    QString id;
    // Brightness is scaled by level: pure red (value 255) at level 20 gives 20, which is under 24,
    // so off. A grey has saturation 0 and never reaches the hue table, where hsvHue would be -1.
    if (shown.value() * level / 255 < kDarkestLit)
        id = QStringLiteral("colour_off");
    else if (shown.hsvSaturation() < 64)
        id = QStringLiteral("colour_white");
    else
        id = QString::fromLatin1(kHues[std::size_t((shown.hsvHue() + 15) / 30 % 12)]);
    return CResourceManager::GetInstance().GetText(id);
}

void ExposeKeyButtons()
{
    q31::ui::InstallAccessibleFactory(KeyButtonFactory);
}

}  // namespace q31::controls
