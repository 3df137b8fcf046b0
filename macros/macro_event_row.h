#pragma once
// One row of the macro editor's event list: how an event object is shown (its
// name and action captions), and the field its delay is typed into.
#include <QString>
#include <QStyledItemDelegate>
#include <json/value.h>

namespace q31::macros {

inline const QString kDownActionStyle = QStringLiteral("macro_label_down_style");
inline const QString kUpActionStyle = QStringLiteral("macro_label_up_style");

struct EventRowLook {
    QString nameKey;      // language id of the key or button; empty when unnamed
    QString nameStyle;    // "macro_label_keyboard_style" or "macro_label_mouse_style"
    QString actionStyle;  // down, up, or text style
    QString actionText;   // the distance of a move; empty otherwise
};

EventRowLook LookOfEvent(const Json::Value& event);

// The "macro_delay" field a row's delay is typed into: digits only, at most 6.
class CMacroDelayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace q31::macros
