/*
 * Supplies the fixtures behind the server tests. TestController builds a keyboard-shaped
 * controller from an LED count. CRecordingHost lists the names of the calls it noted.
 * CSdkTestClient is a blocking loopback client that sends raw bytes and rebuilds answers with a
 * CPacketReader, whose buffered bytes carry over between Receive calls. FreePort asks the system
 * for an unused port.
 */
#include "tests/sdk_server/sdk_test_controllers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace q31::sdk_server::testing {

SdkController TestController(int leds)
{
    SdkController controller;
    controller.type = DeviceType::Keyboard;
    controller.name = "Test keyboard";
    controller.vendor = "Q-31";
    controller.description = "a test";
    controller.version = "1";
    controller.serial = "";
    controller.location = "simulated";
    SdkMode direct;
    direct.name = "Direct";
    direct.flags = kModeHasPerLedColour;
    direct.colourMode = ColourMode::PerLed;
    SdkMode effect;
    effect.name = "Breathing";
    effect.value = 5;
    effect.flags = kModeHasSpeed | kModeHasBrightness | kModeHasDirectionLR | kModeHasModeSpecificColour |
                   kModeHasRandomColour | kModeManualSave;
    effect.speedMin = 0;
    effect.speedMax = 4;
    effect.speed = 2;
    effect.brightnessMin = 0;
    effect.brightnessMax = 4;
    effect.brightness = 4;
    effect.coloursMin = 1;
    effect.coloursMax = 1;
    effect.colourMode = ColourMode::ModeSpecific;
    effect.colours = {MakeColour(0, 255, 180)};
    controller.modes = {direct, effect};
    controller.activeMode = 1;
    // The last two LEDs form the strip and the rest the matrix, in two rows of (n + 1) / 2
    // columns. With six LEDs that gives 4 keys in 2 by 2. With five it gives 3 keys in 2 by 2,
    // with the fourth cell kNoLed.
    const int matrixLeds = leds - 2;
    SdkZone keys{"Keys", ZoneType::Matrix, std::uint32_t(matrixLeds), SdkMatrix{2, std::uint32_t((matrixLeds + 1) / 2), {}}};
    for (int i = 0; i < int(keys.matrix->height * keys.matrix->width); ++i)
        keys.matrix->cells.push_back(i < matrixLeds ? std::uint32_t(i) : kNoLed);
    controller.zones = {keys, SdkZone{"Strip", ZoneType::Linear, 2, std::nullopt}};
    for (int i = 0; i < leds; ++i)
        controller.ledNames.push_back("LED " + std::to_string(i));
    controller.colours.assign(std::size_t(leds), 0);
    return controller;
}

std::vector<std::string> CRecordingHost::Names()
{
    std::vector<std::string> names;
    for (const HostCall& call : Calls())
        names.push_back(call.what);
    return names;
}

namespace {

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

CSdkTestClient::CSdkTestClient(std::uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    const sockaddr_in address = Loopback(port);
    // A failed connect leaves m_fd at -1, and then Send does nothing and Receive returns nothing.
    if (connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CSdkTestClient::~CSdkTestClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CSdkTestClient::Send(const Bytes& bytes)
{
    if (m_fd >= 0)
        (void)!send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::optional<Packet> CSdkTestClient::Receive(int waitMs, const std::function<void()>& waitEach)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    Packet packet;
    while (m_fd >= 0) {
        // Packets already buffered are returned before any wait, so one recv carrying several
        // packets serves several calls.
        const auto status = m_reader.Next(packet);
        if (status == CPacketReader::Status::Complete)
            return packet;
        if (status == CPacketReader::Status::Malformed || std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        pollfd fd{m_fd, POLLIN, 0};
        // With waitEach, the wait is polled in 10 ms slices and waitEach runs between them;
        // otherwise a single poll waits waitMs. The deadline is checked on every pass.
        if (poll(&fd, 1, waitEach ? 10 : waitMs) != 1) {
            if (waitEach)
                waitEach();
            continue;
        }
        std::uint8_t buffer[4096];
        const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        // recv returns zero when the server has closed the connection.
        if (got <= 0)
            return std::nullopt;
        m_reader.Feed(buffer, std::size_t(got));
    }
    return std::nullopt;
}

std::uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // Binding to port 0 makes the system pick a port, which getsockname reads back before the
    // socket closes; nothing holds the port afterwards.
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace q31::sdk_server::testing
