// The keyboard's settings record: read into the profile at activation and on
// a sync, written from the profile when the user changes a system setting.
#include "controls/indexed_name.h"
#include "devices/keyboard/halvorin_keyboard_device.h"
#include "devices/keyboard/keyboard_profile_write.h"
#include "platform/debug_log.h"

#include <algorithm>

using namespace q31::devices;

namespace {

// A control named by this prefix and a number, as SplitIndexedName parts it, picks that polling
// rate option when it becomes selected.
const QString kPollingRatePrefix = QStringLiteral("polling_rate_option_");
// The same naming picks a repeat delay option.
const QString kRepeatDelayPrefix = QStringLiteral("repeat_delay_check_");

}  // namespace

// What the read hands to TakeSettings. When the link was not open, open is false, result stays
// kResultNoReply, and profile and record stay zero.
struct CHalvorinKeyboardDevice::SettingsReadResult {
    bool open = false;
    int result = q31::kResultNoReply;
    std::uint8_t profile = 0;
    KeyboardSettingsRecord record{};
};

void CHalvorinKeyboardDevice::ReadSettings()
{
    ReadForPage<SettingsReadResult>(
        [this](const CStopEvent&) {
            SettingsReadResult read;
            read.open = m_commandLink.IsOpen();
            if (!read.open)
                return read;
            // The current profile number is the single byte at address 0. Its settings record sits
            // at profile times kKeyboardSettingsStride, so profile 2 is read from 2 *
            // kKeyboardSettingsStride. The record is read only when the first read succeeded.
            read.result = m_commandLink.ReadParams(&read.profile, 1, 0);
            if (read.result == q31::kResultSuccess)
                read.result = m_commandLink.ReadParams(read.record.data(), read.record.size(),
                                                       std::uint16_t(read.profile * kKeyboardSettingsStride));
            return read;
        },
        [this](const SettingsReadResult& read) { TakeSettings(read); }, "settings read");
}

void CHalvorinKeyboardDevice::TakeSettings(const SettingsReadResult& read)
{
    // Name lists are loaded for every outcome, before the page is refreshed.
    LoadNameLists();
    if (read.open && read.result != q31::kResultSuccess) {
        // The light settings stay those of the profile, and the page shows them; the next sync reads again.
        OutputDebugText(QStringLiteral("keyboard: the settings could not be read (%1)").arg(read.result));
        RefreshPage();
        return;
    }
    if (!read.open) {
        // Without the keyboard there is nothing to take: a blank record would wipe the profile's
        // lighting and flags, so only the record is blanked, keeping the last known profile number.
        const std::uint8_t profile = m_settingsRecord[0];
        m_settingsRecord = {};
        m_settingsRecord[0] = profile;
        RefreshPage();
        return;
    }
    // The taken record replaces the kept one whole. Its flags go into the system words and its
    // light settings into the profile, and only then is the profile applied, saved and shown.
    const KeyboardSettingsRead taken =
        ReadKeyboardSettings(read.record, read.profile, m_profile.ReadLightInfo(), m_modeCodes);
    m_settingsRecord = taken.record;
    // Word 1 holds the key-6 flag in its low half and the polling rate option in its high half,
    // which is kept. Word 2 holds the W flag low and the Win lock flag high. Word 0 holds the
    // repeat value low and the repeat delay option high.
    m_systemWords[1] = PackWord(taken.key6Flag, HighHalf(m_systemWords[1]));
    m_systemWords[2] = PackWord(taken.wFlag, taken.winFlag);
    m_profile.WriteKeyboardSystem(m_systemWords);
    m_profile.WriteLightInfo(taken.light);
    ApplyProfile();
    SaveProfile();
    RefreshPage();
}

// The value goes in as its low byte, so 258 packs as 2. Light info and flags come from the profile
// and the system words as they stand.
KeyboardSettingsRecord CHalvorinKeyboardDevice::SettingsToWrite(int value) const
{
    return PackKeyboardSettings(std::uint8_t(value), m_profile.ReadLightInfo(), KeyboardFlagsOf(m_systemWords),
                                m_modeCodes);
}

