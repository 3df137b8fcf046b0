/*
 * Runs one client's side of the SDK protocol. Receive cuts incoming bytes into packets, and Handle
 * answers count, controller-data, version and profile requests itself, passing the rest to
 * HandleControllerPacket. Colour and mode changes are made in the shared controller table inside
 * Change callbacks that copy out what the host needs. The host's ShowColours, TakeDirect or
 * RunMode is called only after Change returns. The client number marks the entries this session
 * owns, and the destructor releases them and returns each device to the host.
 */
#include "sdk_server/sdk_session.h"

#include "sdk_server/sdk_requests.h"

#include <algorithm>

namespace q31::sdk_server {
namespace {

constexpr std::size_t kMaxClientName = 64;

// Keeps value only inside the closed range between a and b, in either order: Within(5, 10, 1, 3)
// gives 5, while Within(12, 1, 10, 3) gives 3.
std::uint32_t Within(std::uint32_t value, std::uint32_t a, std::uint32_t b, std::uint32_t otherwise)
{
    const auto [low, high] = std::minmax(a, b);
    return value >= low && value <= high ? value : otherwise;
}

bool ModeTakes(const SdkMode& mode, ColourMode colourMode)
{
    switch (colourMode) {
    case ColourMode::None:
        return true;
    case ColourMode::PerLed:
        return mode.flags & kModeHasPerLedColour;
    case ColourMode::ModeSpecific:
        return mode.flags & kModeHasModeSpecificColour;
    case ColourMode::Random:
        return mode.flags & kModeHasRandomColour;
    }
    return false;
}

// Each named direction needs the flag of its axis; any other number is refused, so MergeMode keeps
// the controller's direction.
bool DirectionAllowed(const SdkMode& mode, std::uint32_t direction)
{
    if (direction == std::uint32_t(Direction::Left) || direction == std::uint32_t(Direction::Right))
        return mode.flags & kModeHasDirectionLR;
    if (direction == std::uint32_t(Direction::Up) || direction == std::uint32_t(Direction::Down))
        return mode.flags & kModeHasDirectionUD;
    return false;
}

}  // namespace

// Starts from the controller's mode, so limits and flags never come from the client, and replaces
// each field only where flags or ranges allow. An out-of-range speed keeps the current one.
// Colours are taken whole or not at all: with coloursMin 1 and coloursMax 4, a request with five
// colours leaves the controller's list.
SdkMode MergeMode(const SdkMode& ours, const SdkMode& asked)
{
    SdkMode mode = ours;
    if (ours.flags & kModeHasSpeed)
        mode.speed = Within(asked.speed, ours.speedMin, ours.speedMax, ours.speed);
    if (ours.flags & kModeHasBrightness)
        mode.brightness = Within(asked.brightness, ours.brightnessMin, ours.brightnessMax, ours.brightness);
    if (DirectionAllowed(ours, asked.direction))
        mode.direction = asked.direction;
    if (ModeTakes(ours, asked.colourMode))
        mode.colourMode = asked.colourMode;
    if (asked.colours.size() >= ours.coloursMin && asked.colours.size() <= ours.coloursMax)
        mode.colours = asked.colours;
    return mode;
}

CSdkSession::CSdkSession(CControllerTable& table, ISdkDeviceHost& host, int client)
    : m_table(table), m_host(host), m_client(client)
{
}

CSdkSession::~CSdkSession()
{
    for (int device : m_table.Release(m_client))
        m_host.GiveBack(device);
}

std::string CSdkSession::Name() const
{
    return m_name.empty() ? std::string("unnamed client") : m_name;
}

// A chunk may hold several packets or only part of one; packets are handled in order until the
// reader needs more bytes. On false, answers to earlier packets stay in answers.
bool CSdkSession::Receive(const std::uint8_t* data, std::size_t size, Bytes& answers)
{
    m_reader.Feed(data, size);
    Packet packet;
    for (;;) {
        switch (m_reader.Next(packet)) {
        case CPacketReader::Status::NeedMore:
            return true;
        case CPacketReader::Status::Malformed:
            return false;
        case CPacketReader::Status::Complete:
            if (!Handle(packet, answers))
                return false;
        }
    }
}

bool CSdkSession::Handle(const Packet& packet, Bytes& answers)
{
    const auto answer = [&](PacketId id, const Bytes& body) {
        const Bytes bytes = EncodePacket(packet.device, id, body);
        answers.insert(answers.end(), bytes.begin(), bytes.end());
    };
    switch (PacketId(packet.id)) {
    case PacketId::RequestControllerCount: {
        CByteWriter count;
        count.U32(std::uint32_t(m_table.Count()));
        answer(PacketId::RequestControllerCount, count.Take());
        return true;
    }
    case PacketId::RequestControllerData: {
        // A client below version 1 sends no version; one that asks for more than we agreed gets what we agreed.
        const std::uint32_t version = packet.body.empty() ? 0 : DecodeU32(packet.body).value_or(~0u);
        // ~0u marks a body DecodeU32 could not read, which ends the session.
        if (version == ~0u)
            return false;
        // A device gone since the client counted them gets no answer; the list update tells it why.
        if (const auto entry = m_table.At(packet.device))
            answer(PacketId::RequestControllerData, EncodeControllerData(entry->controller, std::min(version, m_version)));
        return true;
    }
    case PacketId::RequestProtocolVersion: {
        const auto version = DecodeU32(packet.body);
        if (!version)
            return false;
        // A client at 5 with the server at 3 agrees on 3, yet the answer states the server's own
        // version, not the agreed one.
        m_version = std::min(*version, kServerProtocolVersion);
        CByteWriter ours;
        ours.U32(kServerProtocolVersion);
        answer(PacketId::RequestProtocolVersion, ours.Take());
        return true;
    }
    case PacketId::SetClientName:
        m_name = DecodeName(packet.body, kMaxClientName);
        return true;
    case PacketId::RequestProfileList:
        answer(PacketId::RequestProfileList, EncodeEmptyProfileList());
        return true;
    case PacketId::SaveProfile:
    case PacketId::LoadProfile:
    case PacketId::DeleteProfile:
        // Q-31's profiles are its own: the SDK has none to save, load or delete.
        return true;
    default:
        return HandleControllerPacket(packet);
    }
}

// entry is empty when the index names no controller now. LED packets are still decoded, so a
// broken body still ends the session, while mode and Direct packets are accepted unread; in both
// cases nothing changes.
bool CSdkSession::HandleControllerPacket(const Packet& packet)
{
    const auto entry = m_table.At(packet.device);
    switch (PacketId(packet.id)) {
    case PacketId::ResizeZone:
        // Every zone has the size of the device's lights.
        return packet.body.size() == 8;
    case PacketId::UpdateLeds: {
        const auto colours = DecodeLedColours(packet.body);
        return colours && (!entry || SetColours(packet.device, 0, *colours));
    }
    case PacketId::UpdateZoneLeds: {
        const auto zone = DecodeZoneColours(packet.body);
        if (!zone)
            return false;
        if (!entry)
            return true;
        if (zone->zone >= entry->controller.zones.size())
            return false;
        const SdkZone& shape = entry->controller.zones[zone->zone];
        // Fewer colours than ledCount are allowed and change only the zone's first LEDs, counted
        // from ZoneStart's offset.
        if (zone->colours.size() > shape.ledCount)
            return false;
        return SetColours(packet.device, ZoneStart(entry->controller, zone->zone), zone->colours);
    }
    case PacketId::UpdateSingleLed: {
        const auto single = DecodeSingleLed(packet.body);
        if (!single)
            return false;
        if (!entry)
            return true;
        if (single->led >= entry->controller.ledNames.size())
            return false;
        return SetColours(packet.device, single->led, {single->colour});
    }
    case PacketId::SetCustomMode:
        if (entry)
            TakeDirect(packet.device);
        return true;
    case PacketId::UpdateMode:
    case PacketId::SaveMode:
        return !entry || SetMode(packet.device, packet.body, PacketId(packet.id) == PacketId::SaveMode);
    default:
        // Packets of later versions or of the server's side: not ours to act on.
        return true;
    }
}

// Writes the colours from LED first inside Change, then sends the whole list afterwards only when
// shown. The range test cannot overflow: with 10 LEDs, first 8 and 3 colours, 3 > 10 − 8, so
// nothing is written and the false result ends the session.
bool CSdkSession::SetColours(std::size_t index, std::uint32_t first, const std::vector<SdkColour>& colours)
{
    bool fits = true;
    bool shown = false;
    int device = 0;
    std::vector<SdkColour> all;
    m_table.Change(index, [&](ControllerEntry& entry) {
        std::vector<SdkColour>& ours = entry.controller.colours;
        if (first > ours.size() || colours.size() > ours.size() - first) {
            fits = false;
            return;
        }
        std::copy(colours.begin(), colours.end(), ours.begin() + std::ptrdiff_t(first));
        const auto direct = DirectModeOf(entry.controller);
        // Ownership counts too: besides Direct being the active mode, the entry must name this
        // client.
        shown = direct && std::size_t(entry.controller.activeMode) == *direct && entry.owner == m_client;
        device = entry.device;
        all = ours;
    });
    // Colours only reach a device the client has put in its Direct mode.
    if (shown)
        m_host.ShowColours(device, all);
    return fits;
}

// Makes the Direct mode active with this client as owner, then tells the host and shows the stored
// colours so the device matches the table at once. A controller without a Direct mode is left
// alone and the host is not called.
void CSdkSession::TakeDirect(std::size_t index)
{
    bool taken = false;
    int device = 0;
    std::vector<SdkColour> colours;
    m_table.Change(index, [&](ControllerEntry& entry) {
        const auto direct = DirectModeOf(entry.controller);
        if (!direct)
            return;
        entry.controller.activeMode = std::int32_t(*direct);
        entry.owner = m_client;
        taken = true;
        device = entry.device;
        colours = entry.controller.colours;
    });
    if (!taken)
        return;
    m_host.TakeDirect(device, Name());
    m_host.ShowColours(device, colours);
}

bool CSdkSession::SetMode(std::size_t index, const Bytes& body, bool save)
{
    // The body is decoded at the agreed version, so a client that never asked for one is read as
    // version 0.
    const auto request = DecodeModeRequest(body, m_version);
    if (!request)
        return false;
    bool known = false;
    bool direct = false;
    int device = 0;
    SdkMode mode;
    m_table.Change(index, [&](ControllerEntry& entry) {
        if (request->index >= entry.controller.modes.size())
            return;
        known = true;
        device = entry.device;
        // Comparing the optional with the index is true only when a Direct mode exists and has
        // that index; such a request skips MergeMode.
        direct = DirectModeOf(entry.controller) == request->index;
        if (direct)
            return;
        mode = MergeMode(entry.controller.modes[request->index], request->mode);
        entry.controller.modes[request->index] = mode;
        entry.controller.activeMode = std::int32_t(request->index);
        if (save) {
            // The profile holds it now: nothing of the client's to give back.
            entry.profileModes = entry.controller.modes;
            entry.profileMode = entry.controller.activeMode;
            entry.owner = 0;
        } else {
            entry.owner = m_client;
        }
    });
    // known stays false when the mode index is out of range or the callback did not run, and the
    // session then ends.
    if (!known)
        return false;
    // Direct colours are the client's and no profile can hold them: Direct is taken, never saved.
    if (direct)
        TakeDirect(index);
    else
        m_host.RunMode(device, int(request->index), mode, save, Name());
    return true;
}

}  // namespace q31::sdk_server
