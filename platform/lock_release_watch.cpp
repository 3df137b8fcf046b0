#include "platform/lock_release_watch.h"

#include "platform/bus_names.h"
#include "platform/debug_log.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

CLockReleaseWatch::CLockReleaseWatch(const QString& mutexName)
{
    const QString path = q31::bus::MutexPath(mutexName);
    if (path.isEmpty())
        return;
    const QByteArray file = QFile::encodeName(path);
    // Kept open, so asking whether the lock is held makes no close of our own to hear.
    m_lockFd = open(file.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    m_notifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_notifyFd >= 0 && inotify_add_watch(m_notifyFd, file.constData(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        close(m_notifyFd);
        m_notifyFd = -1;
    }
    if (!IsValid())
        OutputDebugText(QStringLiteral("cannot watch the lock file %1").arg(path));
}

CLockReleaseWatch::~CLockReleaseWatch()
{
    for (int fd : {m_lockFd, m_notifyFd, m_wakeFd}) {
        if (fd >= 0)
            close(fd);
    }
}

bool CLockReleaseWatch::IsHeld() const
{
    if (m_lockFd < 0)
        return false;
    if (flock(m_lockFd, LOCK_SH | LOCK_NB) == 0) {
        flock(m_lockFd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool CLockReleaseWatch::WaitForClose()
{
    if (!IsValid())
        return false;
    std::array<pollfd, 2> fds{{{m_notifyFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}}};
    while (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    if (fds[1].revents & POLLIN)
        return false;
    // Drained: every close up to now is heard, later ones wake the next wait.
    std::array<char, 4096> events{};
    while (read(m_notifyFd, events.data(), events.size()) > 0) {
    }
    return true;
}

void CLockReleaseWatch::Wake()
{
    const std::uint64_t one = 1;
    if (m_wakeFd < 0)
        return;
    // Only a full counter refuses it, and that wakes the wait just as well.
    [[maybe_unused]] const auto written = write(m_wakeFd, &one, sizeof one);
}
