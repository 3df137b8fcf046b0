/*
 * Simulates a HID bus. Each non-receiver model becomes a device with a cable endpoint, plus a
 * receiver endpoint when a receiver model relays to it, and each endpoint lists its interfaces'
 * collections under generated paths. Plug and Unplug change what Enumerate and Exists see, bump
 * the change counter and wake WaitForChange. Open returns a SimConnection sharing an
 * OpenCollection that m_open tracks weakly; Write hands command and LED reports to the device, and
 * DeliverLocked queues replies and notifications with an arrival time. m_mutex guards all state,
 * and each *Locked method is called with it held.
 */
#include "sim/sim_hub.h"

#include "sim/sim_connection.h"

#include <algorithm>
#include <cstdio>

namespace q31::sim {
namespace {

constexpr std::uint16_t kNotificationProfile = 0x1000;
constexpr std::uint16_t kNotificationProfileAndStage = 0x1100;

// Linear search of the catalogue; a type with no row gives nullptr, and AddEndpoint then creates
// no endpoint for that model.
const HidInterfaceEntry* CatalogueRow(DeviceType type)
{
    const auto row = std::find_if(kHidInterfaceTable.begin(), kHidInterfaceTable.end(),
                                  [&](const HidInterfaceEntry& entry) { return entry.type == type; });
    return row == kHidInterfaceTable.end() ? nullptr : &*row;
}

// The Windows form of an interface path, so the "&mi_" and "&col" tokens read
// as they do on real devices. The plug generation is part of the instance, so
// a device that is unplugged and plugged in again comes back under a new path,
// however quickly that happens.
std::string InterfacePath(const hid::HidInterfaceInfo& ids, std::uint16_t interface, std::uint16_t collection,
                          std::size_t instance, unsigned generation)
{
    // Collection 0 adds no token, while collection 2 adds "&col02"; instance 1 with generation 2
    // prints as "0001&2" in the instance part.
    char collectionPart[16] = "";
    if (collection)
        std::snprintf(collectionPart, sizeof collectionPart, "&col%02x", collection);
    char path[160];
    std::snprintf(path, sizeof path,
                  "\\\\?\\hid#vid_%04x&pid_%04x&mi_%02x%s#7&5e3a%04zx&%x&%04x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  ids.vendorId, ids.productId, interface, collectionPart, instance, generation, collection);
    return path;
}

// Shifts a steady time point by its distance from now onto the wall clock, so a report due 30 ms
// from now is logged 30 ms after the current wall time.
std::chrono::system_clock::time_point WallTimeOf(SteadyTime when)
{
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(when - std::chrono::steady_clock::now());
}

}  // namespace

// Hubs made here are owned by a shared_ptr, which Open needs for shared_from_this.
std::shared_ptr<SimHub> SimHub::Create(const std::vector<SimModel>& models, int latencyMs)
{
    return std::shared_ptr<SimHub>(new SimHub(models, latencyMs));
}

// Besides loading, refuses a set in which a receiver relays to a name that is no device model,
// since the constructor would attach that receiver to nothing. On a load failure, error is left as
// LoadSimModels set it.
std::shared_ptr<SimHub> SimHub::FromDataFolder(QString* error, int latencyMs)
{
    const auto models = LoadSimModels(SimModelFolder(), error);
    if (!models)
        return nullptr;
    for (const SimModel& model : *models) {
        const bool relayed = !model.IsReceiver() || std::any_of(models->begin(), models->end(), [&](const SimModel& device) {
            return !device.IsReceiver() && device.name == model.relaysTo;
        });
        if (!relayed) {
            if (error)
                *error = QStringLiteral("simulated receiver \"%1\" relays to \"%2\", which is not a device model")
                             .arg(QString::fromStdString(model.name), QString::fromStdString(model.relaysTo));
            return nullptr;
        }
    }
    return Create(*models, latencyMs);
}

// Receiver models do not become devices. A device is paired with the first model whose relaysTo
// names it, so a second receiver for the same device goes unused.
SimHub::SimHub(const std::vector<SimModel>& models, int latencyMs) : m_latencyMs(latencyMs)
{
    for (const SimModel& model : models) {
        if (model.IsReceiver())
            continue;
        const auto receiver = std::find_if(models.begin(), models.end(),
                                           [&](const SimModel& other) { return other.relaysTo == model.name; });
        m_devices.emplace_back(model, receiver == models.end() ? nullptr : &*receiver);
    }
    // Endpoints point into the devices: the device list does not change from here on.
    for (std::size_t device = 0; device < m_devices.size(); ++device) {
        // Endpoints are numbered in creation order from 1: device 0's cable is instance 1 and its
        // receiver 2, then device 1's cable is 3. A model with no catalogue row takes no number.
        AddEndpoint(device, Route::Cable, m_devices[device].Model());
        if (const SimModel* receiver = m_devices[device].Receiver())
            AddEndpoint(device, Route::Receiver, *receiver);
    }
}

// Every collection gets the catalogue's vendor and product ids and the model's version number, so
// collections differ by interface number, usage, descriptor and path.
void SimHub::AddEndpoint(std::size_t device, Route route, const SimModel& model)
{
    const HidInterfaceEntry* ids = CatalogueRow(model.deviceType);
    if (!ids)
        return;
    Endpoint endpoint;
    endpoint.device = device;
    endpoint.route = route;
    endpoint.model = &model;
    endpoint.instance = m_endpoints.size() + 1;
    for (const SimInterface& interface : InterfacesOf(model)) {
        for (const SimCollection& layout : interface.collections) {
            Collection collection;
            collection.layout = layout;
            collection.interfaceNumber = interface.number;
            collection.info.vendorId = ids->vendorId;
            collection.info.productId = ids->productId;
            collection.info.versionNumber = model.versionNumber;
            collection.info.usagePage = layout.usagePage;
            collection.info.usage = layout.usage;
            collection.info.reportDescriptor = interface.reportDescriptor;
            endpoint.collections.push_back(std::move(collection));
        }
    }
    NamePaths(endpoint);
    m_endpoints.push_back(std::move(endpoint));
}

// Paths are recomputed from the instance and the current generation, at creation and again on
// every Plug.
void SimHub::NamePaths(Endpoint& endpoint)
{
    for (Collection& collection : endpoint.collections)
        collection.info.path = InterfacePath(collection.info, collection.interfaceNumber, collection.layout.number,
                                             endpoint.instance, endpoint.generation);
}

// Reads only model names from the device list, which the constructor fixes, so no lock is taken.
std::vector<std::string> SimHub::DeviceNames() const
{
    std::vector<std::string> names;
    for (const SimDevice& device : m_devices)
        names.push_back(device.Model().name);
    std::sort(names.begin(), names.end());
    return names;
}

bool SimHub::HasReceiver(const std::string& device) const
{
    return FindEndpoint(device, Route::Receiver) != nullptr;
}

SimHub::Endpoint* SimHub::FindEndpoint(const std::string& device, Route route)
{
    const auto found = std::find_if(m_endpoints.begin(), m_endpoints.end(), [&](const Endpoint& endpoint) {
        return endpoint.route == route && m_devices[endpoint.device].Model().name == device;
    });
    return found == m_endpoints.end() ? nullptr : &*found;
}

const SimHub::Endpoint* SimHub::FindEndpoint(const std::string& device, Route route) const
{
    // The const overloads reuse the non-const search; the cast only lets it return a pointer, and
    // nothing is changed through it.
    return const_cast<SimHub*>(this)->FindEndpoint(device, route);
}

SimDevice* SimHub::FindDevice(const std::string& device)
{
    const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [&](const SimDevice& candidate) { return candidate.Model().name == device; });
    return found == m_devices.end() ? nullptr : &*found;
}

const SimDevice* SimHub::FindDevice(const std::string& device) const
{
    return const_cast<SimHub*>(this)->FindDevice(device);
}

namespace {

Outcome NoSuchDevice(const std::string& device)
{
    return "no simulated device \"" + device + "\"";
}

// A missing cable endpoint is reported as an unknown device, while a missing receiver gets a
// message naming the device.
Outcome NoSuchEndpoint(const std::string& device, Route route)
{
    return route == Route::Receiver ? "the " + device + " has no receiver" : NoSuchDevice(device);
}

}  // namespace

// Plugging an already plugged endpoint succeeds without change. A real plug raises the generation,
// renames every path so old paths no longer match Exists or Open, and bumps the counter. Waiters
// are notified after the lock is released.
Outcome SimHub::Plug(const std::string& device, Route route)
{
    {
        std::lock_guard lock(m_mutex);
        Endpoint* endpoint = FindEndpoint(device, route);
        if (!endpoint)
            return NoSuchEndpoint(device, route);
        if (endpoint->plugged)
            return {};
        endpoint->plugged = true;
        ++endpoint->generation;
        NamePaths(*endpoint);
        ++m_changeCounter;
    }
    m_changed.notify_all();
    return {};
}

Outcome SimHub::Unplug(const std::string& device, Route route)
{
    std::lock_guard lock(m_mutex);
    Endpoint* endpoint = FindEndpoint(device, route);
    if (!endpoint)
        return NoSuchEndpoint(device, route);
    if (endpoint->plugged)
        UnplugLocked(*endpoint);
    return {};
}

// endpoint must be an element of m_endpoints, since its index comes from pointer arithmetic.
// Closing each open queue on it makes Write refuse those connections, and the closed entries are
// pruned from m_open on the next Open.
void SimHub::UnplugLocked(Endpoint& endpoint)
{
    endpoint.plugged = false;
    const std::size_t index = static_cast<std::size_t>(&endpoint - m_endpoints.data());
    for (const auto& weak : m_open)
        if (const auto open = weak.lock(); open && open->endpoint == index)
            open->queue.Close();
    ++m_changeCounter;
    m_changed.notify_all();
}

bool SimHub::IsPlugged(const std::string& device, Route route) const
{
    std::lock_guard lock(m_mutex);
    const Endpoint* endpoint = FindEndpoint(device, route);
    return endpoint && endpoint->plugged;
}

Outcome SimHub::SetReachable(const std::string& device, bool reachable)
{
    std::lock_guard lock(m_mutex);
    if (!FindEndpoint(device, Route::Receiver))
        return NoSuchEndpoint(device, Route::Receiver);
    // FindDevice cannot fail here, because the receiver endpoint just found belongs to a device of
    // that name.
    FindDevice(device)->SetReachable(reachable);
    return {};
}

void SimHub::SetLatency(int latencyMs)
{
    std::lock_guard lock(m_mutex);
    // Negative latencies become 0; deliveries read the value when they are queued.
    m_latencyMs = std::max(0, latencyMs);
}

Outcome SimHub::Notify(const std::string& device, std::uint16_t code)
{
    std::lock_guard lock(m_mutex);
    const SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    return NotifyLocked(static_cast<std::size_t>(target - m_devices.data()), code);
}

// Chooses the path a notification travels. A plugged cable endpoint always wins, while a plugged
// receiver is used only when the device is reachable and no path is chosen yet. The report goes to
// the first collection that carries notifications and arrives after the current latency.
Outcome SimHub::NotifyLocked(std::size_t device, std::uint16_t code)
{
    const Endpoint* path = nullptr;
    for (const Endpoint& endpoint : m_endpoints) {
        if (endpoint.device != device || !endpoint.plugged)
            continue;
        if (endpoint.route == Route::Cable || (m_devices[device].Reachable() && !path))
            path = &endpoint;
    }
    const std::string& name = m_devices[device].Model().name;
    if (!path)
        return "the " + name + " is neither plugged in nor reachable through its receiver";
    const auto collection = std::find_if(path->collections.begin(), path->collections.end(),
                                         [](const Collection& c) { return c.layout.carriesNotifications; });
    if (collection == path->collections.end())
        return "the " + name + " has no notification interface";
    // The code travels low byte first: 0x1103 becomes the report id followed by 0x03 and 0x11.
    const std::vector<std::uint8_t> report = {kNotificationReportId, static_cast<std::uint8_t>(code & 0xFF),
                                              static_cast<std::uint8_t>(code >> 8)};
    DeliverLocked(*path, *collection, report, std::chrono::steady_clock::now() + std::chrono::milliseconds(m_latencyMs));
    return {};
}

Outcome SimHub::PressKey(const std::string& device, std::uint8_t position)
{
    std::lock_guard lock(m_mutex);
    const SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    const SimModel& model = target->Model();
    if (model.keyPressCodes.empty())
        return "the " + device + " reports no key presses";
    // A third of the key map's size is the key count, so 30 bytes allow positions 0 to 9. The
    // bound applies only when the position is carried in the code.
    const std::size_t keyCount = target->Memory(Region::KeyMap).size() / 3;
    if (model.keyPressCarriesPosition && position >= keyCount)
        return "the " + device + " has " + std::to_string(keyCount) + " key positions";
    // Each code is sent in order; a failure returns at once, and notifications already queued stay
    // queued.
    for (std::uint16_t code : model.keyPressCodes) {
        const std::uint16_t sent = model.keyPressCarriesPosition ? static_cast<std::uint16_t>(code | position) : code;
        if (Outcome failed = NotifyLocked(static_cast<std::size_t>(target - m_devices.data()), sent); !failed.empty())
            return failed;
    }
    return {};
}

Outcome SimHub::SwitchProfile(const std::string& device, std::uint8_t profile)
{
    std::lock_guard lock(m_mutex);
    SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    if (profile > 0x0F)
        return "profiles are numbered 0 to 15";
    // The device switches before the notification is tried, so the profile changes even when no
    // path can carry the report.
    target->SwitchProfile(profile);
    return NotifyLocked(static_cast<std::size_t>(target - m_devices.data()), kNotificationProfile | profile);
}

Outcome SimHub::ChangeDpiStage(const std::string& device, std::uint8_t stage)
{
    std::lock_guard lock(m_mutex);
    SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    if (stage > 0x0F)
        return "DPI stages are numbered 0 to 15";
    if (!target->SetDpiStage(stage))
        return "the " + device + " has no DPI stages";
    // The profile's low four bits fill bits 0 to 3 and the stage fills bits 4 to 7: profile 2 with
    // stage 3 gives 0x1100 | 0x02 | 0x30 = 0x1132.
    const auto code = static_cast<std::uint16_t>(kNotificationProfileAndStage | (target->ActiveProfile() & 0x0F) |
                                                 (stage << 4));
    return NotifyLocked(static_cast<std::size_t>(target - m_devices.data()), code);
}

Outcome SimHub::SetBattery(const std::string& device, std::uint8_t percent, std::optional<std::uint8_t> charging)
{
    std::lock_guard lock(m_mutex);
    SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    if (percent > 100 || (charging && *charging > 2))
        return "battery takes 0 to 100 percent and a charging state of 0, 1 or 2";
    target->SetBattery(percent, charging);
    return {};
}

Outcome SimHub::SetPhoneKind(const std::string& device, std::uint8_t kind)
{
    std::lock_guard lock(m_mutex);
    SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    if (!target->SetPhoneKind(kind))
        return "the " + device + " has no phone charger";
    return {};
}

Outcome SimHub::AddFault(const std::string& device, const SimFault& fault)
{
    std::lock_guard lock(m_mutex);
    SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    target->AddFault(fault);
    return {};
}

Outcome SimHub::ClearFaults(const std::string& device)
{
    std::lock_guard lock(m_mutex);
    SimDevice* target = FindDevice(device);
    if (!target)
        return NoSuchDevice(device);
    target->ClearFaults();
    return {};
}

std::optional<std::vector<std::uint8_t>> SimHub::Dump(const std::string& device, Region region) const
{
    std::lock_guard lock(m_mutex);
    const SimDevice* target = FindDevice(device);
    if (!target)
        return std::nullopt;
    return target->Memory(region);
}

std::optional<ConfigBrackets> SimHub::Brackets(const std::string& device) const
{
    std::lock_guard lock(m_mutex);
    const SimDevice* target = FindDevice(device);
    return target ? std::optional(target->Brackets()) : std::nullopt;
}

std::optional<bool> SimHub::LightControlTaken(const std::string& device) const
{
    std::lock_guard lock(m_mutex);
    const SimDevice* target = FindDevice(device);
    return target ? std::optional(target->LightControlTaken()) : std::nullopt;
}

std::string SimHub::Describe() const
{
    std::lock_guard lock(m_mutex);
    std::string text;
    for (const SimDevice& device : m_devices) {
        const std::string& name = device.Model().name;
        text += name + ": cable " + (FindEndpoint(name, Route::Cable)->plugged ? "plugged" : "unplugged");
        if (const Endpoint* receiver = FindEndpoint(name, Route::Receiver))
            text += std::string(", receiver ") + (receiver->plugged ? "plugged" : "unplugged") +
                    (device.Reachable() ? ", reachable" : ", unreachable");
        for (const SimFault& fault : device.Faults())
            text += "; fault " + DescribeFault(fault);
        text += "\n";
    }
    return text;
}

std::vector<hid::HidInterfaceInfo> SimHub::Enumerate() const
{
    std::lock_guard lock(m_mutex);
    std::vector<hid::HidInterfaceInfo> present;
    // Only plugged endpoints contribute, one entry per collection, in endpoint order.
    for (const Endpoint& endpoint : m_endpoints)
        if (endpoint.plugged)
            for (const Collection& collection : endpoint.collections)
                present.push_back(collection.info);
    return present;
}

// Matches only among plugged endpoints, so a path from before the last unplug is gone even after a
// replug, whose new generation gives new paths.
bool SimHub::Exists(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_endpoints.begin(), m_endpoints.end(), [&](const Endpoint& endpoint) {
        return endpoint.plugged && std::any_of(endpoint.collections.begin(), endpoint.collections.end(),
                                               [&](const Collection& c) { return c.info.path == path; });
    });
}

