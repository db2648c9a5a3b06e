// A file in memory with a path, so the path-based readers can be fed fuzz
// input without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Replaces the contents; the path stays the same.
    void write(const uint8_t *data, size_t size);
    // "/proc/self/fd/N": opening it opens the memory file afresh.
    const std::string &path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};
