#pragma once
// The SDK server: listens on 127.0.0.1 only, on a thread of its own that
// sleeps in poll() until a client sends something, a client can take more
// answers, or the device list changes. A client that sends something
// malformed, or stops reading its answers, is disconnected; none can hold up
// another, nor the window.
#include "sdk_server/sdk_controller_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace q31::sdk_server {

struct SdkServerStatus {
    bool listening = false;
    std::uint16_t port = 0;
    // One line when the server is not listening though it was asked to.
    std::string problem;
    std::vector<std::string> clients;
};

class CSdkServer {
public:
    // statusChanged is called on the server's thread (or Start's and Stop's)
    // whenever Status would say something else.
    explicit CSdkServer(ISdkDeviceHost& host, std::function<void()> statusChanged = {});
    ~CSdkServer();
    CSdkServer(const CSdkServer&) = delete;
    CSdkServer& operator=(const CSdkServer&) = delete;

    // Listens on the port (a running server is stopped first). False when the
    // port cannot be had: Status says why, in one line.
    bool Start(std::uint16_t port);
    // Every client is let go (what they took is given back) and the port closed.
    void Stop();
    // The connected devices; clients are told that the list changed.
    void SetControllers(std::vector<HostedController> controllers);
    SdkServerStatus Status() const;

private:
    struct Client;
    void Run(int listener);
    void Wake();
    void SetStatus(const std::function<void(SdkServerStatus&)>& change);

    ISdkDeviceHost& m_host;
    std::function<void()> m_statusChanged;
    CControllerTable m_table;
    mutable std::mutex m_statusMutex;
    SdkServerStatus m_status;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listChanged{false};
    std::thread m_thread;
};

}  // namespace q31::sdk_server
