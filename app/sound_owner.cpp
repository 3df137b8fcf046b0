/*
 * Routes the headset sound page's notifications to the current CHeadsetSound object. Fixed control
 * names map to a member through kActions. Names made of a prefix and a number map through
 * kNumberedActions, which pass the number on. The save button is handled on its own, so that a
 * failed save can show the name-taken notice.
 */
#include "app/sound_owner.h"

#include "audio/headset_sound.h"
#include "controls/indexed_name.h"

#include <QWidget>

#include <array>

namespace q31::app {
namespace {

// The text id shown when SaveCurve returns 0.
const QString kNameTakenText = QStringLiteral("message_text_5");

struct Action {
    const char* type;
    const char* name;
    void (CHeadsetSound::*run)();
};

// Controls named by a prefix and a number, which the operation takes.
struct NumberedAction {
    const char* type;
    const char* prefix;
    void (CHeadsetSound::*run)(int number);
};

constexpr auto kActions = std::to_array<Action>({
    {"selectchanged", "6533_MicIn_option", &CHeadsetSound::ToggleMicMute},
    {"valuechanged", "6533_MicIn_slider", &CHeadsetSound::ApplyMicLevel},
    {"selectchanged", "6533_MicMoniter_option", &CHeadsetSound::ToggleMonitorMute},
    {"valuechanged", "6533_MicMoniter_slider", &CHeadsetSound::ApplyMonitorLevel},
    {"itemselect", "custom_eq_name_combo", &CHeadsetSound::ApplySelectedCurve},
    {"click", "hs_EQ_btn_delete", &CHeadsetSound::DeleteCurve},
    {"selectchanged", "magic_enable_option", &CHeadsetSound::ApplyMagicSwitch},
});

constexpr auto kNumberedActions = std::to_array<NumberedAction>({
    {"selectchanged", "6533_eq_option_", &CHeadsetSound::SelectEqChoice},
    {"valuechanged", "6533_eq_hz_slider_", &CHeadsetSound::ApplyBandSlider},
    {"selectchanged", "magic_option_", &CHeadsetSound::SelectMagicType},
});

}  // namespace

void RegisterSoundOwner(CNotifyOwners& owners, CurrentSound currentSound, SoundNotice notice)
{
    owners.Register(NotifyOwner::HeadsetSound,
                    [currentSound = std::move(currentSound), notice = std::move(notice)](TNotifyUI& msg) {
                        // With no current sound object, the notification is dropped.
                        if (CHeadsetSound* sound = currentSound ? currentSound() : nullptr)
                            HandleSoundNotify(msg, *sound, notice);
                    });
}

bool HandleSoundNotify(const TNotifyUI& msg, CHeadsetSound& sound, const SoundNotice& notice)
{
    if (!msg.pSender)
        return false;
    const QString name = msg.pSender->objectName();
    if (msg.sType == QLatin1String("click") && name == QLatin1String("hs_EQ_btn_save")) {
        // A result of 0 shows the notice, or nothing if no notice is set; the click counts as
        // handled either way.
        if (sound.SaveCurve() == 0 && notice)
            notice(kNameTakenText);
        return true;
    }
    // The first entry matching both type and name wins, and fixed names are tried before numbered
    // ones.
    for (const Action& action : kActions) {
        if (msg.sType == QLatin1String(action.type) && name == QLatin1String(action.name)) {
            (sound.*action.run)();
            return true;
        }
    }
    // A name that does not split into a prefix and a number is not a numbered control, so it is
    // left unhandled.
    const auto split = q31::controls::SplitIndexedName(name);
    // An option of a group that lost its selection asks for nothing.
    if (!split || (msg.sType == QLatin1String("selectchanged") && msg.wParam == 0))
        return false;
    for (const NumberedAction& action : kNumberedActions) {
        if (msg.sType == QLatin1String(action.type) && split->prefix == QLatin1String(action.prefix)) {
            (sound.*action.run)(split->number);
            return true;
        }
    }
    // False tells the caller that no sound control took the notification.
    return false;
}

}  // namespace q31::app
