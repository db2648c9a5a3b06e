// The uninstaller "Uninstall": asks, ends the installation's running
// programs and takes the installation it lives in away, leaving what the
// user put into its folder.
#include "setup/uninstaller/uninstaller.h"
#include "setup/uninstaller/uninstallerprompts.h"

#include "platform/paths.h"
#include "platform/procprocesses.h"
#include "platform/qttranslations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    platform::ignoreRelativeXdgFolders();
    QApplication app(argc, argv);
    platform::installQtTranslations(app);
    // The uninstaller works on the folder its own executable lies in; a copy placed elsewhere
    // fails the check below and removes nothing.
    const Uninstaller uninstaller(platform::programDir());
    if (!uninstaller.isRemovableFolder()) {
        uninstallerprompts::reportNotInInstallFolder();
        return 1;
    }
    // Declining exits with 0, as it is no failure.
    if (!uninstallerprompts::askToUninstall())
        return 0;
    // Programs are ended before run() removes their files; the process lookup is handed the
    // install folder.
    platform::ProcProcesses processes(uninstaller.installFolder());
    uninstaller.endRunningPrograms(processes);
    QStringList failures;
    bool folderKept = false;
    // Each failure goes to stderr, beside the summary box that names the folder.
    if (!uninstaller.run(&failures, &folderKept)) {
        for (const QString &failure : failures)
            std::fprintf(stderr, "Uninstall: %s\n", qPrintable(failure));
        uninstallerprompts::reportIncomplete(uninstaller.installFolder());
        return 1;
    }
    // A kept folder still counts as success: the product's files went, and only the user's remain.
    if (folderKept)
        uninstallerprompts::reportUninstalledFolderKept(uninstaller.installFolder());
    else
        uninstallerprompts::reportUninstalled();
    return 0;
}
