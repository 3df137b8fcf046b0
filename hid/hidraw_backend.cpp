/*
 * Implements the HID back end over Linux hidraw nodes. Interfaces are listed from sysfs, opened as
 * non-blocking read-write node files, and watched through a udev netlink monitor when one can be
 * set up. A path records both the node name and the HID device behind it, so a node taken over by
 * another device counts as absent. Changes feed a running counter: with an active monitor it grows
 * by the events taken, otherwise each read of the counter increments it. A stop wakes a pending
 * wait through an eventfd.
 */
#include "hid/hidraw_backend.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "hid/hid_path.h"
#include "hid/hidraw_connection.h"
#include "hid/hidraw_sysfs.h"
#include "hid/report_descriptor.h"
#include "platform/debug_log.h"
#include "platform/stop_event.h"

namespace q31::hid {

namespace {

int OpenNodeFile(const std::string& node)
{
    // O_NONBLOCK keeps the open and later I/O from blocking on the node; O_CLOEXEC keeps the
    // descriptor out of spawned processes.
    return open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
}

// Netlink events of the hidraw subsystem, as udev finishes handling them
// (so a node's access rights are in place when its event arrives).
class UdevMonitor {
public:
    UdevMonitor()
    {
        m_udev = udev_new();
        // Without a running udev daemon no event would ever come.
        if (m_udev && UdevIsRunning())
            m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        // Any failure to create, filter or enable the monitor releases everything, which leaves
        // Active false and makes the back end poll.
        if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
            udev_monitor_enable_receiving(m_monitor) < 0) {
            OutputDebugText("No udev monitor: HID interfaces are polled");
            Release();
        }
    }
    ~UdevMonitor() { Release(); }
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    bool Active() const { return m_monitor != nullptr; }

