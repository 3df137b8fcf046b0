/*
 * Turns a stored macro event into the name key, styles and action text its row shows, and makes
 * the field a row's delay is typed into. LookOfEvent reads the event's Type, Button and Action
 * members and chooses by type. Keyboard and modifier keys are named from the keyboard key table,
 * mouse buttons from a fixed table of button bits, and moves by their direction with the Button
 * value as the distance text. Other types get no name. The delay field takes at most six digits,
 * as setData in the event model does.
 */
#include "macros/macro_event_row.h"

#include "keys/keyboard_keys.h"
#include "profiles/json_access.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace q31::macros {
namespace {

// The same six-digit limit that setData in the event model checks.
constexpr int kDelayCharacters = 6;

constexpr int kMouseButton = 1;
constexpr int kHorizontalMove = 4;
constexpr int kVerticalMove = 5;
constexpr int kModifierKey = 9;
constexpr int kKeyboardKey = 10;

const QString kKeyboardStyle = QStringLiteral("macro_label_keyboard_style");
const QString kMouseStyle = QStringLiteral("macro_label_mouse_style");
const QString kTextStyle = QStringLiteral("macro_label_text_style");

struct NamedButton {
    int bit;
    const char* nameKey;
};
// Each entry pairs one button bit with its name key. A Button value with several bits set matches
// no entry and shows no name.
constexpr NamedButton kMouseButtons[] = {
    {0x01, "mouse_key_left"},    {0x02, "mouse_key_right"}, {0x04, "mouse_key_middle"},
    {0x10, "mouse_key_forward"}, {0x08, "mouse_key_back"},
};

QString KeyNameKey(int type, int button)
{
    const auto& rows = keys::KeyboardKeyRows();
    const bool modifier = type == kModifierKey;
    // Modifier events search only the first kModifierRows rows of the table, and other keys only
    // the rows after them.
    const std::size_t first = modifier ? 0 : keys::kModifierRows;
    const std::size_t end = modifier ? keys::kModifierRows : rows.size();
    for (std::size_t i = first; i < end && i < rows.size(); ++i) {
        const FunctionCode& code = rows[i].code;
        // A modifier matches on data1 alone. Any other key needs data1 of 0 and data2 equal to the
        // button. The first match wins.
        if (modifier ? code.data1 == button : (code.data1 == 0 && code.data2 == button))
            return QString::fromStdString(rows[i].nameKey);
    }
    return {};
}

QString MouseNameKey(int button)
{
    for (const NamedButton& named : kMouseButtons) {
        if (named.bit == button)
            return QLatin1String(named.nameKey);
    }
    return {};
}

QString MoveNameKey(int type, bool down)
{
    // A horizontal move names left when down and right otherwise. Every other type reaching here
    // names up or down the same way.
    if (type == kHorizontalMove)
        return down ? QStringLiteral("mouse_move_to_left_text") : QStringLiteral("mouse_move_to_right_text");
    return down ? QStringLiteral("mouse_move_to_up_text") : QStringLiteral("mouse_move_to_down_text");
}

}  // namespace

EventRowLook LookOfEvent(const Json::Value& event)
{
    const int type = json::IntIn(json::Member(event, "Type"), 0, 127);
    const int button = json::ByteOf(json::Member(event, "Button"));
    // Any Action other than exactly "down" counts as a release.
    const bool down = json::TextOf(json::Member(event, "Action")) == QLatin1String("down");
    const QString upOrDown = down ? kDownActionStyle : kUpActionStyle;
    switch (type) {
    case kModifierKey:
    case kKeyboardKey:
        return {KeyNameKey(type, button), kKeyboardStyle, upOrDown, {}};
    case kMouseButton:
        return {MouseNameKey(button), kMouseStyle, upOrDown, {}};
    case kHorizontalMove:
    case kVerticalMove:
        // A move shows its Button value as the distance text, in text style rather than a press or
        // release caption.
        return {MoveNameKey(type, down), kMouseStyle, kTextStyle, QString::number(button)};
    default:
        // An unknown type shows no name and an empty text caption.
        return {{}, kMouseStyle, kTextStyle, {}};
    }
}

QWidget* CMacroDelayDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("macro_delay"));
    field->setProperty("macroStyle", kTextStyle);
    field->setProperty("fontId", 7);
    field->setMaxLength(kDelayCharacters);
    // The validator belongs to the field, so it goes with the field. Together with the length
    // limit, it keeps this editor from giving setData text it would refuse.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), field));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

}  // namespace q31::macros
