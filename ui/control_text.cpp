/*
 * Binds a text property whose skin value has the form "%[id]" to that language id. The resolved
 * text is written to the property, and the id and the shown text are stored in per-property
 * dynamic properties. RefreshTexts visits every widget and resolves each bound property again,
 * unbinding any whose current value no longer equals the stored shown text, so text the program
 * set survives a language reload. Combo items keep their id in an item data role instead.
 */
#include "ui/control_text.h"

#include "ui/accessible_names.h"
#include "ui/resource_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

namespace q31::ui {
namespace {

constexpr const char* kTextProperties[] = {"text", "toolTip", "placeholderText", "title", "windowTitle"};
// An item data role above Qt::UserRole that holds a combo item's id.
constexpr int kItemTextIdRole = Qt::UserRole + 0x3131;

// For example "text" gives "q31TextId_text" and "q31TextShown_text".
QByteArray IdKey(const char* property) { return QByteArray("q31TextId_") + property; }
QByteArray ShownKey(const char* property) { return QByteArray("q31TextShown_") + property; }

// "%[message_text_5]" -> "message_text_5"; empty when the text is no id.
QString IdInSkinText(const QString& text)
{
    // Anchored at both ends: "%[abc]" gives "abc", while "x %[abc]" and "%[]" give an empty
    // string.
    static const QRegularExpression pattern(QStringLiteral("^%\\[([^\\]]+)\\]$"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

void ShowId(QWidget* control, const char* property, const QString& id)
{
    const QString text = CResourceManager::GetInstance().GetText(id, QString::fromLatin1(property));
    control->setProperty(IdKey(property), id);
    // The shown text is stored so that RefreshControl can tell whether the program has replaced it
    // since.
    control->setProperty(ShownKey(property), text);
    control->setProperty(property, text);
}

void BindComboItems(QComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QString id = IdInSkinText(combo->itemText(i));
        if (!id.isEmpty())
            combo->setItemData(i, id, kItemTextIdRole);
    }
}

void RefreshComboItems(QComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QString id = combo->itemData(i, kItemTextIdRole).toString();
        if (!id.isEmpty())
            combo->setItemText(i, CResourceManager::GetInstance().GetText(id));
    }
}

void BindControl(QWidget* control)
{
    for (const char* property : kTextProperties) {
        const QVariant value = control->property(property);
        // A property the widget lacks gives an invalid variant and is skipped along with any
        // non-string value.
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString id = IdInSkinText(value.toString());
        if (!id.isEmpty())
            ShowId(control, property, id);
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        BindComboItems(combo);
        RefreshComboItems(combo);
    }
}

void RefreshControl(QWidget* control)
{
    for (const char* property : kTextProperties) {
        const QString id = control->property(IdKey(property)).toString();
        if (id.isEmpty())
            continue;
        // A label bound to an id on which the program then called setText("Done") no longer
        // matches its shown text, so its id is cleared and "Done" stays.
        if (control->property(property) != control->property(ShownKey(property))) {
            control->setProperty(IdKey(property), QVariant());
            continue;
        }
        ShowId(control, property, id);
    }
    if (auto* combo = qobject_cast<QComboBox*>(control))
        RefreshComboItems(combo);
}

}  // namespace

void BindTexts(QWidget* root)
{
    BindControl(root);
    for (QWidget* child : root->findChildren<QWidget*>())
        BindControl(child);
}

void SetTextId(QWidget* control, const QString& id, const char* property)
{
    ShowId(control, property, id);
}

QString TextId(const QWidget* control, const char* property)
{
    return control->property(IdKey(property)).toString();
}

void RefreshTexts()
{
    for (QWidget* control : QApplication::allWidgets())
        RefreshControl(control);
    RenameWindows();
}

QString PlainToolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Escaping turns "<", ">" and "&" into entities and pre-wrap keeps spaces and line breaks, so
    // "a<b>" shows exactly as written.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace q31::ui
