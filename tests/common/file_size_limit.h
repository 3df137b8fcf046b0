#pragma once
// Makes every write that would grow a file past a few bytes (or the size
// given) fail, for as long as the object lives: a full disk that also holds for root.
#include <csignal>

#include <sys/resource.h>

namespace q31::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = 8)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

}  // namespace q31::test
