// What the wizard's tests share: an InstallerEnvironment whose running
// programs, free space, payload and program starts the test controls and
// records, the recorded installation in the store, and clicks on the
// wizard's controls.
#pragma once

#include "fakeprocesses.h"

#include "setup/installer/cinstallationframewnd.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class CControlUI;

class WizardHarness
{
public:
    static constexpr quint32 kStyle = 0x96C80000u;

    ProcessTable processes;
    std::optional<quint64> freeBytes = quint64(1) << 40;
    QStringList freeSpaceAsked;
    QStringList started; // programs the job started
    // The payload: by default a folder holding an empty "ZEFA". The harness
    // also makes the desktop folder, so the desktop shortcut can be written.
    decltype(InstallJobEnvironment::extractPayload) extract;
    // The names the payload puts there, as the wizard is told them.
    std::optional<QStringList> payloadEntries = QStringList{QStringLiteral("ZEFA")};
    QString installerFile = QStringLiteral("/opt/downloads/Installation");

    WizardHarness();
    InstallerEnvironment environment();

    // ~/.local/opt/ZEFA in the test's home folder.
    static QString defaultFolder();

    // The recorded installation: the Uninstall key with the values given.
    static void recordInstallation(const std::optional<QString> &version, const std::optional<QString> &location);
    static QString storedValue(const QString &name);
    // No installation recorded: the store is emptied.
    static void forgetInstallation();

    // Creates `w` as the program does; its checks at start run meanwhile.
    // Queued closes are taken before it returns.
    static void create(CInstallationFrameWnd &w);

    // The control `name` of page `page` (each page has its own title
    // buttons), or of the whole window for page -1.
    static CControlUI *control(CInstallationFrameWnd &w, const char *name, int page = -1);
    static void click(CControlUI *control);
    static int currentPage(CInstallationFrameWnd &w);
    static QString text(CInstallationFrameWnd &w, const char *name);
    // Processes queued messages.
    static void settle();
};
