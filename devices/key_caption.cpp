/*
 * Turns a key's naming result into display text and fits that text onto a key button. CaptionOf
 * maps each naming kind to a string: it joins translated name keys with '+' and looks macros up by
 * index. ShowCaption then picks the widest text that fits by shrinking the font. ShowKeyFunction
 * builds the tooltip and the accessible name from the key's own name and its function.
 */
#include "devices/key_caption.h"

#include "controls/device_key_button_ui.h"
#include "ui/resource_manager.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace q31::devices {

std::optional<QString> CaptionOf(const keys::CodeName& name, const QStringList& macroNames)
{
    using Kind = keys::CodeName::Kind;
    switch (name.kind) {
    case Kind::NameKeys: {
        const CResourceManager& texts = CResourceManager::GetInstance();
        QStringList parts;
        for (const std::string& key : name.nameKeys)
            parts.push_back(texts.GetText(QString::fromStdString(key)));
        return parts.join(QLatin1Char('+'));
    }
    case Kind::Macro:
        // Any macro index outside the list, negative ones included, gives no caption, so callers
        // leave the key's text as it was.
        if (name.macro >= 0 && name.macro < macroNames.size())
            return macroNames[name.macro];
        return std::nullopt;
    case Kind::Closed:
        return QStringLiteral("关闭");
    case Kind::Unchanged:
        break;
    }
    return std::nullopt;
}

void ShowCaption(CDeviceKeyButtonUI& button, const QString& caption)
{
    static const char* const kSkinFont = "q31SkinFont";
    // The skin's font is stored on the button on the first call, so later calls shrink from it and
    // not from a font that an earlier caption already reduced.
    if (!button.property(kSkinFont).isValid())
        button.setProperty(kSkinFont, button.font());
    const QFont skinFont = button.property(kSkinFont).value<QFont>();
    const int room = button.maximumWidth();
    // The floor is three quarters of the skin size and at least 1: a 16 px font stops at 12 px.
    const int smallest = std::max(1, skinFont.pixelSize() * 3 / 4);
    QFont font = skinFont;
    const auto fits = [&](const QString& text) {
        // Each test restarts at the skin size and steps down 1 px until the text is narrower than
        // the maximum width or the floor is reached. The font keeps the last size tried, which the
        // elided fallback and setFont below use.
        for (font = skinFont;; font.setPixelSize(font.pixelSize() - 1)) {
            if (QFontMetrics(font).horizontalAdvance(text) < room)
                return true;
            if (font.pixelSize() <= smallest)
                return false;
        }
    };
    // Section -1 is the text after the last space, so "Page Up" gives "Up" and a one-word caption
    // gives itself.
    const QString lastWord = caption.section(QLatin1Char(' '), -1);
    if (fits(caption))
        button.setText(caption);
    else if (fits(lastWord))
        button.setText(lastWord);
    else
        button.setText(QFontMetrics(font).elidedText(caption, Qt::ElideRight, room));
    button.setFont(font);
}

void ShowKeyFunction(CDeviceKeyButtonUI& button, const QString& keyName, const QString& function)
{
    button.setAccessibleName(function == keyName ? keyName : keyName + QStringLiteral(", ") + function);
    button.setToolTip(keyName + CResourceManager::GetInstance().GetText(QStringLiteral("Key_Set")) + function);
}

}  // namespace q31::devices
