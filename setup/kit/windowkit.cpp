/*
 * Keeps the program file set at start under a mutex and derives the program's folder from it, or
 * from the platform when unset.
 */
#include "setup/kit/windowkit.h"

#include "platform/paths.h"

#include <QFileInfo>
#include <QMutex>

namespace {
QMutex g_mutex;
QString g_programFile;
} // namespace

void WindowKit::SetInstance(const QString &programFile)
{
    QMutexLocker lock(&g_mutex);
    g_programFile = programFile;
}

QString WindowKit::GetInstancePath()
{
    QMutexLocker lock(&g_mutex);
    const QString folder =
        g_programFile.isEmpty() ? platform::programDir() : QFileInfo(g_programFile).absolutePath();
    // Example: "/opt/app/run" gives "/opt/app/".
    return folder.endsWith('/') ? folder : folder + '/';
}
