/*
 * Puts a file path into a language text and shows the result on the page's label named
 * device_status_line. A page without that label shows nothing.
 */
#include "app/status_line.h"

#include "devices/halvorin_usb_device.h"
#include "ui/alert_line.h"
#include "ui/resource_manager.h"

#include <QDir>
#include <QLabel>

namespace q31::app {

QString TextNaming(const QString& textId, const QString& file)
{
    QString text = CResourceManager::GetInstance().GetText(textId);
    // Every "%s" is replaced; a text without one comes back unchanged, and the path uses the
    // platform's separators.
    return text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
}

void ShowStatusText(CHalvorinUSBDevice& page, const QString& text)
{
    if (auto* line = page.findChild<QLabel*>(QStringLiteral("device_status_line")))
        q31::ui::ShowAlert(line, text);
}

void ShowFileFailure(CHalvorinUSBDevice& page, const QString& textId, const QString& file)
{
    ShowStatusText(page, TextNaming(textId, file));
}

}  // namespace q31::app
