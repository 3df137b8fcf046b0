/*
 * Offers the devices of a running q31-devsim as a HID back end, over its Unix socket. Ordinary
 * requests (enumerate, counter, control commands) share one request socket under m_mutex and are
 * sent again on a fresh socket only if sending failed. Each opened interface gets its own socket,
 * handed to a RemoteConnection. Waits for a change use a third socket under m_changesMutex, so
 * they never block the requests. ChangeCounter stores what it returned in m_reported, and
 * WaitForChange waits for the server's counter to move away from that value, so a caller reads the
 * counter before it waits.
 */
#include "sim/sim_remote_backend.h"

#include "sim/sim_hid_backend.h"
#include "sim/sim_remote_connection.h"
#include "platform/stop_event.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <optional>

namespace q31::sim {
namespace {

constexpr int kOpenTimeoutMs = 5000;
constexpr int kProbeTimeoutMs = 1000;
// As long as q31-devsim lets a wait for a change last.
constexpr int kChangeWaitSliceMs = 60000;
constexpr int kUnreachableRetryMs = 250;
// Set in the counter reported while q31-devsim cannot be reached; m_unreachableCount sits below
// it, so each failed read returns a new value.
constexpr std::uint64_t kUnreachableMark = 1ull << 63;

}  // namespace

std::shared_ptr<RemoteSimBackend> RemoteSimBackend::Connect(const QString& socketPath)
{
    // Built with new because the constructor is private, which std::make_shared could not reach.
    std::shared_ptr<RemoteSimBackend> backend(new RemoteSimBackend(socketPath));
    backend->m_requests = WireSocket::Connect(socketPath);
    // A counter request serves as the probe: a socket that connects but gives no counter within a
    // second yields nullptr.
    if (!backend->m_requests || !backend->Ask(WireKind::Counter, {}, WireKind::CounterValue, kProbeTimeoutMs))
        return nullptr;
    return backend;
}

std::optional<QByteArray> RemoteSimBackend::Ask(WireKind kind, const QByteArray& payload, WireKind answer,
                                                int timeoutMs)
{
    // The lock is held through both send and receive, so each reply on the shared socket pairs
    // with its own request.
    std::lock_guard lock(m_mutex);
    // A request is sent again on a new socket only when it could not be sent
    // at all, so no command runs twice.
    if (!m_requests || !m_requests->Send(kind, payload, timeoutMs)) {
        m_requests = WireSocket::Connect(m_socketPath);
        if (!m_requests || !m_requests->Send(kind, payload, timeoutMs)) {
            m_requests.reset();
            return std::nullopt;
        }
    }
    const auto frame = m_requests->Receive(timeoutMs);
    // A missing reply, or a reply of another kind, drops the socket, so a late answer is never
    // read as the reply to the next request.
    if (!frame || frame->kind != answer) {
        m_requests.reset();
        return std::nullopt;
    }
    return frame->payload;
}

std::vector<hid::HidInterfaceInfo> RemoteSimBackend::Enumerate()
{
    const auto reply = Ask(WireKind::Enumerate, {}, WireKind::Interfaces);
    if (!reply)
        return {};
    // An answer that does not decode reads as no interfaces, the same as no answer at all.
    return DecodeInterfaces(*reply).value_or(std::vector<hid::HidInterfaceInfo>{});
}

std::unique_ptr<hid::IHidConnection> RemoteSimBackend::Open(const std::string& path, hid::OpenError& error)
{
    // NotFound remains only when no socket can be made; a missing answer gives Other, and
    // otherwise the server's code decides.
    error = hid::OpenError::NotFound;
    auto socket = WireSocket::Connect(m_socketPath);
    if (!socket)
        return nullptr;
    // A socket of its own, because the server holds one connection per client and pushes that
    // interface's input reports on it.
    const auto reply = socket->Ask(WireKind::Open, QByteArray::fromStdString(path), WireKind::Opened, kOpenTimeoutMs);
    if (!reply) {
        error = hid::OpenError::Other;
        return nullptr;
    }
    QDataStream in(*reply);
    qint64 code = static_cast<qint64>(hid::OpenError::Other);
    in >> code;
    error = static_cast<hid::OpenError>(code);
    // The reply is the server's error code as a qint64 and then the interface; mid skips the eight
    // bytes of that code.
    const auto info = DecodeInterface(reply->mid(static_cast<qsizetype>(sizeof(qint64))));
    if (error != hid::OpenError::None || !info) {
        // A reported success without a readable interface still fails, as Other.
        if (error == hid::OpenError::None)
            error = hid::OpenError::Other;
        return nullptr;
    }
    return std::make_unique<RemoteConnection>(std::move(socket), *info);
}

std::uint64_t RemoteSimBackend::ChangeCounter()
{
    const auto reply = Ask(WireKind::Counter, {}, WireKind::CounterValue);
    const auto counter = reply ? DecodeNumber(*reply) : std::nullopt;
    if (!counter) {
        std::lock_guard lock(m_mutex);
        // Each failed read gives a new value, e.g. the mark | 1 and then the mark | 2, so a caller
        // comparing counters sees a change each time and rescans.
        m_reported = kUnreachableMark | ++m_unreachableCount;
    } else {
        m_reported = static_cast<std::uint64_t>(*counter);
    }
    return m_reported;
}

void RemoteSimBackend::WaitForChange(const CStopEvent& stop, int timeoutMs)
{
    // q31-devsim answers when the counter moves, so waiting costs no polling;
    // a stop shuts the socket the wait is on.
    const std::uint64_t seen = m_reported;
    WaitInSlices(stop, timeoutMs, kChangeWaitSliceMs, [&](int sliceMs) {
        QByteArray request;
        QDataStream out(&request, QIODevice::WriteOnly);
        // The counter last seen and the slice length, both as qint64, in the order the server
        // reads them.
        out << static_cast<qint64>(seen) << static_cast<qint64>(sliceMs);
        std::lock_guard lock(m_changesMutex);
        if (!m_changes)
            m_changes = WireSocket::Connect(m_socketPath);
        std::optional<CStopEvent::CWakeGuard> wake;
        if (WireSocket* socket = m_changes.get())
            wake.emplace(stop, [socket] { socket->Shutdown(); });
        const auto reply =
            m_changes ? m_changes->Ask(WireKind::WaitChange, request, WireKind::CounterValue, sliceMs + kProbeTimeoutMs)
                      : std::nullopt;
        const auto counter = reply ? DecodeNumber(*reply) : std::nullopt;
        if (!counter) {
            // Unreachable: the counter has changed; a pause keeps a rescan from spinning.
            m_changes.reset();
            stop.Wait(std::min(sliceMs, kUnreachableRetryMs));
            return true;
        }
        return static_cast<std::uint64_t>(*counter) != seen;
    });
}

ControlResult RemoteSimBackend::RunCommand(const std::vector<std::string>& words)
{
    QStringList list;
    for (const std::string& word : words)
        list << QString::fromStdString(word);
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The words travel as one QStringList, which the server reads back with WordsOf.
    out << list;
    const auto reply = Ask(WireKind::Control, payload, WireKind::ControlReply);
    if (!reply)
        return {false, "q31-devsim did not answer"};
    QDataStream in(*reply);
    // The reply is a bool and a QString, in the order the server's ControlReplyOf writes them.
    bool ok = false;
    QString text;
    in >> ok >> text;
    return {ok, text.toStdString()};
}

}  // namespace q31::sim
