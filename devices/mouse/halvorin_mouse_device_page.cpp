// What the mouse page shows and what its controls change: button captions,
// the polling rate, the pointer settings, the tabs and the live LED colours.
#include "controls/device_key_button_ui.h"
#include "controls/indexed_name.h"
#include "controls/select_panel_ui.h"
#include "devices/key_caption.h"
#include "devices/live_frame.h"
#include "devices/mouse/halvorin_mouse_device.h"
#include "devices/quiet_controls.h"
#include "keys/function_naming.h"
#include "keys/function_types.h"
#include "platform/debug_log.h"
#include "platform/registry_settings.h"
#include "ui/container_ui.h"
#include "ui/resource_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>

#include <algorithm>

using namespace q31::devices;

namespace {

// The rows in this list are named key_info_row_ followed by their position.
const QString kKeyInfoList = QStringLiteral("device_setkeyinfo_list");
const QString kKeyInfoRowPrefix = QStringLiteral("key_info_row_");
// The function width is also the width that ShowKeyInfoRow elides captions to.
constexpr int kKeyInfoRowHeight = 25;
constexpr int kKeyInfoNameWidth = 200;
constexpr int kKeyInfoFunctionWidth = 180;
// NotifyPump compares these prefixes with the part of a sender's name before its trailing number,
// and that number is the stage or option. The DPI prefixes must match the literal names ShowStages
// looks up.
const QString kPollingRatePrefix = QStringLiteral("polling_rate_option_");
const QString kDesktopSettingsPrefix = QStringLiteral("windowdeviceset_");
const QString kSettingsTabPrefix = QStringLiteral("mouse_device_seting_option_");
const QString kStageEnablePrefix = QStringLiteral("DPI_enable_check_");
const QString kStageSelectPrefix = QStringLiteral("DPI_select_check_");
const QString kStageSliderPrefix = QStringLiteral("DPI_slider_");
const QString kStageEditPrefix = QStringLiteral("DPI_edit_");
const QString kStageColourPrefix = QStringLiteral("DPI_color_option_");

// The button names of the naming rule's language texts, in button order.
constexpr const char* kButtonNameKeys[kMouseButtons] = {
    "mouse_key_left",    "mouse_key_right",    "mouse_key_middle", "mouse_key_forward",
    "mouse_key_back",    "mouse_key_DPI_add",  "mouse_key_DPI_sub", "mouse_key_DPI_loop",
    "keyboard_key_GM",   "mouse_key_M8_key",   "mouse_key_fire_key",
};

// The command's program and arguments; empty when it names no program this system has.
QStringList RunnableCommand(q31::DesktopSettingsPage page)
{
    // The first element is the program, found through PATH. When the command is empty or the
    // program is not found, the caller hides the link.
    QStringList command = QProcess::splitCommand(q31::DesktopSettingsCommand(page));
    if (command.isEmpty() || QStandardPaths::findExecutable(command.front()).isEmpty())
        return {};
    return command;
}

// Option 0 is the keyboard page and any other option is the mouse page. Both callers pass only 0
// or 1.
q31::DesktopSettingsPage DesktopPageOf(int option)
{
    return option == 0 ? q31::DesktopSettingsPage::Keyboard : q31::DesktopSettingsPage::Mouse;
}

// One row of the key information list: a button's name in white, its
// function in blue; hidden and disabled until a button shows it.
QWidget* NewKeyInfoRow(const QWidget& list)
{
    auto* row = new CHorizontalLayoutUI;
    // The row takes the count of the list's direct children as its number. Because rows are added
    // in order, that number equals its position as long as the list holds only these rows.
    row->setObjectName(kKeyInfoRowPrefix + QString::number(list.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size()));
    row->setFixedHeight(kKeyInfoRowHeight);
    auto* name = new QLabel(row);
    name->setObjectName(QStringLiteral("key_info_name"));
    name->setFixedWidth(kKeyInfoNameWidth);
    name->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    auto* function = new QLabel(row);
    function->setObjectName(QStringLiteral("key_info_function"));
    function->setFixedWidth(kKeyInfoFunctionWidth);
    function->setStyleSheet(QStringLiteral("color: #0099FF;"));
    row->Add(name);
    row->Add(function);
    // ShowKeyInfoRow shows and enables the row only for a visible button.
    row->hide();
    row->setEnabled(false);
    return row;
}

}  // namespace

