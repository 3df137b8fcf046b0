#pragma once
// Game events: another program ("Game_Start", "Game_End", "Game_Kill",
// "Game_Death", wParam = action, lParam = effect index) shows an effect on
// the current device for five seconds; timer 1066 then brings back the effect
// the last action 0 kept in byte 13 of its light settings.
#include "app/notify_owners.h"
#include "devices/halvorin_usb_device.h"

#include <QPointer>

#include <functional>

namespace q31::app {

class CGameEventOwner {
public:
    static constexpr UINT kRestoreMs = 5000;
    // The device whose page is on show; null when none is.
    using CurrentDevice = std::function<CHalvorinUSBDevice*()>;

    CGameEventOwner(CNotifyOwners& owners, CurrentDevice current);

    // One game event; those that cannot apply are ignored with a debug line.
    void OnGameEvent(WPARAM action, LPARAM effect);
    // Timer 1066: the device the last event changed shows its kept effect again.
    void OnRestore();

private:
    CNotifyOwners& m_owners;
    CurrentDevice m_current;
    // The device the events changed: the one the timer brings back, even when
    // another page is on show by then.
    QPointer<CHalvorinUSBDevice> m_changed;
};

}  // namespace q31::app
