/*
 * Runs the SDK server: Start binds a loopback listener and starts a thread that loops in poll over
 * an eventfd, the listener and every client socket. Other threads reach that loop only through the
 * atomics m_stop and m_listChanged plus a write to the eventfd. They also read the status, which
 * has its own mutex and is announced through the callback. Each client owns its socket and a
 * session that turns received bytes into answers in a pending buffer, and the loop sends that
 * buffer as the socket accepts it.
 */
#include "sdk_server/sdk_server.h"

#include "sdk_server/sdk_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace q31::sdk_server {
namespace {

// A connection accepted beyond this count is closed at once.
constexpr std::size_t kMaxClients = 16;
// At most this much is read from a client per pass; the rest waits for the next poll.
constexpr std::size_t kReadChunk = 4096;
// Answers a client has not taken beyond this: it is not reading, and goes.
constexpr std::size_t kMaxPendingAnswers = 1 << 20;

std::string PortProblem(std::uint16_t port, int error)
{
    if (error == EADDRINUSE)
        return "port " + std::to_string(port) + " is in use by another program; choose another port";
    return "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(error);
}

}  // namespace

struct CSdkServer::Client {
    Client(int socket, CControllerTable& table, ISdkDeviceHost& host, int id)
        : fd(socket), session(table, host, id)
    {
    }
    ~Client() { ::close(fd); }
    int fd;
    CSdkSession session;
    Bytes pending;
};

CSdkServer::CSdkServer(ISdkDeviceHost& host, std::function<void()> statusChanged)
    : m_host(host), m_statusChanged(std::move(statusChanged)), m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CSdkServer::~CSdkServer()
{
    Stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

bool CSdkServer::Start(std::uint16_t port)
{
    // Stopping first joins any running thread, so only one loop at a time serves the clients.
    Stop();
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Bound to loopback only, so no other machine can connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    int error = 0;
    // SO_REUSEADDR, set below, lets a restart bind the port again while closed connections still
    // linger in TIME_WAIT.
    if (listener < 0 || m_wake < 0)
        error = errno;
    else if (setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
             bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
             listen(listener, 8) != 0)
        error = errno;
    if (error) {
        if (listener >= 0)
            ::close(listener);
        // The status carries the reason: EADDRINUSE, for example, reads as the port being used by
        // another program.
        SetStatus([&](SdkServerStatus& status) { status = {false, port, PortProblem(port, error), {}}; });
        return false;
    }
    // Port 0 lets the system choose: the status names the one it chose.
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // m_stop is cleared only after Stop's join, so the new thread does not see the old request to
    // stop.
    m_stop = false;
    SetStatus([&](SdkServerStatus& status) { status = {true, ntohs(address.sin_port), {}, {}}; });
    // The thread takes listener and closes it when Run returns.
    m_thread = std::thread([this, listener] { Run(listener); });
    return true;
}

void CSdkServer::Stop()
{
    if (m_thread.joinable()) {
        // m_stop is set before the wake, so the loop sees it when it checks the flag after poll
        // returns.
        m_stop = true;
        Wake();
        m_thread.join();
    }
    // This runs even when no thread was running, so statusChanged fires on every Stop; the port
    // and problem are kept.
    SetStatus([](SdkServerStatus& status) {
        status.listening = false;
        status.clients.clear();
    });
}

void CSdkServer::SetControllers(std::vector<HostedController> controllers)
{
    // Replace takes the table's own lock, so it can run on the host's thread; the flag then tells
    // the loop to announce the change.
    m_table.Replace(std::move(controllers));
    m_listChanged = true;
    Wake();
}

SdkServerStatus CSdkServer::Status() const
{
    std::lock_guard lock(m_statusMutex);
    return m_status;
}

void CSdkServer::Wake()
{
    // Each write adds to the eventfd's counter and the loop's single read resets it, so several
    // wakes before one poll cost only one pass.
    const std::uint64_t one = 1;
    if (m_wake >= 0)
        (void)!::write(m_wake, &one, sizeof one);
}

void CSdkServer::SetStatus(const std::function<void(SdkServerStatus&)>& change)
{
    {
        std::lock_guard lock(m_statusMutex);
        // The callback runs after the lock is released, so it may call Status without a deadlock.
        change(m_status);
    }
    if (m_statusChanged)
        m_statusChanged();
}

void CSdkServer::Run(int listener)
{
    std::vector<std::unique_ptr<Client>> clients;
    int nextId = 1;
    const auto publishClients = [&] {
        SetStatus([&](SdkServerStatus& status) {
            status.clients.clear();
            for (const auto& client : clients)
                status.clients.push_back(client->session.Name());
        });
    };
    while (!m_stop) {
        // The eventfd and the listener always sit at indexes 0 and 1, so client i's events are at
        // i + 2.
        std::vector<pollfd> fds = {{m_wake, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const auto& client : clients)
            fds.push_back({client->fd, short(POLLIN | (client->pending.empty() ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            std::uint64_t count = 0;
            (void)!::read(m_wake, &count, sizeof count);
            // exchange clears the flag as it reads it, so a SetControllers that comes after this
            // still raises the flag for the next pass.
            if (m_listChanged.exchange(false)) {
                const Bytes updated = EncodePacket(0, PacketId::DeviceListUpdated);
                for (const auto& client : clients)
                    client->pending.insert(client->pending.end(), updated.begin(), updated.end());
            }
        }
        bool changed = false;
        std::vector<std::unique_ptr<Client>> kept;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& client = *clients[i];
            const short events = fds[i + 2].revents;
            const std::string nameBefore = client.session.Name();
            // POLLHUP still leads to a read: data sent before the close is handled first, and recv
            // returns 0 after it.
            bool keep = !(events & (POLLERR | POLLNVAL));
            if (keep && (events & (POLLIN | POLLHUP))) {
                std::uint8_t buffer[kReadChunk];
                const ssize_t got = recv(client.fd, buffer, sizeof buffer, 0);
                if (got > 0)
                    keep = client.session.Receive(buffer, std::size_t(got), client.pending);
                else
                    keep = got < 0 && (errno == EAGAIN || errno == EINTR);
            }
            if (keep && !client.pending.empty()) {
                // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE, so the failure shows up
                // here as an error.
                const ssize_t sent = send(client.fd, client.pending.data(), client.pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0)
                    client.pending.erase(client.pending.begin(), client.pending.begin() + sent);
                else if (sent < 0 && errno != EAGAIN && errno != EINTR)
                    keep = false;
                // A client whose unsent answers pass 1 MiB is dropped, so a client that never
                // reads cannot grow memory without bound.
                keep = keep && client.pending.size() <= kMaxPendingAnswers;
            }
            // The status is published again when a client leaves or its session name changes.
            changed = changed || !keep || client.session.Name() != nameBefore;
            if (keep)
                kept.push_back(std::move(clients[i]));
        }
        // Dropped clients are destroyed here, and their destructors close their sockets.
        clients = std::move(kept);
        // A new connection is taken only after the list is rebuilt, so the fds indexes above still
        // matched. One is taken per pass; others wait in the backlog and wake the next poll.
        if (fds[1].revents & POLLIN) {
            const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (socket >= 0 && clients.size() < kMaxClients) {
                clients.push_back(std::make_unique<Client>(socket, m_table, m_host, nextId++));
                changed = true;
            } else if (socket >= 0) {
                ::close(socket);
            }
        }
        if (changed)
            publishClients();
    }
    // Destroying every client closes its socket before the listener is closed.
    clients.clear();
    ::close(listener);
}

}  // namespace q31::sdk_server
