/*
 * Carries one opened interface over its own socket. A receiver thread, started in the constructor,
 * reads frames until the socket ends, queues input reports for Read and passes write answers to
 * the waiting writer through m_stateMutex and m_answered. Abort marks the connection closed,
 * closes the queue and shuts the socket, which ends the receiver; the destructor aborts and then
 * joins it.
 */
#include "sim/sim_remote_connection.h"

#include <chrono>

#include <pthread.h>

namespace q31::sim {

RemoteConnection::RemoteConnection(std::unique_ptr<WireSocket> socket, hid::HidInterfaceInfo info)
    : m_socket(std::move(socket)), m_info(std::move(info)), m_receiver([this] { ReceiveLoop(); })
{
}

RemoteConnection::~RemoteConnection()
{
    Abort();
    m_receiver.join();
}

void RemoteConnection::ReceiveLoop()
{
    // Named, so a look at the program's threads tells the simulator's own apart.
    pthread_setname_np(pthread_self(), kSimLinkThreadName);
    // The loop ends only when Receive returns no frame.
    while (const auto frame = m_socket->Receive(-1)) {
        if (frame->kind == WireKind::Input) {
            m_input.Push({frame->payload.begin(), frame->payload.end()}, std::chrono::steady_clock::now());
        } else if (frame->kind == WireKind::Written) {
            std::lock_guard lock(m_stateMutex);
            // An answer that does not decode counts as a failed write, -1.
            m_written = static_cast<int>(DecodeNumber(frame->payload).value_or(-1));
            m_answered.notify_all();
        }
    }
    // The server went away or the device was unplugged.
    std::lock_guard lock(m_stateMutex);
    m_closed = true;
    // The queue closes and the waiters are woken, so readers and a waiting writer learn the link
    // is gone.
    m_input.Close();
    m_answered.notify_all();
}

int RemoteConnection::Read(std::uint8_t* buffer, std::size_t length, int timeoutMs)
{
    return m_input.Pop(buffer, length, timeoutMs);
}

int RemoteConnection::Write(const std::uint8_t* buffer, std::size_t length, int timeoutMs)
{
    std::lock_guard writing(m_writeMutex);
    {
        std::lock_guard lock(m_stateMutex);
        if (m_closed)
            return -1;
        // The old answer is cleared first, so the wait below takes only the answer to this write.
        m_written.reset();
    }
    if (!m_socket->Send(WireKind::Write, QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(length)),
                        timeoutMs < 0 ? -1 : timeoutMs))
        return -1;
    std::unique_lock lock(m_stateMutex);
    const auto done = [&] { return m_closed || m_written.has_value(); };
    if (timeoutMs < 0)
        m_answered.wait(lock, done);
    else
        m_answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    // A timeout, or a close without an answer, gives -1.
    return m_written.value_or(-1);
}

void RemoteConnection::Abort()
{
    {
        std::lock_guard lock(m_stateMutex);
        m_closed = true;
        m_answered.notify_all();
    }
    m_input.Close();
    m_socket->Shutdown();
}

}  // namespace q31::sim
