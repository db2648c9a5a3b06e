#pragma once
// The install job: what the installer does once the user has confirmed the
// folder. In order:
//  0. put in order what updates that ended unfinished left beside the
//     folder (settleEndedUpdates: a move-in cut short undone, their folders
//     removed, not those kept on purpose);
//  1. unpack the payload into the install folder, make the main program's
//     working folder "Cache" there and write the installation's list
//     (InstallList): what the payload put there, "Cache/" when the job made
//     it and, in an earlier installation of the product, what its old list
//     names that still stands (one made before lists were kept counts as
//     listing the payload's names and "Cache/"). Only in an earlier
//     installation does the payload replace what stands in its way of
//     another kind; files and links of the payload's names are replaced in
//     any folder (links as links). On failure the finish button reads "安装失败"
//     and closes the wizard, then a tip; nothing else happens, and what the
//     job put into the folder (the folder too, when the job made it) goes
//     again, but for an earlier installation, which stays as it is;
//  2. record the distribution channel (only when none is recorded yet) and
//     the Uninstall entry: DisplayIcon, InstallLocation, UninstallString,
//     Publisher, DisplayVersion, DisplayName, URLInfoAbout;
//  3. report the installation to the vendor's service;
//  4. write the menu entries "Morvik" and "卸载Morvik", and "Morvik" on the
//     desktop when that option is ticked (a tip for each that fails);
//  5. show "安装完成" on the finish button, start the main program when its
//     option is ticked at that moment, and let the finish button close the
//     wizard.
// Store writes and the report never stop the job. The quick-launch option
// has no counterpart on this platform: it is not asked.
//
// The job never touches widgets: it asks the wizard through InstallJobHost
// when it reaches each step, on its own thread. requestStop (any thread)
// makes it stop before its next step; it then reports nothing more.

#include "setup/common/installlist.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

enum class InstallOption { DesktopShortcut, StartProgram };

// What the job needs of the wizard. Every call comes from the job's thread
// and returns when the wizard has handled it.
class InstallJobHost
{
public:
    virtual ~InstallJobHost() = default;
    // The install folder as the folder field shows it.
    virtual QString installFolder() = 0;
    // Whether an option is ticked now.
    virtual bool isOptionSelected(InstallOption option) = 0;
    // Shows a tip in the installer's message box; returns once it is
    // dismissed, or at once when another box is open.
    virtual void showTip(const QString &text) = 0;
    // The finish button's text.
    virtual void setFinishText(const QString &text) = 0;
    // From now on the finish button closes the wizard; `installed` tells
    // whether the product was installed (the button turns green) or the
    // install failed (the progress stops, and nothing offers to start the
    // program).
    virtual void markFinished(bool installed) = 0;
};

// What the job needs of the system; the installer's own comes from
// InstallerEnvironment, tests make theirs.
struct InstallJobEnvironment
{
    // Unpacks the payload into `folder`, creating it when missing, checking
    // `stop` as it goes and adding to `made` each name it puts there, once
    // it stands (every file and link, and every folder it makes; its path
    // relative to the folder, a folder's ending in "/"), also when a later
    // one fails. `repair` (an earlier installation of the product): whatever
    // stands at one of the payload's names and is of another kind is
    // replaced, so that installing again repairs a broken installation;
    // otherwise such an entry fails the unpacking. False, with the reason in
    // `error`, when it could not.
    std::function<bool(const QString &folder, bool repair, const std::atomic<bool> &stop, QStringList *made,
                       QString *error)>
        extractPayload;
    // The name the installer was started by (a path or a file name); its
    // last part may carry the channel.
    QString installerFile;
    // Starts a program on its own, without waiting for it.
    std::function<bool(const QString &program)> startProgram;
};

class InstallJob
{
public:
    InstallJob(InstallJobHost &host, InstallJobEnvironment environment);

    // Runs the job on the calling thread. True when the product was
    // installed; false after a failed unpacking or a stop.
    bool run();

    // Makes a running job stop before its next step.
    void requestStop() { m_stop = true; }

private:
    bool stopped() const { return m_stop; }
    bool unpack(const QString &dir);
    // After the unpacking: makes the working folder (adding it to `made`
    // when it was missing) and writes the list: `made` and what
    // `earlierList` names that still stands.
    static bool writeInstallList(const QString &dir, QStringList *made,
                                 const std::optional<InstallList> &earlierList, QString *error);
    // Removes what the job put into `dir` (`made`: as extractPayload gives it).
    static void removeMade(const QString &dir, const QStringList &made);
    void recordChannel();
    void WriteUninstallValue(const QString &name, const QString &text);
    void createMenuShortcuts(const QString &exe, const QString &uninstaller, const QString &icon);
    void createDesktopShortcut(const QString &exe, const QString &icon);

    InstallJobHost &m_host;
    InstallJobEnvironment m_environment;
    std::atomic<bool> m_stop{false};
};
