/*
 * Keeps the shared list of controller entries under one mutex, so the host's thread can swap the
 * whole list while the server's thread reads copies through At and edits entries in place through
 * Change. Each entry remembers the modes its profile had when the host supplied it. Release puts
 * those back for every entry a client owned. Replace carries colours, and possibly ownership, over
 * to the new list for devices that stay with the same LED count.
 */
#include "sdk_server/sdk_controller_table.h"

#include <algorithm>

namespace q31::sdk_server {

void CControllerTable::Replace(std::vector<HostedController> controllers)
{
    std::lock_guard lock(m_mutex);
    std::vector<ControllerEntry> entries;
    for (HostedController& hosted : controllers) {
        ControllerEntry entry{hosted.device, std::move(hosted.controller), {}, 0, 0};
        // What the host reports is taken as the profile to go back to, before any older client
        // state is laid over it.
        entry.profileModes = entry.controller.modes;
        entry.profileMode = entry.controller.activeMode;
        // One colour per LED name, so per-LED writes index within range; added slots are zero,
        // which is black.
        entry.controller.colours.resize(entry.controller.ledNames.size());
        const auto old = std::find_if(m_entries.begin(), m_entries.end(),
                                      [&](const ControllerEntry& e) { return e.device == entry.device; });
        // Colours carry over only when the LED count is unchanged: a device that comes back with
        // 104 LED names keeps its 104 colours, while one with a different count starts from black.
        if (old != m_entries.end() && old->controller.colours.size() == entry.controller.colours.size()) {
            entry.controller.colours = old->controller.colours;
            // The owner stays while the device still shows the owner's mode; one
            // the host has given back shows its profile's again.
            if (old->owner && old->controller.modes.size() == entry.controller.modes.size() &&
                old->controller.activeMode == entry.controller.activeMode) {
                entry.owner = old->owner;
                // The owner's modes and the profile recorded earlier are kept instead of the
                // host's, so a later Release still returns to that earlier profile.
                entry.controller.modes = old->controller.modes;
                entry.profileModes = old->profileModes;
                entry.profileMode = old->profileMode;
            }
        }
        entries.push_back(std::move(entry));
    }
    // Devices missing from the new list are dropped, and their owners with them.
    m_entries = std::move(entries);
}

std::size_t CControllerTable::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::optional<ControllerEntry> CControllerTable::At(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    if (index >= m_entries.size())
        return std::nullopt;
    // A copy, so the caller can keep using it after the lock is released, even while the host
    // replaces the list.
    return m_entries[index];
}

bool CControllerTable::Change(std::size_t index, const std::function<void(ControllerEntry&)>& change)
{
    std::lock_guard lock(m_mutex);
    if (index >= m_entries.size())
        return false;
    // change runs with the lock held, so it must not call back into the table: std::mutex is not
    // recursive.
    change(m_entries[index]);
    return true;
}

std::vector<int> CControllerTable::Release(int client)
{
    std::lock_guard lock(m_mutex);
    std::vector<int> devices;
    for (ControllerEntry& entry : m_entries) {
        if (entry.owner != client)
            continue;
        // Modes and active mode go back to the profile recorded at Replace; the colours stay as
        // the client set them.
        entry.owner = 0;
        entry.controller.modes = entry.profileModes;
        entry.controller.activeMode = entry.profileMode;
        devices.push_back(entry.device);
    }
    return devices;
}

int CControllerTable::OwnerOf(int device) const
{
    std::lock_guard lock(m_mutex);
    for (const ControllerEntry& entry : m_entries)
        if (entry.device == device)
            return entry.owner;
    // 0 also for a device that is not in the list.
    return 0;
}

// The first mode whose colour mode is PerLed, or nullopt when there is none; it takes no lock
// because it only reads the controller it is given.
std::optional<std::size_t> DirectModeOf(const SdkController& controller)
{
    for (std::size_t i = 0; i < controller.modes.size(); ++i)
        if (controller.modes[i].colourMode == ColourMode::PerLed)
            return i;
    return std::nullopt;
}

}  // namespace q31::sdk_server
