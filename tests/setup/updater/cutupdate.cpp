/*
 * Makes updates cut short for tests. A forked child creates a staging folder beside the
 * installation, lays files out in it, sends the folder's path to the parent through a pipe and
 * then runs the given move-in. The child ends only through _exit, so its heap objects are never
 * destroyed and nothing is put back. The parent reads the path, waits for the child and returns
 * the path only when the child exited with code 0.
 */
#include "cutupdate.h"

#include "setup/common/movejournal.h"
#include "setup/common/stagingfolder.h"
#include "setup/updater/treeoverlay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes each entry under `tree`, making parent folders as needed; a key ending in "/" only makes
// that folder. Returns false at the first folder, open or short write that fails.
bool layOut(const QString &tree, const QMap<QString, QByteArray> &package)
{
    for (auto it = package.cbegin(); it != package.cend(); ++it) {
        const QString path = tree + QLatin1Char('/') + it.key();
        if (it.key().endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
            || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// Runs `update` in a child process, which makes its staging folder, lays
// out `content` in it and then goes on with `moveIn` (given the folder),
// ending with exit code 0 when it was cut. The folder it left.
QString leftByChild(const QString &installFolder, const QMap<QString, QByteArray> &content,
                    const std::function<void(const QString &folder)> &moveIn)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QString();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Never destroyed: the process ends as a killed one does.
        const auto *staging = new StagingFolder(installFolder);
        if (!staging->isValid() || !layOut(staging->path(), content))
            ::_exit(2);
        const QByteArray path = QFile::encodeName(staging->path());
        if (::write(pipeFds[1], path.constData(), size_t(path.size())) != path.size())
            ::_exit(3);
        moveIn(staging->path());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    QByteArray path;
    char buffer[4096];
    ssize_t got = 0;
    // Reads until end of file, which comes once the child's write end closes at its exit; skipped
    // entirely when fork failed.
    while (child > 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        path.append(buffer, int(got));
    ::close(pipeFds[0]);
    int status = 0;
    // Exit codes 2 to 5 mark a child that failed before being cut; like a failed fork or wait,
    // they give an empty result.
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QString();
    return QFile::decodeName(path);
}

} // namespace

QString killedDownload(const QString &installFolder)
{
    return leftByChild(installFolder, {{QStringLiteral("package"), QByteArray(100000, 'p')}}, [](const QString &) {});
}

QString cutUpdate(const QString &installFolder, const QMap<QString, QByteArray> &package,
                  const QString &oldVersion, const QString &newVersion, int renames)
{
    // The "tree/" prefix puts the package in the subfolder that TreeOverlay is given as its source
    // below.
    QMap<QString, QByteArray> tree;
    for (auto it = package.cbegin(); it != package.cend(); ++it)
        tree.insert(QStringLiteral("tree/") + it.key(), it.value());
    return leftByChild(installFolder, tree, [&](const QString &folder) {
        auto *journal = new MoveJournal;
        QString error;
        if (!journal->create(folder + QStringLiteral("/journal"), oldVersion, newVersion, &error))
            ::_exit(4);
        auto *overlay = new TreeOverlay(folder + QStringLiteral("/tree"), installFolder,
                                        folder + QStringLiteral("/backup"));
        overlay->setJournal(journal);
        int made = 0;
        // Counts the calls with `renamed` set, and the child exits 0 at the `renames`-th of them,
        // mid-apply. A count of zero or less is never reached, so apply runs to its end and the
        // child exits 0 after it.
        overlay->setProbe([&made, renames](const QString &, bool renamed) {
            if (renamed && ++made == renames)
                ::_exit(0);
        });
        if (!overlay->apply())
            ::_exit(5);
    });
}
