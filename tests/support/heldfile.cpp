#include "support/heldfile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kPipeCapacity = 64 * 1024;

// Opens the pipe for writing once a reader has it open: a writer's open
// that does not wait fails while there is none. Gives up at `deadline`, or
// when `stop` says so; -1 then.
int openForWriting(const QByteArray &path, std::chrono::steady_clock::time_point deadline,
                   const std::function<bool()> &stop)
{
    for (;;) {
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO || std::chrono::steady_clock::now() >= deadline || stop())
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

HeldFile::HeldFile(const QString &path, std::chrono::seconds patience)
    : m_path(path)
{
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << "mkfifo " << path.toStdString();
    m_watchdog = std::thread([this, patience] { watch(patience); });
}

HeldFile::~HeldFile()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_watchdog.join();
    ::unlink(QFile::encodeName(m_path).constData());
}

bool HeldFile::release(const QByteArray &bytes)
{
    EXPECT_LE(bytes.size(), kPipeCapacity);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_released || m_gaveUp)
            return false;
        m_released = true;
    }
    m_changed.notify_all();
    const int fd = openForWriting(QFile::encodeName(m_path), std::chrono::steady_clock::now() + std::chrono::seconds(30),
                                  [] { return false; });
    if (fd < 0)
        return false;
    // The pipe takes it all at once, before the reader reads a byte.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

bool HeldFile::gaveUp() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gaveUp;
}

void HeldFile::watch(std::chrono::seconds patience)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, patience, [this] { return m_released || m_ending; });
        if (m_released)
            return;
        m_gaveUp = !m_ending;
        m_released = true;
    }
    // An empty release: a reader waiting in open() reads the end at once.
    // With none there yet, one may still come until the file goes.
    const int fd = openForWriting(QFile::encodeName(m_path), std::chrono::steady_clock::time_point::max(), [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ending;
    });
    if (fd >= 0)
        ::close(fd);
}