void CHalvorinMouseDevice::NotifyPump(TNotifyUI& msg)
{
    // Messages from inside the shooting editor go to it alone.
    if (!msg.pSender || PassToShootEditor(msg))
        return;
    const QString name = msg.pSender->objectName();
    // A name without a trailing number gives an empty prefix and number -1, so only the exact-name
    // checks can match it.
    const std::optional<q31::controls::IndexedName> split = q31::controls::SplitIndexedName(name);
    const QString prefix = split ? split->prefix : QString();
    const int number = split ? split->number : -1;
    const bool on = msg.wParam != 0;
    // valuechanged on a stage slider stores and sends the index. movevaluechanged only mirrors it
    // into the typed field as DPI, and nothing is stored or sent there.
    if (msg.sType == QLatin1String("valuechanged")) {
        const int value = int(msg.wParam);
        if (name == QLatin1String("pointer_speed_slider"))
            SetPointerSpeed(value);
        else if (name == QLatin1String("double_click_slider"))
            SetDoubleClickTime(value);
        else if (name == QLatin1String("scroll_speed_slider"))
            SetScrollLines(value);
        else if (prefix == kStageSliderPrefix)
            SetStageIndex(number, value);
    } else if (msg.sType == QLatin1String("movevaluechanged") && prefix == kStageSliderPrefix) {
        if (auto* edit = findChild<QLineEdit*>(kStageEditPrefix + QString::number(number)))
            edit->setText(QString::number(DpiOfIndex(m_layout.dpi, int(msg.wParam))));
    } else if ((msg.sType == QLatin1String("return") || msg.sType == QLatin1String("killfocus")) &&
               prefix == kStageEditPrefix) {
        // The typed value is taken on Return and again when the field loses focus. When the index
        // is unchanged, SetStageIndex sends nothing.
        if (auto* edit = qobject_cast<QLineEdit*>(msg.pSender))
            SetStageText(number, edit->text());
    } else if (msg.sType == QLatin1String("click")) {
        if (prefix == kStageColourPrefix)
            PickStageColour(number);
        else if (prefix == kDesktopSettingsPrefix && (number == 0 || number == 1))
            OpenDesktopSettings(number);
    } else if (msg.sType == QLatin1String("selectchanged")) {
        // The enable check acts both ways. Stage select, polling rate and tab options act only for
        // the option turned on, so the one turned off in the same group does nothing.
        if (name == QLatin1String("scrolls_page_check"))
            SetScrollPage(on);
        else if (name == QLatin1String("pointer_precision_check"))
            SetPointerPrecision(on);
        else if (prefix == kStageEnablePrefix)
            SetStageEnabled(number, on);
        else if (on && prefix == kStageSelectPrefix)
            SelectStage(number);
        else if (on && prefix == kPollingRatePrefix)
            SetPollingRate(number);
        else if (on && prefix == kSettingsTabPrefix)
            ShowSettingsTab(number);
    }
}

void CHalvorinMouseDevice::RefreshPage()
{
    // The name lists load first so that the captions shown next use the current macro names.
    // PageRefreshed is emitted only after everything has been redrawn.
    LoadNameLists();
    ShowKeyCaptions();
    ShowLightEditor();
    ShowLogoTip();
    ShowStages();
    ShowSystemSettings();
    ShowDesktopSettingsLinks();
    emit PageRefreshed();
}

void CHalvorinMouseDevice::ShowKeyCaptions()
{
    const q31::keys::NamingContext context{q31::keys::Page::Mouse, int(m_macroNames.size())};
    const CResourceManager& texts = CResourceManager::GetInstance();
    // Capping the count at kMouseButtons keeps the index inside kButtonNameKeys.
    const int count = std::min<int>(int(m_keys.size()), kMouseButtons);
    for (int i = 0; i < count; ++i) {
        CDeviceKeyButtonUI* button = GetKeyButton(i);
        const std::optional<QString> caption =
            CaptionOf(q31::keys::NameOfCode(m_keys[i].current, context), m_macroNames);
        if (!button || !caption)
            continue;
        // A button whose current function equals its factory one gets back its stored drawn text
        // and no badge. Any other button shows the function's caption.
        const bool ownFunction = m_keys[i].current == m_keys[i].factory;
        // The drawing carries the short name of a button that does its own job.
        if (!button->property("q31OwnCaption").isValid())
            button->setProperty("q31OwnCaption", button->text());
        if (ownFunction)
            button->setText(button->property("q31OwnCaption").toString());
        else
            ShowCaption(*button, *caption);
        const QString name = texts.GetText(QString::fromLatin1(kButtonNameKeys[i]));
        ShowKeyFunction(*button, name, *caption);
        button->SetKeySetBadgeHidden(ownFunction);
        button->Repaint();
        // The info row follows the button's visibility within this page.
        ShowKeyInfoRow(i, name, *caption, button->isVisibleTo(this));
    }
}

