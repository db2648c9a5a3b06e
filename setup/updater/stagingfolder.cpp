#include "setup/updater/stagingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

StagingFolder::StagingFolder(const QString &installFolder)
{
    // Beside the real folder, should the installation be reached through a
    // link: only there are renames into it sure to stay on one file system.
    const QFileInfo install(QFileInfo(installFolder).canonicalFilePath());
    const QString name = install.fileName();
    if (name.isEmpty()) {
        m_error = QStringLiteral("%1 does not exist or has no parent folder").arg(installFolder);
        return;
    }
    QByteArray templ = QFile::encodeName(install.absolutePath() + QStringLiteral("/.") + name +
                                         QStringLiteral("-update-XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(templ), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_path = QFile::decodeName(templ);
}

StagingFolder::~StagingFolder()
{
    if (!m_path.isEmpty() && !m_keep)
        QDir(m_path).removeRecursively();
}
