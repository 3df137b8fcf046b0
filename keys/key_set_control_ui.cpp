/*
 * Binds the key tab's named skin controls to KeySetFields through two tables, so that reading,
 * showing and clamping all walk the same list of controls. ShowCode decodes a code against the
 * fields now shown, writes the result back, selects the matching category item and tab page, and
 * hides the panel when no offered item matches. Apply reads the typed fields, encodes them into
 * m_entry.current, emits KeyAssigned, then rewrites the number edits with the values the stored
 * code keeps. Every control is looked up with findChild by object name, so Bind must run after the
 * skin is built, and a missing control is skipped. Key capture starts when the key field gains
 * focus and stops on focus loss, HideKey, SetCapture or destruction.
 */
#include "keys/key_set_control_ui.h"

#include "controls/quiet_controls.h"
#include "ui/control_factory.h"
#include "ui/option_ui.h"
#include "ui/resource_manager.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QIntValidator>
#include <QSignalBlocker>

#include <array>

using namespace q31::keys;

namespace {

constexpr int kMacroRowHeight = 30;
// The key edit shows translated text, so the untranslated name key is kept in this property;
// ReadFields reads the property and not the text.
const char* const kNameKeyProperty = "q31NameKey";
// The modifier options are named with this prefix followed by 0 to 4, matching the option numbers
// of KeySetFields::modifier.
const QString kModifierPrefix = QStringLiteral("key_ComBox_check_");

// The numeric fields, each bound to its member of the fields, with the largest value it keeps.
struct NumberField {
    const char* name;
    int KeySetFields::*field;
    int top;
};
constexpr int kCountTop = 127;
constexpr int kNibbleTop = 15;
constexpr int kByteTop = 255;
// ReadFields and ShowFields both walk this table, and Bind uses each top as the upper bound of the
// edit's QIntValidator.
constexpr std::array<NumberField, 9> kNumberFields = {{
    {"keyset_mouseswing_num_edit", &KeySetFields::scrollCount, kCountTop},
    {"keyset_mouseswing_delay_edit", &KeySetFields::scrollDelay, kNibbleTop},
    {"keyset_mouseswing_speed_edit", &KeySetFields::scrollSpeed, kNibbleTop},
    {"keyset_mousewheel_num_edit", &KeySetFields::wheelCount, kCountTop},
    {"keyset_mousewheel_delay_edit", &KeySetFields::wheelDelay, kNibbleTop},
    {"keyset_mousewheel_speed_edit", &KeySetFields::wheelSpeed, kNibbleTop},
    {"keyset_mousefire_interval_edit", &KeySetFields::fireInterval, kByteTop},
    {"keyset_mousefire_num_edit", &KeySetFields::fireShots, kByteTop},
    {"keyset_macro_cycle_edit", &KeySetFields::macroRepeat, kByteTop},
}};

// The selection lists, each bound to the position it selects.
struct ListField {
    const char* name;
    int KeySetFields::*field;
};
// The category combo is listed last on purpose: ReadFields first stores its raw index like the
// others, then replaces it with the item's data, and ShowFields skips it.
constexpr std::array<ListField, 11> kListFields = {{
    {"keyset_mousekey_combo", &KeySetFields::mouseButton},
    {"keyset_mouseswing_combo", &KeySetFields::scrollDirection},
    {"keyset_mousewheel_combo", &KeySetFields::wheelDirection},
    {"keyset_mousedpi_combo", &KeySetFields::dpiAction},
    {"keyset_media_combo", &KeySetFields::media},
    {"keyset_system_combo", &KeySetFields::system},
    {"keyset_macro_combo", &KeySetFields::macro},
    {"keyset_macro_over_combo", &KeySetFields::macroMode},
    {"keyset_gunkey_combo", &KeySetFields::recoil},
    {"keyset_combokey_combo", &KeySetFields::shortcut},
    {"keyset_function_combo", &KeySetFields::category},
}};

// Empty or non-numeric text counts as 0.
int NumberIn(const QLineEdit* edit)
{
    // QString::toInt gives 0 when the text is not a number, so an empty edit reads as 0.
    return edit ? edit->text().toInt() : 0;
}

void ShowNumber(QLineEdit* edit, int value)
{
    if (!edit)
        return;
    // The blocker stops this programmatic change from emitting signals while it lives.
    const QSignalBlocker quiet(edit);
    edit->setText(QString::number(value));
}

void ShowIndex(QComboBox* combo, int index)
{
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    // Any index outside the list, kNone included, clears the selection with -1 instead of
    // selecting an item.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

template <class Table>
bool Names(const Table& table, const QString& name)
{
    // Tells whether a control's object name appears in one of the tables; OnNotify uses it to pick
    // which notifications it acts on.
    return std::any_of(table.begin(), table.end(), [&](const auto& row) { return name == QLatin1String(row.name); });
}

}  // namespace

CKeySetControlUI::CKeySetControlUI(QWidget* parent) : CVerticalLayoutUI(parent) {}

CKeySetControlUI::~CKeySetControlUI()
{
    // Keyboard input never stays captured after the page is gone.
    StopCapture();
}

QComboBox* CKeySetControlUI::Combo(const char* name) const
{
    return findChild<QComboBox*>(QLatin1String(name));
}

QLineEdit* CKeySetControlUI::Edit(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

void CKeySetControlUI::Bind(Page page, const QStringList& macroNames)
{
    m_page = page;
    if (QComboBox* categories = Combo("keyset_function_combo")) {
        const QSignalBlocker quiet(categories);
        // Items without data get their own position as data before any removal, so the data stays
        // the category number once items are gone; removing DPI (4) leaves rapid fire at index 4
        // with data 5.
        for (int i = 0; i < categories->count(); ++i) {
            if (!categories->itemData(i).isValid())
                categories->setItemData(i, i);
        }
        // Walking backwards keeps the indices not yet visited valid while items are removed.
        for (int i = categories->count() - 1; i >= 0; --i) {
            if (!IsCategoryOffered(categories->itemData(i).toInt(), page))
                categories->removeItem(i);
        }
    }
    for (const NumberField& number : kNumberFields) {
        if (QLineEdit* edit = Edit(number.name))
            edit->setValidator(new QIntValidator(0, number.top, edit));
    }
    if (QLineEdit* key = Edit("keyset_keyboard_text_edit"))
        key->installEventFilter(this);
    SetMacroNames(macroNames);
    if (QWidget* layout = findChild<QWidget*>(QStringLiteral("keyset_layout")))
        layout->hide();
}

void CKeySetControlUI::SetMacroNames(const QStringList& macroNames)
{
    m_macroNames = macroNames;
    QComboBox* macros = Combo("keyset_macro_combo");
    if (!macros)
        return;
    {
        const QSignalBlocker quiet(macros);
        macros->clear();
        for (const QString& name : macroNames) {
            macros->addItem(name);
            macros->setItemData(macros->count() - 1, QSize(0, kMacroRowHeight), Qt::SizeHintRole);
        }
        // The rebuilt list selects nothing; if the panel is shown, ShowCode re-selects from the
        // current code against the new macro count.
        macros->setCurrentIndex(-1);
    }
    if (IsPanelShown())
        ShowCode(m_entry.current);
}

void CKeySetControlUI::SetCapture(IKeyCapture* capture)
{
    // Any capture running on the old object is stopped before the pointer is replaced.
    StopCapture();
    m_capture = capture;
}

void CKeySetControlUI::ShowKey(const KeyListEntry& entry)
{
    m_entry = entry;
    // The panel is shown before ShowCode, which may hide it again when the code's category is not
    // offered.
    if (QWidget* layout = findChild<QWidget*>(QStringLiteral("keyset_layout")))
        layout->show();
    ShowCode(m_entry.current);
    // Nothing has changed yet, so save and cancel start disabled.
    SetButtonsEnabled(false);
}

void CKeySetControlUI::HideKey()
{
    StopCapture();
    m_entry = {};
    if (QWidget* layout = findChild<QWidget*>(QStringLiteral("keyset_layout")))
        layout->hide();
}

void CKeySetControlUI::ShowDefault()
{
    ShowCode(m_entry.factory);
}

void CKeySetControlUI::ShowCurrent()
{
    ShowCode(m_entry.current);
}

KeyListEntry CKeySetControlUI::Encode()
{
    // The current code is passed so fields that give no code leave it as it was; the macro count
    // bounds the macro index.
    m_entry.current = EncodeKeySet(ReadFields(), m_entry.current, m_entry.factory, int(m_macroNames.size()));
    return m_entry;
}

void CKeySetControlUI::SetButtonsEnabled(bool enabled)
{
    for (const char* name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"}) {
        if (QWidget* button = findChild<QWidget*>(QLatin1String(name)))
            button->setEnabled(enabled);
    }
}

bool CKeySetControlUI::IsPanelShown() const
{
    const QWidget* layout = findChild<QWidget*>(QStringLiteral("keyset_layout"));
    // isHidden tests the widget's own hidden flag, so this is true for a shown panel even while
    // the window itself is not visible.
    return layout && !layout->isHidden();
}

KeySetFields CKeySetControlUI::ReadFields() const
{
    // Fields whose control is missing keep the struct's defaults.
    KeySetFields fields;
    for (const NumberField& number : kNumberFields)
        fields.*number.field = NumberIn(Edit(number.name));
    for (const ListField& list : kListFields) {
        if (const QComboBox* combo = Combo(list.name))
            fields.*list.field = combo->currentIndex();
    }
    if (const QComboBox* categories = Combo("keyset_function_combo"))
        fields.category = categories->currentIndex() < 0 ? kCategoryDefault : categories->currentData().toInt();
    fields.modifier = kNone;
    // The last selected option wins; with none selected the modifier stays kNone.
    for (int option = 0; option < kModifierOptions; ++option) {
        const auto* check = findChild<COptionUI*>(kModifierPrefix + QString::number(option));
        if (check && check->IsSelected())
            fields.modifier = option;
    }
    // An empty key edit leaves keyNameKey empty, meaning no key.
    if (const QLineEdit* key = Edit("keyset_keyboard_text_edit"); key && !key->text().isEmpty())
        fields.keyNameKey = key->property(kNameKeyProperty).toString().toStdString();
    if (const QWidget* cycle = findChild<QWidget*>(QStringLiteral("keyset_macro_cycle_layout")))
        fields.macroRepeatShown = !cycle->isHidden();
    return fields;
}

void CKeySetControlUI::ShowFields(const KeySetFields& fields)
{
    for (const NumberField& number : kNumberFields)
        ShowNumber(Edit(number.name), fields.*number.field);
    for (const ListField& list : kListFields) {
        if (list.field != &KeySetFields::category)
            ShowIndex(Combo(list.name), fields.*list.field);
    }
    for (int option = 0; option < kModifierOptions; ++option)
        q31::controls::ShowSelected(findChild<COptionUI*>(kModifierPrefix + QString::number(option)),
                                    option == fields.modifier);
    if (QLineEdit* key = Edit("keyset_keyboard_text_edit")) {
        const QString nameKey = QString::fromStdString(fields.keyNameKey);
        const QSignalBlocker quiet(key);
        // The name key is stored first and the text is its translation from the resource manager;
        // an empty key shows empty text.
        key->setProperty(kNameKeyProperty, nameKey);
        key->setText(nameKey.isEmpty() ? QString() : CResourceManager::GetInstance().GetText(nameKey));
    }
    if (QWidget* cycle = findChild<QWidget*>(QStringLiteral("keyset_macro_cycle_layout")))
        cycle->setVisible(fields.macroRepeatShown);
}

void CKeySetControlUI::ShowCategoryPage(int category)
{
    if (auto* pages = findChild<CTabLayoutUI*>(QStringLiteral("function_switch_tablayout")))
        pages->SelectItem(category);
}

void CKeySetControlUI::ShowCode(FunctionCode code)
{
    // The shown fields go in so fields of other categories keep what they show now.
    const DecodedKeySet decoded =
        DecodeKeySet(ReadFields(), code, m_entry.current, m_entry.factory, m_page, int(m_macroNames.size()));
    m_entry.current = decoded.current;
    ShowFields(decoded.fields);
    QWidget* layout = findChild<QWidget*>(QStringLiteral("keyset_layout"));
    QComboBox* categories = Combo("keyset_function_combo");
    // findData maps the category number to its item; a category Bind removed, or no category at
    // all, gives -1 and hides the panel.
    const int item = categories && decoded.shownCategory ? categories->findData(*decoded.shownCategory) : -1;
    if (item < 0) {
        if (layout)
            layout->hide();
        return;
    }
    ShowIndex(categories, item);
    ShowCategoryPage(*decoded.shownCategory);
    if (layout)
        layout->show();
}

void CKeySetControlUI::Apply()
{
    // The typed values are taken before encoding so StoredFields can compare them with what the
    // code keeps.
    const KeySetFields typed = ReadFields();
    emit KeyAssigned(Encode());
    const KeySetFields stored = StoredFields(typed, m_entry.current, int(m_macroNames.size()));
    // Only the number edits are rewritten, so each shows what the stored code holds; for example a
    // count above 127 shows 127.
    for (const NumberField& number : kNumberFields)
        ShowNumber(Edit(number.name), stored.*number.field);
    // A change has been made, so save, cancel and profile save become available.
    SetButtonsEnabled(true);
}

void CKeySetControlUI::OnNotify(const TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    const QString name = msg.pSender->objectName();
    if (msg.sType == QLatin1String("itemselect") && Names(kListFields, name)) {
        if (name == QLatin1String("keyset_function_combo")) {
            // currentData is the category number, which differs from the index once items were
            // removed.
            const int category = Combo("keyset_function_combo")->currentData().toInt();
            ShowCategoryPage(category);
            // Choosing the key category starts with no modifier and no key.
            if (category == kCategoryKey) {
                KeySetFields fields = ReadFields();
                fields.modifier = kNone;
                fields.keyNameKey.clear();
                ShowFields(fields);
            }
        } else if (name == QLatin1String("keyset_macro_over_combo")) {
            if (QWidget* cycle = findChild<QWidget*>(QStringLiteral("keyset_macro_cycle_layout")))
                cycle->setVisible(int(msg.wParam) == kMacroRepeatCountMode);
        }
        Apply();
    } else if (msg.sType == QLatin1String("killfocus") && Names(kNumberFields, name)) {
        Apply();
    } else if (msg.sType == QLatin1String("selectchanged") && msg.wParam && name.startsWith(kModifierPrefix)) {
        Apply();
    } else if (msg.sType == QLatin1String("click")) {
        if (name == QLatin1String("key_butt_keysave")) {
            Apply();
        } else if (name == QLatin1String("key_butt_keydefalut")) {
            // The factory code is shown, but only sent on save; the buttons allow saving it or
            // cancelling.
            ShowDefault();
            SetButtonsEnabled(true);
        } else if (name == QLatin1String("key_butt_keycancel")) {
            // The stored current code is shown again and nothing remains to save.
            ShowCurrent();
            SetButtonsEnabled(false);
        } else if (name == QLatin1String("key_butt_prosave")) {
            emit SaveRequested();
            SetButtonsEnabled(false);
        }
    }
}

void CKeySetControlUI::OnCapturedKey(const q31::platform::InputEvent& input)
{
    if (input.kind != q31::platform::InputEvent::Kind::Key)
        return;
    const std::optional<CapturedKeySet> captured =
        CaptureKey(ReadFields(), m_entry.current, static_cast<std::uint8_t>(input.scan & 0xFF), input.extended);
    if (!captured)
        return;
    // The captured usage replaces the current code before Apply encodes the fields.
    m_entry.current = captured->current;
    ShowFields(captured->fields);
    Apply();
}

bool CKeySetControlUI::eventFilter(QObject* watched, QEvent* event)
{
    // Start runs only once per focus; its return value records whether capture is now running.
    if (event->type() == QEvent::FocusIn && m_capture && !m_capturing) {
        // The QPointer turns a callback arriving after this widget is destroyed into a no-op.
        const QPointer<CKeySetControlUI> self(this);
        m_capturing = m_capture->Start(window(), [self](const q31::platform::InputEvent& input) {
            if (self)
                self->OnCapturedKey(input);
        });
    } else if (event->type() == QEvent::FocusOut) {
        StopCapture();
    }
    // The event is passed on, never consumed.
    return CVerticalLayoutUI::eventFilter(watched, event);
}

void CKeySetControlUI::StopCapture()
{
    // Stop is called only for a capture Start reported as running.
    if (m_capturing && m_capture)
        m_capture->Stop();
    m_capturing = false;
}

void q31::keys::RegisterKeySetControls(CControlFactory& factory)
{
    factory.RegisterControl<CKeySetControlUI>(QStringLiteral("KeySetControl"), QStringLiteral("CKeySetControlUI"));
}