void CHalvorinMouseDevice::ShowKeyInfoRow(int index, const QString& name, const QString& caption, bool shown)
{
    auto* list = findChild<CVerticalLayoutUI*>(kKeyInfoList);
    if (!list)
        return;
    // The list grows until it can hold the row. For example, index 4 with two rows adds rows 2, 3
    // and 4.
    while (list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() <= index)
        list->Add(NewKeyInfoRow(*list));
    QWidget* row = list->findChild<QWidget*>(kKeyInfoRowPrefix + QString::number(index), Qt::FindDirectChildrenOnly);
    if (!row)
        return;
    if (auto* label = row->findChild<QLabel*>(QStringLiteral("key_info_name")))
        label->setText(name);
    if (auto* label = row->findChild<QLabel*>(QStringLiteral("key_info_function"))) {
        // The elided caption fits the label's fixed width, and the tooltip keeps the full text.
        label->setText(label->fontMetrics().elidedText(caption, Qt::ElideRight, kKeyInfoFunctionWidth));
        label->setToolTip(caption);
    }
    row->setEnabled(shown);
    row->setVisible(shown);
}

void CHalvorinMouseDevice::BindLogo()
{
    // Reset first, so a page without a panel or a matching button leaves no stale pointer.
    m_logo = nullptr;
    CSelectPanelUI* panel = GetSelectPanel();
    if (!panel)
        return;
    for (CDeviceKeyButtonUI* button : panel->findChildren<CDeviceKeyButtonUI*>()) {
        // The first button whose tooltip is "logo", in any case, is bound. This must happen before
        // ShowLogoTip rewrites that tooltip, because the new text no longer matches.
        if (button->toolTip().compare(QLatin1String("logo"), Qt::CaseInsensitive) == 0) {
            m_logo = button;
            return;
        }
    }
}

void CHalvorinMouseDevice::ShowLogoTip()
{
    if (!m_logo)
        return;
    const CResourceManager& texts = CResourceManager::GetInstance();
    // The mode name follows the overall lighting text with no separator.
    m_logo->setToolTip(QStringLiteral("Logo\n") + texts.GetText(QStringLiteral("Light_Set")) + QLatin1Char('\n') +
                       texts.GetText(QStringLiteral("Overall_Light_Set")) + LightModeName());
}

QString CHalvorinMouseDevice::KeyName(std::uint16_t key) const
{
    // Only indices below kMouseButtons have names in the mouse's own table.
    if (key >= kMouseButtons)
        return CHalvorinUSBDevice::KeyName(key);
    return CResourceManager::GetInstance().GetText(QString::fromLatin1(kButtonNameKeys[key]));
}

void CHalvorinMouseDevice::SelectKey(int index)
{
    constexpr FunctionCode kLeftClick{q31::keys::kMouseButton, 0x01, 0};
    // A button set to left click cannot be selected for editing while no other button also has
    // left click. For example, a count of 1 shows message_text_6 and stops here.
    if (index >= 0 && index < int(m_keys.size()) && m_keys[std::size_t(index)].current == kLeftClick) {
        const auto leftClicks = std::ranges::count(m_keys, kLeftClick, &KeyListEntry::current);
        if (leftClicks < 2) {
            ShowPageMessage(QStringLiteral("message_text_6"));
            return;
        }
    }
    CHalvorinUSBDevice::SelectKey(index);
}

void CHalvorinMouseDevice::ShowSystemSettings()
{
    // The three system words pack two 16-bit halves each. Word 0 holds double-click time (low) and
    // pointer speed (high). Word 1 holds pointer precision (low) and scroll page (high). Word 2
    // holds scroll lines (low) and polling-rate option (high).
    const int stored = HighHalf(m_systemWords[2]);
    // A stored rate outside the options shows option 0.
    const int rate = stored < kPollingRateOptions ? stored : 0;
    for (int option = 0; option < kPollingRateOptions; ++option)
        ShowSelected(findChild<COptionUI*>(kPollingRatePrefix + QString::number(option)), option == rate);
    ShowValue(findChild<QSlider*>(QStringLiteral("pointer_speed_slider")), HighHalf(m_systemWords[0]));
    ShowValue(findChild<QSlider*>(QStringLiteral("double_click_slider")), LowHalf(m_systemWords[0]));
    ShowValue(findChild<QSlider*>(QStringLiteral("scroll_speed_slider")), LowHalf(m_systemWords[2]));
    ShowSelected(findChild<COptionUI*>(QStringLiteral("pointer_precision_check")), LowHalf(m_systemWords[1]) != 0);
    ShowSelected(findChild<COptionUI*>(QStringLiteral("scrolls_page_check")), HighHalf(m_systemWords[1]) != 0);
}

