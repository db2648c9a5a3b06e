// A file whose content a test hands over when it chooses, for the tests of
// work done on another thread: a named pipe, so whoever opens it to read
// waits there until release().
//
//   HeldFile held(dir.filePath("ZEFA.jpg"));
//   decoder.decode(held.path(), box);   // the worker now waits in open()
//   decoder.cancel();
//   ASSERT_TRUE(held.release(png));     // and reads the picture now
//
// So that no test hangs on a reader that waits, a held file not released
// after `patience` is released empty (gaveUp() tells), as it is when it goes
// out of scope unreleased.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class HeldFile
{
public:
    // Makes the pipe at `path` (the test fails when it cannot).
    explicit HeldFile(const QString &path, std::chrono::seconds patience = std::chrono::seconds(30));
    // Releases the file empty if that has not happened, then removes it.
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    const QString &path() const { return m_path; }

    // Waits (up to the patience) until a reader has the file open, then
    // hands it `bytes`, at most 64 KiB (what the pipe holds without a
    // reader reading), and ends the file there. False when no reader came,
    // the write failed, or the file was released before.
    bool release(const QByteArray &bytes);

    // Whether the patience ran out before release().
    bool gaveUp() const;

private:
    void watch(std::chrono::seconds patience);

    QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_gaveUp = false;
    bool m_ending = false;
    std::thread m_watchdog;
};
