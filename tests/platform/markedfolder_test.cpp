#include "platform/markedfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString parentFolder()
{
    const QString parent = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/parent");
    QDir().mkpath(parent);
    return parent;
}

const QRegularExpression kName(QStringLiteral("run-[A-Za-z0-9]{6}"));

TEST(MarkedFolder, IsAPrivateFolderThatCountsAsEndedOnlyOnceItsObjectIsGone)
{
    const QString parent = parentFolder();
    QString path;
    {
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
        path = folder.path();
        EXPECT_TRUE(kName.match(QFileInfo(path).fileName()).hasMatch());
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(QFileInfo(path + QLatin1Char('/') + platform::MarkedFolder::markerName()).isFile());
        EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "its run lasts";
        EXPECT_TRUE(platform::MarkedFolder::abandoned(parent, kName).isEmpty());
        // Renamed by its owner, it is still held.
        ASSERT_TRUE(QDir().rename(path, path + QStringLiteral("-kept")));
        folder.setPath(path + QStringLiteral("-kept"));
        EXPECT_FALSE(platform::MarkedFolder::isAbandoned(folder.path()));
        ASSERT_TRUE(QDir().rename(folder.path(), path));
    }
    EXPECT_TRUE(platform::MarkedFolder::isAbandoned(path));
    EXPECT_EQ(platform::MarkedFolder::abandoned(parent, kName), QStringList{path});
    platform::UniqueFd lock;
    ASSERT_TRUE(platform::MarkedFolder::isAbandoned(path, &lock));
    EXPECT_TRUE(lock.isValid());
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "the lock taken is held";
}

TEST(MarkedFolder, AKilledRunLeavesItsFolderToTheNext)
{
    const QString parent = parentFolder();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        const QByteArray path = QFile::encodeName(folder.path()) + '\n';
        (void)!::write(pipeFds[1], path.constData(), size_t(path.size()));
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    char buffer[4096] = {};
    ssize_t got = 0;
    while (got < ssize_t(sizeof buffer - 1)) {
        const ssize_t n = ::read(pipeFds[0], buffer + got, sizeof buffer - 1 - size_t(got));
        if (n <= 0 || buffer[got + n - 1] == '\n') {
            got += n > 0 ? n : 0;
            break;
        }
        got += n;
    }
    ::close(pipeFds[0]);
    const QString path = QFile::decodeName(QByteArray(buffer, int(got)).trimmed());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path)) << "another process's run lasts";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(platform::MarkedFolder::isAbandoned(path));
}

TEST(MarkedFolder, WhatIsNotAMarkedFolderOfOursIsNeverCountedAsOne)
{
    const QString parent = parentFolder();
    QString ended;
    {
        platform::MarkedFolder folder(parent + QStringLiteral("/run-"));
        ended = folder.path();
    }
    const QString marker = QLatin1Char('/') + platform::MarkedFolder::markerName();
    // No marker.
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-plain1")));
    // A link to an ended marked folder.
    ASSERT_TRUE(QFile::link(ended, parent + QStringLiteral("/run-link01")));
    // A marker that is a link to the real one, and one that is a folder.
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-mlink1")));
    ASSERT_TRUE(QFile::link(ended + marker, parent + QStringLiteral("/run-mlink1") + marker));
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/run-mdir01") + marker));
    // A file of that name.
    QFile file(parent + QStringLiteral("/run-file01"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const char *name : {"run-plain1", "run-link01", "run-mlink1", "run-mdir01", "run-file01"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::MarkedFolder::isAbandoned(parent + QLatin1Char('/') + QLatin1String(name)));
    }
    // Only whole names of the pattern.
    EXPECT_EQ(platform::MarkedFolder::abandoned(parent, kName), QStringList{ended});
    EXPECT_TRUE(platform::MarkedFolder::abandoned(parent, QRegularExpression(QStringLiteral("run-"))).isEmpty());
}

TEST(MarkedFolder, AnotherUsersMarkedFolderIsNotOurs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QString path;
    {
        platform::MarkedFolder folder(parentFolder() + QStringLiteral("/run-"));
        path = folder.path();
    }
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
    const QString marker = path + QLatin1Char('/') + platform::MarkedFolder::markerName();
    ASSERT_EQ(::chown(QFile::encodeName(marker).constData(), 65534, 65534), 0);
    EXPECT_FALSE(platform::MarkedFolder::isAbandoned(path));
}

TEST(MarkedFolder, AFolderThatCannotBeMadeSaysWhy)
{
    const QString parent = parentFolder();
    QFile file(parent + QStringLiteral("/plainfile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::MarkedFolder folder(parent + QStringLiteral("/plainfile/run-"));
    EXPECT_FALSE(folder.isValid());
    EXPECT_EQ(folder.systemError(), ENOTDIR);
    EXPECT_FALSE(folder.errorString().isEmpty());
}

} // namespace
