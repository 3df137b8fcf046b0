#pragma once
// Controllers and a host for the server's tests: a small keyboard-like
// controller with a matrix zone and a strip, and a host that notes each call.
#include "sdk_server/sdk_device_host.h"
#include "sdk_server/sdk_packet.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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

// A client on a loopback socket, as bare as the protocol allows.
class CSdkTestClient {
public:
    explicit CSdkTestClient(std::uint16_t port);
    ~CSdkTestClient();
    CSdkTestClient(const CSdkTestClient&) = delete;
    CSdkTestClient& operator=(const CSdkTestClient&) = delete;
    void Send(const Bytes& bytes);
    // The next packet; none when the server closed the connection or said
    // nothing for waitMs. waitEach runs while waiting (a test's event loop).
    std::optional<Packet> Receive(int waitMs = 5000, const std::function<void()>& waitEach = {});

private:
    int m_fd;
    CPacketReader m_reader;
};

// A port on 127.0.0.1 that no one listened on a moment ago.
std::uint16_t FreePort();

}  // namespace q31::sdk_server::testing
