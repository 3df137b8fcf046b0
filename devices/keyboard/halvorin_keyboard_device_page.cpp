// What the keyboard page shows of the keyboard: key captions in the current
// language, the key-set badges, the lighting editor and the system settings.
#include "controls/device_key_button_ui.h"
#include "devices/key_caption.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/quiet_controls.h"
#include "keys/function_naming.h"
#include "lighting/light_control_ui.h"
#include "ui/option_ui.h"
#include "ui/resource_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <optional>

using namespace q31::devices;

int CHalvorinKeyboardDevice::CreatePage()
{
    const int created = CHalvorinUSBDevice::CreatePage();
    SetUpLightEditor(kKindNumber, kKindKeyboard);
    SetUpKeyEditor(q31::keys::Page::Keyboard, MacroNames());
    return created;
}

void CHalvorinKeyboardDevice::RefreshPage()
{
    // Name lists are reloaded first because the captions look macro names up by index.
    LoadNameLists();
    ShowKeyCaptions();
    ShowLightEditor();
    if (CLightControlUI* editor = LightEditor())
        editor->SelectCustomGroup(m_profile.ReadCustomLightGroup());
    ShowSystemSettings();
    // Each refresh empties the repeat test field and sets its tooltip again in the current
    // language.
    ClearRepeatTest();
    if (auto* test = findChild<QLineEdit*>(QStringLiteral("repeat_input_richedit")))
        test->setToolTip(CResourceManager::GetInstance().GetText(QStringLiteral("Repeat_input_text")));
    emit PageRefreshed();
}

void CHalvorinKeyboardDevice::ShowKeyCaptions()
{
    const q31::keys::NamingContext context{q31::keys::Page::Keyboard, int(m_macroNames.size())};
    // Only keys that are both in the key list and among the keyboard's keys get a caption.
    const int count = std::min<int>(int(m_keys.size()), kKeyboardKeys);
    for (int i = 0; i < count; ++i) {
        CDeviceKeyButtonUI* button = GetKeyButton(i);
        const std::optional<QString> caption =
            CaptionOf(q31::keys::NameOfCode(m_keys[i].current, context), m_macroNames);
        // A key with no button, or a code whose caption stays, keeps its old text, tip and badge.
        if (!button || !caption)
            continue;
        // The factory code's caption serves as the key's own name. When it equals the caption,
        // ShowKeyFunction gives just the name.
        const QString ownName =
            CaptionOf(q31::keys::NameOfCode(FactoryKeyCodes()[i], context), m_macroNames).value_or(QString());
        ShowCaption(*button, *caption);
        ShowKeyFunction(*button, ownName, *caption);
        // The key-set badge shows only where the current code differs from the factory code.
        button->SetKeySetBadgeHidden(m_keys[i].current == m_keys[i].factory);
        button->Repaint();
    }
}

QString CHalvorinKeyboardDevice::KeyName(std::uint16_t key) const
{
    // Codes past the keyboard's keys, and factory codes with no caption, fall back to the base
    // class's name.
    if (key >= kKeyboardKeys)
        return CHalvorinUSBDevice::KeyName(key);
    const q31::keys::NamingContext context{q31::keys::Page::Keyboard, int(m_macroNames.size())};
    return CaptionOf(q31::keys::NameOfCode(FactoryKeyCodes()[key], context), m_macroNames)
        .value_or(CHalvorinUSBDevice::KeyName(key));
}

void CHalvorinKeyboardDevice::ShowSystemSettings()
{
    const KeyboardFlags flags = KeyboardFlagsOf(m_systemWords);
    ShowSelected(findChild<COptionUI*>(QStringLiteral("6flag_option")), flags.key6Flag != 0);
    ShowSelected(findChild<COptionUI*>(QStringLiteral("wflag_option")), flags.wFlag != 0);
    ShowSelected(findChild<COptionUI*>(QStringLiteral("winlockflag_option")), flags.winFlag != 0);
    // A stored polling rate outside the options is shown as option 0.
    const int rate = flags.pollingRate < kPollingRateOptions ? flags.pollingRate : 0;
    for (int option = 0; option < kPollingRateOptions; ++option)
        ShowSelected(findChild<COptionUI*>(QStringLiteral("polling_rate_option_%1").arg(option)), option == rate);
    ShowRepeatSettings();
}

void CHalvorinKeyboardDevice::ShowRepeatSettings()
{
    // Word 0 holds the repeat rate in its low half and the delay option in its high half.
    ShowValue(findChild<QSlider*>(QStringLiteral("repeat_rate_slider")), LowHalf(m_systemWords[0]));
    const int stored = HighHalf(m_systemWords[0]);
    const int delay = stored < kRepeatDelayOptions ? stored : 0;
    // An out-of-range stored delay is shown as option 0.
    for (int option = 0; option < kRepeatDelayOptions; ++option)
        ShowSelected(findChild<COptionUI*>(QStringLiteral("repeat_delay_check_%1").arg(option)), option == delay);
    if (auto* label = findChild<QLabel*>(QStringLiteral("repeat_delay_time_label1")))
        label->setText(CResourceManager::GetInstance().GetText(QStringLiteral("Repeat_Delay_Time")) +
                       QString::number(delay * 250 + 250) + QStringLiteral("ms"));
}

void CHalvorinKeyboardDevice::ClearRepeatTest()
{
    if (auto* test = findChild<QLineEdit*>(QStringLiteral("repeat_input_richedit")))
        test->clear();
}
