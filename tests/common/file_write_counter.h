#pragma once
// Counts the writes of one file as the kernel reports them (inotify): every
// close after writing and every rename onto its name, in its folder.
#include <QString>

#include <string>

namespace q31::test {

class FileWriteCounter {
public:
    explicit FileWriteCounter(const QString& path);
    ~FileWriteCounter();
    FileWriteCounter(const FileWriteCounter&) = delete;
    FileWriteCounter& operator=(const FileWriteCounter&) = delete;

    // The writes since construction.
    int Count();

private:
    std::string m_name;
    int m_fd;
    int m_writes = 0;
};

}  // namespace q31::test
