#pragma once
// Controllers and a host for the server's tests: a small keyboard-like
// controller with a matrix zone and a strip, and a host that notes each call.
#include "sdk_server/sdk_device_host.h"

#include <mutex>
#include <string>
#include <vector>

namespace q31::sdk_server::testing {

// Direct, then an effect with speed, brightness, both directions and one colour.
SdkController TestController(int leds = 6);

struct HostCall {
    std::string what;  // "direct", "colours", "mode", "save", "give back"
    int device = 0;
    std::vector<SdkColour> colours;
    SdkMode mode;
    std::string client;
};

class CRecordingHost : public ISdkDeviceHost {
public:
    void TakeDirect(int device, const std::string& client) override { Note({"direct", device, {}, {}, client}); }
    void ShowColours(int device, const std::vector<SdkColour>& colours) override { Note({"colours", device, colours, {}, {}}); }
    void RunMode(int device, int, const SdkMode& mode, bool save, const std::string& client) override
    {
        Note({save ? "save" : "mode", device, {}, mode, client});
    }
    void GiveBack(int device) override { Note({"give back", device, {}, {}, {}}); }

    std::vector<HostCall> Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<std::string> Names();

private:
    void Note(HostCall call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_mutex;
    std::vector<HostCall> m_calls;
};

}  // namespace q31::sdk_server::testing
