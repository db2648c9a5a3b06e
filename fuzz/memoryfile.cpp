#include "memoryfile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile()
{
    m_fd = ::memfd_create("lut-fuzz", MFD_CLOEXEC);
    if (m_fd < 0)
        std::abort();
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile()
{
    ::close(m_fd);
}

void MemoryFile::write(const uint8_t *data, size_t size)
{
    if (::ftruncate(m_fd, 0) != 0)
        std::abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pwrite(m_fd, data + done, size - done, off_t(done));
        if (got <= 0)
            std::abort();
        done += size_t(got);
    }
}
