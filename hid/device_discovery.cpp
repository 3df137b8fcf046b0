/*
 * Keeps the shared slot table in step with the HID interfaces that are present, on a thread that
 * repeats passes until stop is set or an enumeration fails. A pass looks only when the back end's
 * change counter moved or the last pass asked to look again. It then probes interfaces if some
 * slot is free, and tests the connected slots for presence. Slot changes are made under the
 * table's mutex, and after each one the window is sent an arrival or removal message carrying the
 * slot index.
 */
#include "hid/device_discovery.h"

#include "hid/hid_path.h"
#include "platform/debug_log.h"
#include "platform/stop_event.h"

namespace q31::hid {

namespace {

// How soon an interface that did not open yet is tried again.
constexpr int kLookAgainMs = 100;

}  // namespace

CDeviceDiscovery::CDeviceDiscovery(DeviceSlots& slotTable, IMessageReceiver& window, UINT firstPassMessage)
    : m_slots(slotTable), m_window(window), m_firstPassMessage(firstPassMessage)
{
}

void CDeviceDiscovery::Run(const CStopEvent& stop)
{
    for (;;) {
        if (stop.IsSet()) {
            OutputDebugText(QStringLiteral("抓取设备线程设定退出"));
            return;
        }
        // A failed enumeration ends the thread, not only this pass.
        if (!RunPass())
            return;
        // Nothing is looked at again until the interfaces change.
        CurrentHidBackend().WaitForChange(stop, m_lookAgain ? kLookAgainMs : IHidBackend::kUntilChange);
    }
}

bool CDeviceDiscovery::RunPass()
{
    const std::uint64_t changes = CurrentHidBackend().ChangeCounter();
    // Back ends that cannot see changes return a new counter on every call, so with them every
    // pass looks.
    const bool look = m_lookAgain || changes != m_seenChanges;
    m_seenChanges = changes;
    m_lookAgain = false;
    if (!look)
        return true;
    if (!AllSlotsConnected(m_slots.entries)) {
        if (!ProbeInterfaces())
            return false;
        // Posted once for the life of this object, after the first pass that probed.
        if (!m_firstPassDone) {
            m_firstPassDone = true;
            PostMessageTo(m_window, m_firstPassMessage, 0, 0);
        }
    }
    TestPresence();
    return true;
}

bool CDeviceDiscovery::ProbeInterfaces()
{
    if (!m_probe.EnumeratePaths())
        return false;
    while (const std::string* path = m_probe.NextPath()) {
        HidInterfaceEntry probe{};
        // The ids parsed from the path let IsCandidate rule out unrelated interfaces without
        // opening them; once a path is opened, the device's own attributes replace them.
        probe.vendorId = static_cast<std::uint16_t>(ParseVid(*path));
        probe.productId = static_cast<std::uint16_t>(ParsePid(*path));
        probe.collection = static_cast<std::uint16_t>(ParseCollection(*path));
        probe.interfaceNumber = static_cast<std::uint16_t>(ParseInterface(*path));
        probe.devicePath = *path;
        if (!IsCandidate(probe, m_slots.entries))
            continue;
        if (!m_probe.Open(*path, true, false, true, false)) {
            // Shortens the next wait to kLookAgainMs, so an interface that was busy or not yet
            // accessible is tried again instead of waiting for the next change.
            m_lookAgain = true;
            continue;
        }
        probe.vendorId = m_probe.Attributes().vendorId;
        probe.productId = m_probe.Attributes().productId;
        probe.usagePage = m_probe.Caps().usagePage;
        probe.usage = m_probe.Caps().usage;
        int slot = -1;
        bool claimed = false;
        {
            // Only the claim holds the lock; the arrival message is sent after it is released.
            std::lock_guard lock(m_slots.mutex);
            claimed = ClaimSlot(probe, m_slots.entries, slot);
        }
        if (claimed)
            SendMessageTo(m_window, UM_DEVICE_ARRIVAL, static_cast<WPARAM>(slot), 0);
        m_probe.Close();
    }
    m_probe.FreePaths();
    return true;
}

void CDeviceDiscovery::TestPresence()
{
    IHidBackend& backend = CurrentHidBackend();
    for (std::size_t i = 0; i < m_slots.entries.size(); ++i) {
        const HidInterfaceEntry& slot = m_slots.entries[i];
        // Only connected slots whose path the back end no longer reports are cleared.
        if (!slot.connected || backend.Exists(slot.devicePath))
            continue;
        {
            std::lock_guard lock(m_slots.mutex);
            m_slots.entries[i].connected = 0;
            m_slots.entries[i].devicePath.clear();
        }
        // The next pass then looks even if the change counter did not move.
        m_lookAgain = true;
        SendMessageTo(m_window, UM_DEVICE_REMOVAL, static_cast<WPARAM>(i), 0);
    }
}

}  // namespace q31::hid