std::unique_ptr<hid::IHidConnection> SimHub::Open(const std::string& path, hid::OpenError& error)
{
    std::lock_guard lock(m_mutex);
    // Drops states whose connection is gone or whose queue an unplug closed, so m_open does not
    // grow with every open.
    std::erase_if(m_open, [](const std::weak_ptr<OpenCollection>& weak) {
        const auto open = weak.lock();
        return !open || open->queue.IsClosed();
    });
    for (std::size_t e = 0; e < m_endpoints.size(); ++e) {
        const Endpoint& endpoint = m_endpoints[e];
        if (!endpoint.plugged)
            continue;
        for (std::size_t c = 0; c < endpoint.collections.size(); ++c) {
            if (endpoint.collections[c].info.path != path)
                continue;
            auto state = std::make_shared<OpenCollection>();
            state->info = endpoint.collections[c].info;
            state->endpoint = e;
            state->collection = c;
            m_open.push_back(state);
            error = hid::OpenError::None;
            // m_open keeps only a weak reference, so once the connection releases the state,
            // deliveries to it stop and the next Open prunes it.
            return std::make_unique<SimConnection>(shared_from_this(), std::move(state));
        }
    }
    error = hid::OpenError::NotFound;
    return nullptr;
}

std::uint64_t SimHub::ChangeCounter() const
{
    std::lock_guard lock(m_mutex);
    return m_changeCounter;
}

