#pragma once
// The controllers every client sees, with what clients have set on them: the
// host replaces the list when devices come and go (on its own thread), the
// sessions read and change it on the server's thread.
#include "sdk_server/sdk_device_host.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace q31::sdk_server {

struct ControllerEntry {
    int device = 0;
    SdkController controller;
    // The modes as the device's profile has them, to go back to.
    std::vector<SdkMode> profileModes;
    std::int32_t profileMode = 0;
    // The client whose changes the device shows; 0 for none.
    int owner = 0;
};

class CControllerTable {
public:
    // A device that stays keeps the colours clients gave it, and its owner
    // while it still shows the owner's mode.
    void Replace(std::vector<HostedController> controllers);
    std::size_t Count() const;
    std::optional<ControllerEntry> At(std::size_t index) const;
    // Runs change on the entry under the table's lock; false for an index beyond the list.
    bool Change(std::size_t index, const std::function<void(ControllerEntry&)>& change);
    // Every entry owned by client becomes the profile's again; their devices.
    std::vector<int> Release(int client);
    // The client that owns the device's lights, 0 for none.
    int OwnerOf(int device) const;

private:
    mutable std::mutex m_mutex;
    std::vector<ControllerEntry> m_entries;
};

// The index of the mode that takes per-LED colours from the client.
std::optional<std::size_t> DirectModeOf(const SdkController& controller);

}  // namespace q31::sdk_server