    // Waits up to timeoutMs (negative: without limit) for events, or until
    // wakeFd is readable; returns how many events were taken. An event that
    // cannot be received (a lost message, say) still counts as a change.
    int Take(int timeoutMs, int wakeFd = -1)
    {
        int events = 0;
        pollfd fds[2] = {{udev_monitor_get_fd(m_monitor), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // Only the first poll waits with the caller's timeout; once an event is taken, later polls
        // use a zero timeout just to drain what is already queued, so three queued events return 3
        // after one wait. The loop also ends when only wakeFd is readable, because fds[0].revents
        // is then zero.
        while (poll(fds, wakeFd < 0 ? 1 : 2, events == 0 ? timeoutMs : 0) > 0 && fds[0].revents) {
            ++events;
            udev_device* device = udev_monitor_receive_device(m_monitor);
            if (!device)
                break;
            udev_device_unref(device);
        }
        return events;
    }

private:
    bool UdevIsRunning() const
    {
        udev_queue* queue = udev_queue_new(m_udev);
        const bool running = queue && udev_queue_get_udev_is_active(queue);
        if (queue)
            udev_queue_unref(queue);
        return running;
    }

    void Release()
    {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
        m_monitor = nullptr;
        m_udev = nullptr;
    }

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

class HidrawBackend : public IHidBackend {
public:
    explicit HidrawBackend(HidrawEnvironment environment) : m_environment(std::move(environment))
    {
        // An empty openNode falls back to opening the real file.
        if (!m_environment.openNode)
            m_environment.openNode = OpenNodeFile;
        if (m_environment.watchUdev)
            m_monitor = std::make_unique<UdevMonitor>();
    }
    ~HidrawBackend() override
    {
        if (m_stopWake >= 0)
            close(m_stopWake);
    }
    HidrawBackend(const HidrawBackend&) = delete;
    HidrawBackend& operator=(const HidrawBackend&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override
    {
        std::vector<HidInterfaceInfo> all;
        for (const std::string& name : ListHidrawNodes(m_environment.sysfsRoot)) {
            // Nodes whose sysfs entry cannot be read are skipped; one node may yield several
            // entries.
            if (const auto node = ReadHidrawNode(m_environment.sysfsRoot, name)) {
                auto interfaces = InterfacesOf(m_environment.deviceFolder, *node);
                all.insert(all.end(), std::make_move_iterator(interfaces.begin()),
                           std::make_move_iterator(interfaces.end()));
            }
        }
        return all;
    }

    std::unique_ptr<IHidConnection> Open(const std::string& path, OpenError& error) override
    {
        // Preset so that every early return reports NotFound; OpenInterface overwrites it.
        error = OpenError::NotFound;
        const auto node = PresentNode(path);
        if (!node)
            return nullptr;
        // The node's entries are read again, so the connection gets the current descriptor of
        // exactly this path.
        for (HidInterfaceInfo& info : InterfacesOf(m_environment.deviceFolder, *node)) {
            if (info.path == path)
                return OpenInterface(node->name, std::move(info), error);
        }
        return nullptr;
    }

    bool Exists(const std::string& path) override { return PresentNode(path).has_value(); }

    std::uint64_t ChangeCounter() override
    {
        std::lock_guard lock(m_monitorMutex);
        // Without an active monitor every call returns a new number, so discovery enumerates on
        // every pass.
        if (!m_monitor || !m_monitor->Active())
            return ++m_changes;
        // Takes the queued events without waiting.
        m_changes += m_monitor->Take(0);
        return m_changes;
    }

    void WaitForChange(const CStopEvent& stop, int timeoutMs) override
    {
        // The base class's timed wait is used when there is no active monitor or the eventfd could
        // not be made.
        if (!m_monitor || !m_monitor->Active() || m_stopWake < 0) {
            IHidBackend::WaitForChange(stop, timeoutMs);
            return;
        }
        // This lock is also taken by ChangeCounter, which therefore blocks while a wait runs.
        std::lock_guard lock(m_monitorMutex);
        // While the guard lives, setting stop writes to the eventfd, which ends Take's poll.
        const CStopEvent::CWakeGuard wake(stop, [this] { eventfd_write(m_stopWake, 1); });
        m_changes += m_monitor->Take(timeoutMs, m_stopWake);
        eventfd_t drained = 0;
        // Drains a pending wake so the next wait is not ended at once; the eventfd is
        // non-blocking, so this returns at once when nothing was written.
        eventfd_read(m_stopWake, &drained);
    }

private:
    // The node of path, while it still belongs to the same plugged-in device.
    std::optional<HidrawNode> PresentNode(const std::string& path) const
    {
        const auto parts = SplitHidrawPath(m_environment.deviceFolder, path);
        if (!parts)
            return std::nullopt;
        auto node = ReadHidrawNode(m_environment.sysfsRoot, parts->nodeName);
        // A node now bound to a different HID device than the one recorded in the path has been
        // reused, so it is treated as gone.
        if (!node || node->hidDevice != parts->hidDevice)
            return std::nullopt;
        return node;
    }

    std::unique_ptr<IHidConnection> OpenInterface(const std::string& name, HidInterfaceInfo info, OpenError& error)
    {
        const std::string file = m_environment.deviceFolder + "/" + name;
        const int fd = m_environment.openNode(file);
        if (fd < 0) {
            error = (errno == EACCES || errno == EPERM) ? OpenError::PermissionDenied
                    : (errno == ENOENT || errno == ENODEV || errno == ENXIO) ? OpenError::NotFound
                                                                            : OpenError::Other;
            if (error == OpenError::PermissionDenied)
                WarnNoPermission(file);
            return nullptr;
        }
        const auto descriptor = ParseReportDescriptor(info.reportDescriptor);
        // The path's collection number counts from 1: a number of 4 gives index 3, and 1 or less
        // gives index 0.
        const int collection = std::max(ParseCollection(info.path), 1) - 1;
        std::vector<std::uint8_t> inputIds = descriptor->collections[collection].inputReportIds;
        error = OpenError::None;
        return std::make_unique<HidrawConnection>(fd, std::move(info), descriptor->usesReportIds, std::move(inputIds));
    }

    // Once per node: the same node fails again on every discovery pass.
    void WarnNoPermission(const std::string& file)
    {
        std::lock_guard lock(m_warnedMutex);
        // insert returns false for a file already warned about, so each node warns at most once
        // per back end.
        if (!m_warned.insert(file).second)
            return;
        qCWarning(lcQ31Debug).noquote()
            << QString("No permission to open %1: install the udev rule 70-q31.rules (see README).")
                   .arg(QString::fromStdString(file));
    }

    HidrawEnvironment m_environment;
    std::mutex m_monitorMutex;
    std::unique_ptr<UdevMonitor> m_monitor;
    // Readable once a stop ends a wait for changes.
    int m_stopWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::uint64_t m_changes = 0;
    std::mutex m_warnedMutex;
    std::set<std::string> m_warned;
};

}  // namespace

std::shared_ptr<IHidBackend> MakeHidrawBackend(HidrawEnvironment environment)
{
    return std::make_shared<HidrawBackend>(std::move(environment));
}

}  // namespace q31::hid