// The last three arguments are unused. Returns 1 at once: the write runs later through PostWrite.
// The link is checked for being open only when the write runs, and a closed link gives
// kResultNoReply.
int CHalvorinKeyboardDevice::WriteSettings(int profile, int value, int, int, int)
{
    const KeyboardSettingsRecord record = SettingsToWrite(value);
    // The profile is clamped to 0..255 before the stride is applied. The lambda captures copies of
    // record and address, so later changes do not reach a queued write.
    const auto address = std::uint16_t(std::clamp(profile, 0, 0xFF) * kKeyboardSettingsStride);
    PostWrite("settings", [record, address](CDeviceLink& link) {
        return link.IsOpen() ? WriteKeyboardSettings(link, record, address) : q31::kResultNoReply;
    });
    return 1;
}

// Keeps the system words in the profile and on the page only; nothing is sent to the keyboard.
void CHalvorinKeyboardDevice::KeepSystemSettings()
{
    m_profile.WriteKeyboardSystem(m_systemWords);
    SaveProfile();
    ShowSystemSettings();
}

// Keeps the words, then also sends a settings record to profile 0's address with value 0.
void CHalvorinKeyboardDevice::StoreSystemSettings()
{
    KeepSystemSettings();
    WriteSettings(0, 0, 0, 0, 0);
}

// Each flag is its own half-word and the other half is kept. Every change is both stored and sent.
void CHalvorinKeyboardDevice::SetFlag(Flag flag, bool on)
{
    const int state = on ? 1 : 0;
    switch (flag) {
    case Flag::Key6:
        m_systemWords[1] = PackWord(state, HighHalf(m_systemWords[1]));
        break;
    case Flag::W:
        m_systemWords[2] = PackWord(state, HighHalf(m_systemWords[2]));
        break;
    case Flag::WinLock:
        m_systemWords[2] = PackWord(LowHalf(m_systemWords[2]), state);
        break;
    }
    StoreSystemSettings();
}

void CHalvorinKeyboardDevice::SetPollingRate(int option)
{
    // Options outside 0..kPollingRateOptions-1 are ignored, with nothing stored.
    if (option < 0 || option >= kPollingRateOptions)
        return;
    m_systemWords[1] = PackWord(LowHalf(m_systemWords[1]), option);
    StoreSystemSettings();
}

// The rate is clamped to 0..0xFFFF, so 70000 keeps 65535. Repeat changes are kept in the profile
// but not sent to the keyboard.
void CHalvorinKeyboardDevice::SetRepeat(int value)
{
    m_systemWords[0] = PackWord(std::clamp(value, 0, 0xFFFF), HighHalf(m_systemWords[0]));
    KeepSystemSettings();
}

// Out-of-range options are ignored. The option goes into the high half of word 0 and, like the
// rate, is only kept.
void CHalvorinKeyboardDevice::SetRepeatDelay(int option)
{
    if (option < 0 || option >= kRepeatDelayOptions)
        return;
    m_systemWords[0] = PackWord(LowHalf(m_systemWords[0]), option);
    KeepSystemSettings();
}

// Messages without a sender are ignored, and slider and reset messages stop at the selectchanged
// check. Flags follow both selecting and clearing, while a polling rate or repeat delay option is
// taken only when it becomes selected.
void CHalvorinKeyboardDevice::NotifyPump(TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    const QString name = msg.pSender->objectName();
    if (msg.sType == QLatin1String("valuechanged") && name == QLatin1String("repeat_rate_slider"))
        SetRepeat(int(msg.wParam));
    else if (msg.sType == QLatin1String("click") && name == QLatin1String("reset_repeat_btn"))
        ClearRepeatTest();
    if (msg.sType != QLatin1String("selectchanged"))
        return;
    const bool on = msg.wParam != 0;
    if (name == QLatin1String("6flag_option"))
        SetFlag(Flag::Key6, on);
    else if (name == QLatin1String("wflag_option"))
        SetFlag(Flag::W, on);
    else if (name == QLatin1String("winlockflag_option"))
        SetFlag(Flag::WinLock, on);
    else if (const auto split = q31::controls::SplitIndexedName(name); on && split && split->prefix == kPollingRatePrefix)
        SetPollingRate(split->number);
    else if (on && split && split->prefix == kRepeatDelayPrefix)
        SetRepeatDelay(split->number);
}
