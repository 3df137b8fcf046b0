/*
 * Handles game messages: OnGameEvent is registered for every message after the input hook's first
 * 20. It validates the action and effect, keeps the current effect in byte 13 for action 0, shows
 * the requested effect and remembers the device. It then arms the restore timer, whose OnRestore
 * shows byte 13's effect on that device and forgets it.
 */
#include "app/game_event_owner.h"

#include "app/lighting_owner.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "devices/effect_steps.h"
#include "lighting/light_control_ui.h"
#include "platform/debug_log.h"

#include <utility>

namespace q31::app {
namespace {

using namespace q31::devices;

constexpr std::size_t kFirstGameMessage = 20;  // after the input hook's messages
constexpr std::size_t kSettingRestoreEffect = 13;
// Effects above it, and 0, come back as effect 1.
constexpr int kHighestRestoredEffect = 20;
constexpr WPARAM kKeepEffectAction = 0;
constexpr WPARAM kActionCount = 3;

// The device leaves the same mode and shows effect, in its editor too.
void ShowEffect(CHalvorinUSBDevice& device, CLightControlUI& editor, LightSettings light, int effect)
{
    // The pause is lifted before the effect is selected and sent, so the new effect is not held
    // paused.
    device.CommandLink().SetEffectPause(false);
    editor.SelectEffect(effect);
    light[kSettingEffect] = std::uint8_t(effect);
    StoreAndSendLight(device, light);
}

}  // namespace

CGameEventOwner::CGameEventOwner(CNotifyOwners& owners, CurrentDevice current)
    : m_owners(owners), m_current(std::move(current))
{
    for (std::size_t i = kFirstGameMessage; i < g_hookAndGameMessages.size(); ++i)
        owners.RegisterMessage(g_hookAndGameMessages[i], [this](WPARAM action, LPARAM effect) {
            OnGameEvent(action, effect);
        });
    owners.RegisterTimer(CMainWnd::kTimerGameEffectRestore, [this] { OnRestore(); });
}

void CGameEventOwner::OnGameEvent(WPARAM action, LPARAM effect)
{
    // Nothing would set the effect to come back to.
    if (action >= kActionCount) {
        OutputDebugText(QStringLiteral("game event: action %1 ignored").arg(action));
        return;
    }
    CHalvorinUSBDevice* device = m_current();
    CLightControlUI* editor = device ? device->LightEditor() : nullptr;
    if (!editor)
        return;
    // From another process: only an effect of this device's list.
    if (effect < 0 || effect >= editor->GetEffectCount()) {
        OutputDebugText(QStringLiteral("game event: effect %1 is not in the list").arg(effect));
        return;
    }
    LightSettings light = device->GetLightSettingsBytes();
    if (action == kKeepEffectAction) {
        const int old = light[kSettingEffect];
        // For example, a current effect of 25 or 0 is kept as 1, while 7 is kept as 7; actions 1
        // and 2 leave byte 13 as it was.
        light[kSettingRestoreEffect] = std::uint8_t(old == 0 || old > kHighestRestoredEffect ? 1 : old);
    }
    ShowEffect(*device, *editor, light, int(effect));
    m_changed = device;
    // Each event rearms the restore timer with kRestoreMs and makes its device the one restored.
    m_owners.StartTimer(CMainWnd::kTimerGameEffectRestore, kRestoreMs);
}

void CGameEventOwner::OnRestore()
{
    // Clearing m_changed makes a second firing do nothing; the QPointer is also null if the device
    // was destroyed meanwhile.
    CHalvorinUSBDevice* device = std::exchange(m_changed, nullptr);
    CLightControlUI* editor = device ? device->LightEditor() : nullptr;
    if (!editor)
        return;
    const LightSettings light = device->GetLightSettingsBytes();
    // Byte 13 is written into the effect byte as well, so the restored effect is the one stored
    // and sent.
    ShowEffect(*device, *editor, light, light[kSettingRestoreEffect]);
}

}  // namespace q31::app
