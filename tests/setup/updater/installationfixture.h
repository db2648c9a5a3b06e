// A test installation for the updater: a folder holding the main program's
// stand-in as "ZEFA", an "update" script, a LUT pack "zat.dll", the store's
// DisplayVersion, and the stand-in's log.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

class InstallationFixture
{
public:
    // Makes <temp>/opt/<name> with the stand-in (identity "old"), "update"
    // (0755), "zat.dll" and a "readme.txt", records `version` as DisplayVersion (none
    // when null) and points $ZEFA_TEST_STANDIN_LOG at a fresh log.
    explicit InstallationFixture(const QString &version = QStringLiteral("2.3.2"),
                                 const QString &name = QStringLiteral("ZEFA"));
    // Ends every stand-in still running from the installation.
    ~InstallationFixture();

    QString installFolder() const { return m_install; } // without "/"
    QString parentFolder() const { return m_parent; }
    QString logPath() const { return m_log; }

    // Starts the installed stand-in as the user would; its pid.
    qint64 startMainProgram() const;

    // The stand-in's log lines ("started <pid> <id>", "ended <pid>").
    QStringList logLines() const;
    // Waits up to `timeoutMs` for the log to hold `count` lines that start
    // with `prefix`; true when it does.
    bool waitForLines(const QString &prefix, int count, int timeoutMs = 5000) const;
    // The "started" lines.
    QStringList starts() const;

    // DisplayVersion as the store holds it (null when missing).
    static QString displayVersion();

private:
    QTemporaryDir m_dir;
    QString m_parent;
    QString m_install;
    QString m_log;
};