// Returns true only when the counter moved past seen; an interrupt ends the wait early but returns
// false. The predicate is checked on every wake, so a wake with neither a change nor an interrupt
// keeps waiting.
bool SimHub::WaitForChange(std::uint64_t seen, int timeoutMs, const std::atomic<bool>* interrupted) const
{
    std::unique_lock lock(m_mutex);
    const auto over = [&] { return m_changeCounter != seen || (interrupted && *interrupted); };
    if (timeoutMs < 0)
        m_changed.wait(lock, over);
    else
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), over);
    return m_changeCounter != seen;
}

void SimHub::WakeWaiters() const
{
    // The mutex is taken before notifying, so a waiter that has checked the interrupt flag but not
    // yet blocked cannot miss the wake.
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

int SimHub::Write(OpenCollection& from, const std::uint8_t* report, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    Endpoint& endpoint = m_endpoints[from.endpoint];
    // Closed connections, unplugged endpoints and empty reports are refused with -1 before
    // anything is logged.
    if (from.queue.IsClosed() || !endpoint.plugged || length == 0)
        return -1;
    const Collection& collection = endpoint.collections[from.collection];
    // Every other report is logged as sent, including ones refused at the end.
    m_log.Add({std::chrono::system_clock::now(), SourceName(endpoint, collection), Direction::ToDevice,
               {report, report + length}});
    SimDevice& device = m_devices[endpoint.device];

    // Command reports must have exactly the command length and id; the device answers each one
    // with a single Exchange.
    if (collection.layout.carriesCommands && length == kCommandReportLength && report[0] == kCommandReportId) {
        CommandReport request;
        std::copy_n(report, kCommandReportLength, request.begin());
        const Exchange exchange = device.HandleCommand(request, endpoint.route);
        // All replies share one arrival time: the hub latency plus the device's own delay, so 20
        // ms latency and a 5 ms delay queue them 25 ms ahead.
        const SteadyTime arrives =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_latencyMs + exchange.delayMs);
        for (const CommandReport& reply : exchange.replies)
            DeliverLocked(endpoint, collection, {reply.begin(), reply.end()}, arrives);
        // An exchange may unplug the endpoint; its replies are queued first, and the write still
        // returns the full length.
        if (exchange.unplug)
            UnplugLocked(endpoint);
        return static_cast<int>(length);
    }
    // LED reports need the collection's exact LED report length and the LED report id.
    if (collection.layout.ledOutputReportLength == length && report[0] == kLedOutputReportId) {
        device.HandleLedReport(report, length);
        return static_cast<int>(length);
    }
    // A report the collection does not declare: the HID stack refuses it.
    return -1;
}

void SimHub::DeliverLocked(const Endpoint& endpoint, const Collection& collection, std::vector<std::uint8_t> report,
                           SteadyTime arrives)
{
    // Both references must point into m_endpoints and into that endpoint's collections, since the
    // indices come from pointer arithmetic.
    const std::size_t endpointIndex = static_cast<std::size_t>(&endpoint - m_endpoints.data());
    const std::size_t collectionIndex = static_cast<std::size_t>(&collection - endpoint.collections.data());
    m_log.Add({WallTimeOf(arrives), SourceName(endpoint, collection), Direction::ToHost, report});
    // The report is logged at its arrival time and copied into every open connection on that
    // collection; with none open, it is only logged.
    for (const auto& weak : m_open) {
        const auto open = weak.lock();
        if (open && open->endpoint == endpointIndex && open->collection == collectionIndex)
            open->queue.Push(report, arrives);
    }
}

std::string SimHub::SourceName(const Endpoint& endpoint, const Collection& collection) const
{
    char where[24];
    // Interface 1 with collection 2 gives " mi01 col02" after the model name.
    std::snprintf(where, sizeof where, " mi%02x col%02x", collection.interfaceNumber, collection.layout.number);
    return endpoint.model->name + where;
}

}  // namespace q31::sim
