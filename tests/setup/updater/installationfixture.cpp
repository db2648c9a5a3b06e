#include "installationfixture.h"

#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"

#include "platform/procprocesses.h"
#include "platform/registrystore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>


InstallationFixture::InstallationFixture(const QString &version, const QString &name)
{
    m_parent = m_dir.filePath("opt");
    m_install = m_parent + "/" + name;
    m_log = m_dir.filePath("standin.log");
    QDir().mkpath(m_install);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEFA_TEST_STANDIN), m_install + "/ZEFA"));
    QFile::setPermissions(m_install + "/ZEFA", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther);
    // Holds only a shebang line, but is made executable.
    QFile updater(m_install + "/update");
    updater.open(QIODevice::WriteOnly);
    updater.write("#!/bin/sh\n");
    updater.close();
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile id(m_install + "/standin-id");
    id.open(QIODevice::WriteOnly);
    id.write("old\n");
    id.close();
    QFile pack(m_install + "/zat.dll");
    pack.open(QIODevice::WriteOnly);
    pack.write("the LUT pack\n");
    pack.close();
    QFile readme(m_install + "/readme.txt");
    readme.open(QIODevice::WriteOnly);
    readme.write("installed before the update\n");
    readme.close();
    // Set in this process so that every copy started from it afterwards inherits the log path.
    qputenv("ZEFA_TEST_STANDIN_LOG", QFile::encodeName(m_log));
    // Removed first, so a value left by an earlier test never carries over. A null `version`
    // leaves it absent, while an empty but non-null one is written.
    platform::RegistryStore().removeValue(QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath,
                                          QStringLiteral("DisplayVersion"));
    if (!version.isNull()) {
        EXPECT_TRUE(CRegistryHelper().WriteString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), version));
    }
}

InstallationFixture::~InstallationFixture()
{
    // Every copy the log names that has not ended (also those whose file an
    // update has moved away), then any copy started but not yet logged.
    QStringList ended;
    for (const QString &line : logLines())
        if (line.startsWith("ended "))
            ended << line.section(' ', 1, 1);
    for (const QString &line : starts()) {
        const QString pid = line.section(' ', 1, 1);
        // The pid is the second space-separated field of the line; a start with no matching ended
        // line gets SIGKILL.
        if (!ended.contains(pid))
            ::kill(pid.toInt(), SIGKILL);
    }
    platform::ProcProcesses(m_install).KillProcessByName(QStringLiteral("ZEFA"));
}

qint64 InstallationFixture::startMainProgram() const
{
    // Counted before starting, so the wait below needs one start line more than were already
    // logged.
    const int before = starts().size();
    qint64 pid = 0;
    EXPECT_TRUE(QProcess::startDetached(m_install + "/ZEFA", {}, QString(), &pid));
    // Waits for any new start line, not for one carrying this pid.
    EXPECT_TRUE(waitForLines("started ", before + 1));
    return pid;
}

QStringList InstallationFixture::logLines() const
{
    QFile file(m_log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing log gives an empty list. Blank lines are dropped, so the trailing newline adds no
    // entry.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList InstallationFixture::starts() const
{
    return logLines().filter(QRegularExpression("^started "));
}

bool InstallationFixture::waitForLines(const QString &prefix, int count, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        int found = 0;
        // Counts every matching line in the whole log, so `count` must include lines logged before
        // the call. The log is reread every 20 ms until the count is met or the time runs out.
        for (const QString &line : logLines())
            found += line.startsWith(prefix) ? 1 : 0;
        if (found >= count)
            return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
}

QString InstallationFixture::displayVersion()
{
    QString version;
    CRegistryHelper().ReadString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), version);
    return version;
}
