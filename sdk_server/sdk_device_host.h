#pragma once
// What the server needs of the program that owns the devices. The server
// calls it on its own thread; each call only hands the work on to the device,
// never waits for it, so no client can hold up the window or another client.
#include "sdk_server/sdk_controller.h"

#include <string>
#include <vector>

namespace q31::sdk_server {

// A connected device as a controller; device is the host's own key for it.
struct HostedController {
    int device = 0;
    SdkController controller;
};

class ISdkDeviceHost {
public:
    virtual ~ISdkDeviceHost() = default;
    // The client sets every LED from now on: the device leaves its own effect.
    virtual void TakeDirect(int device, const std::string& client) = 0;
    // The LEDs' colours in the controller's LED order, while the device is taken.
    virtual void ShowColours(int device, const std::vector<SdkColour>& colours) = 0;
    // One of the device's own effects, as the controller's mode of that index
    // describes it; kept in the device's profile only when save is set.
    virtual void RunMode(int device, int modeIndex, const SdkMode& mode, bool save, const std::string& client) = 0;
    // The client is gone or gave the device up: back to its profile's lighting.
    virtual void GiveBack(int device) = 0;
};

}  // namespace q31::sdk_server
