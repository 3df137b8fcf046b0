/*
 * Shows error and warning text on QLabel lines and makes screen readers announce it. The factory
 * that ExposeAlertLines installs gives any QLabel whose "role" property is "error" or "warning" an
 * interface with the alert role. ShowAlert and ShowAlertId set the text, then hide and show the
 * line and send an Alert event.
 */
#include "ui/alert_line.h"

#include "ui/accessible_names.h"
#include "ui/control_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace q31::ui {
namespace {

bool IsAlertLine(const QObject* object)
{
    const QString role = object->property("role").toString();
    return qobject_cast<const QLabel*>(object) && (role == QLatin1String("error") || role == QLatin1String("warning"));
}

class AlertLineAccessible : public QAccessibleWidget {
public:
    explicit AlertLineAccessible(QLabel* line)
        : QAccessibleWidget(line, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        // Only the name is replaced, and only while no accessible name is set; every other text
        // comes from QAccessibleWidget.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface* AlertLineFactory(const QString&, QObject* object)
{
    // Null for every other object, so the bridge falls back to its other factories or its default
    // view.
    return IsAlertLine(object) ? new AlertLineAccessible(static_cast<QLabel*>(object)) : nullptr;
}

void Announce(QLabel* line)
{
    // Shown anew each time, so a screen reader that speaks alerts as they
    // appear speaks this one again (Qt's bridge does not pass the alert event on).
    if (!line->isHidden())
        line->hide();
    line->show();
    QAccessibleEvent alert(line, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace

void ShowAlert(QLabel* line, const QString& text)
{
    line->setText(text);
    Announce(line);
}

void ShowAlertId(QLabel* line, const QString& textId)
{
    // The text is set before Announce, so the alert carries the new text.
    SetTextId(line, textId);
    Announce(line);
}

void ExposeAlertLines()
{
    InstallAccessibleFactory(AlertLineFactory);
}

}  // namespace q31::ui