void CHalvorinMouseDevice::ShowDesktopSettingsLinks()
{
    for (int option = 0; option < 2; ++option)
        if (auto* link = findChild<QWidget*>(kDesktopSettingsPrefix + QString::number(option)))
            link->setVisible(!RunnableCommand(DesktopPageOf(option)).isEmpty());
}

void CHalvorinMouseDevice::OpenDesktopSettings(int option)
{
    QStringList command = RunnableCommand(DesktopPageOf(option));
    if (command.isEmpty())
        return;
    // takeFirst leaves only the arguments in the list.
    const QString program = command.takeFirst();
    // Detached: the settings program lives on its own and the page never waits for it.
    if (!QProcess::startDetached(program, command))
        OutputDebugText(QStringLiteral("mouse: %1 could not be started").arg(program));
}

void CHalvorinMouseDevice::ShowSettingsTab(int index)
{
    auto* tabs = findChild<CTabLayoutUI*>(QStringLiteral("mouse_device_seting_layout"));
    if (!tabs)
        return;
    // An out-of-range index shows tab 0. Its option is then selected so the option group matches
    // the tab.
    const int shown = index >= 0 && index < tabs->count() ? index : 0;
    tabs->SelectItem(shown);
    ShowSelected(findChild<COptionUI*>(kSettingsTabPrefix + QString::number(shown)), true);
}

void CHalvorinMouseDevice::SetPollingRate(int option)
{
    if (option < 0 || option >= kPollingRateOptions)
        return;
    // Only the polling rate is sent to the mouse. The other system settings are only saved to the
    // profile.
    m_systemWords[2] = PackWord(LowHalf(m_systemWords[2]), option);
    StoreSystemSettings(true);
}

void CHalvorinMouseDevice::SetPointerSpeed(int value)
{
    // Values are clamped to 16 bits so they fit their half of the word.
    m_systemWords[0] = PackWord(LowHalf(m_systemWords[0]), std::clamp(value, 0, 0xFFFF));
    StoreSystemSettings(false);
}

void CHalvorinMouseDevice::SetDoubleClickTime(int value)
{
    m_systemWords[0] = PackWord(std::clamp(value, 0, 0xFFFF), HighHalf(m_systemWords[0]));
    StoreSystemSettings(false);
}

void CHalvorinMouseDevice::SetScrollLines(int value)
{
    m_systemWords[2] = PackWord(std::clamp(value, 0, 0xFFFF), HighHalf(m_systemWords[2]));
    // Choosing a line count clears the scroll-page flag.
    m_systemWords[1] = PackWord(LowHalf(m_systemWords[1]), 0);
    StoreSystemSettings(false);
}

void CHalvorinMouseDevice::SetScrollPage(bool on)
{
    m_systemWords[1] = PackWord(LowHalf(m_systemWords[1]), on ? 1 : 0);
    // The slider's value is also written back, so the stored line count matches what is shown.
    if (auto* slider = findChild<QSlider*>(QStringLiteral("scroll_speed_slider")))
        m_systemWords[2] = PackWord(slider->value(), HighHalf(m_systemWords[2]));
    StoreSystemSettings(false);
}

void CHalvorinMouseDevice::SetPointerPrecision(bool on)
{
    m_systemWords[1] = PackWord(on ? 1 : 0, HighHalf(m_systemWords[1]));
    StoreSystemSettings(false);
}

void CHalvorinMouseDevice::StoreSystemSettings(bool send)
{
    m_profile.WriteMouseSystem(m_systemWords);
    SaveProfile();
    // Redrawing makes the controls show the clamped values that were stored.
    ShowSystemSettings();
    if (!send)
        return;
    SendSettings();
}

int CHalvorinMouseDevice::CreatePage()
{
    // The base page builds the controls first, and each binding after it looks them up by name.
    // The page opens on the first settings tab.
    const int created = CHalvorinUSBDevice::CreatePage();
    SetUpLightEditor(kKindNumber, kKindMouse);
    SetUpKeyEditor(q31::keys::Page::Mouse, MacroNames());
    BindShootEditor();
    BindLogo();
    ShowSettingsTab(0);
    return created;
}
