#pragma once
// The lighting editor's notifications on a device page, turned into changes of
// that device's light settings: the page's preview takes them at once, the
// profile keeps them and the device is sent its settings record. Also the
// keyboard's custom group and the mouse's zone selection.
#include "app/notify_owners.h"
#include "profiles/profile_records.h"

#include <QString>

#include <functional>
#include <vector>

class CHalvorinUSBDevice;

namespace q31::app {

// A light control of a zone selection panel: its LED number, whether the drag
// selected it and whether the page hides it.
struct ZoneChoice {
    int led = 0;
    bool selected = false;
    bool hidden = false;
};

// True when at least one LED is selected and every LED below ledCount is
// selected or hidden.
bool CoversEveryLed(const std::vector<ZoneChoice>& zones, int ledCount);

// Makes the lighting the owner of the lighting controls' notifications; a
// click on "deng_same_mode" goes to startSameMode with the page it is on.
void RegisterLightingOwner(CNotifyOwners& owners, std::function<void(CHalvorinUSBDevice&)> startSameMode);

// The apply sequence for one notification of a lighting control on the page
// that holds it; false when it changes nothing (another control, a page
// without an editor).
bool HandleLightingNotify(const TNotifyUI& msg);

// Whether the profile file keeps a lighting change, or only the device shows
// it until the profile's own lighting is sent again. A dragged value (the
// palette's colour) is kept at most every 250 ms; the preview and the device
// still follow every step.
enum class LightKept { InProfile, InProfileSoon, ForNow };

// Steps 4 and 5 of every lighting change: the device stores the settings, the
// profile keeps them, the device is sent them; applied runs between the
// sending and the settings record, for editor updates that show what is stored.
void StoreAndSendLight(CHalvorinUSBDevice& device, const LightSettings& light,
                       const std::function<void()>& applied = {}, LightKept kept = LightKept::InProfile);

}  // namespace q31::app
