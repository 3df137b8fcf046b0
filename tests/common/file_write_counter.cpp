/*
 * Counts a file's writes through inotify events on its folder, matching each event's name against
 * the file's name. The constructor opens a non-blocking inotify descriptor and watches the folder
 * for close-after-write and moved-in events. Count drains every queued event into a running total
 * that is kept across calls.
 */
#include "tests/common/file_write_counter.h"

#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

namespace q31::test {

FileWriteCounter::FileWriteCounter(const QString& path)
    : m_name(QFileInfo(path).fileName().toStdString()), m_fd(inotify_init1(IN_NONBLOCK))
{
    // The folder is watched rather than the file, so a rename onto the name is seen even though it
    // puts a different file there.
    inotify_add_watch(m_fd, QFileInfo(path).absolutePath().toLocal8Bit().constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
}

FileWriteCounter::~FileWriteCounter()
{
    close(m_fd);
}

int FileWriteCounter::Count()
{
    alignas(inotify_event) char buffer[8192];
    // The descriptor is non-blocking, so read fails once the queue is empty; that ends the loop,
    // and Count never waits for events.
    for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && m_name == event->name)
                ++m_writes;
            // Each record is a fixed header followed by len bytes of padded name, so the next
            // event starts right after them.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return m_writes;
}

}  // namespace q31::test
