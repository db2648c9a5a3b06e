#pragma once
// Taking an installation away again: what the program "Uninstall" (the
// target of UninstallString and of the "卸载Morvik" menu entry) does once
// the user has agreed.
//
// It works on the folder it was started from. When the store records that
// folder as the installation (or records none), everything of the product
// goes: the auto-start entry with its Run value (only when it starts this
// installation's program), the menu and desktop entries, the product's data
// of this user ($XDG_DATA_HOME/ZEFA with the web profile and its login
// cookies, $XDG_CACHE_HOME/ZEFA) and then the lock files the main program
// keeps beside them and beside its looks folder (platform::SingleInstance;
// only a regular file of this user under that name, never a link, a folder
// or another user's file), the updater's folders beside the install
// folder (StagingFolder, kept ones included; a move-in an update left cut
// short undone first, see settleEndedUpdates), what the product put into the
// install folder, and last the product's store key with every option in it,
// only once all the rest is gone. When the store records another folder,
// that installation's entries, data and options stay and only what the
// product put into this folder goes. Links are removed as links, never
// followed.
//
// In the install folder only what the installation's list (InstallList)
// names goes: listed files and links as they are, listed folders once they
// are empty, deepest first, the main program's working folder "Cache" with
// everything in it; then the list, then the install folder when nothing
// else is in it. An entry that now stands there as another kind (a folder
// where a file was listed, or the other way round) is not the product's and
// stays; nothing is reached through a link or on another file system. An
// installation made before lists were kept counts as listing the payload's
// names (as files) and "Cache" (as a folder): when it holds nothing else it
// goes whole, as it always did. Whatever else the user put there stays, and
// so does the install folder that holds it; that is no failure.
//
// Only an installation of the product (isProductInstallation) is ever
// touched, and never the file-system root, the home folder or one above it
// (an uninstaller copied elsewhere removes nothing); nor is a data folder
// that holds the home folder. GUI thread or any other; nothing is shown.

#include "platform/processes.h"

#include <QString>
#include <QStringList>

#include <functional>

class Uninstaller
{
public:
    // Removes the folder `name` in the open folder `parent` (a descriptor,
    // or AT_FDCWD when `name` is a path) with everything in it, links as
    // links; false when something stayed. `path` names the folder whole.
    using RemoveFolder = std::function<bool(int parent, const QString &name, const QString &path)>;

    // `installFolder`: the folder of the installation to remove.
    // `removeFolder`: how folders with everything in them (the data folders,
    // the working folder "Cache", through the install folder as it was
    // checked) are removed (by default platform::removeTreeAt); tests give
    // one that fails.
    explicit Uninstaller(const QString &installFolder, RemoveFolder removeFolder = {});

    // Whether the folder may be touched at all (see above).
    bool isRemovableFolder() const;
    // Whether the store records this folder as the installation, or none.
    bool isRecordedInstallation() const;

    // Ends the installation's running updater and main program: each copy
    // is asked to end (see Processes::CloseProcessGracefully), and what will
    // not is ended outright.
    void endRunningPrograms(platform::Processes &processes) const;

    // Removes the installation. True when everything of the product went;
    // otherwise `failures` (when given) names what stayed and why.
    // `folderKept` (when given) tells whether the install folder stayed
    // because it holds files that are not the product's.
    bool run(QStringList *failures = nullptr, bool *folderKept = nullptr) const;

    QString installFolder() const { return m_folder; }

private:
    // Removes one of the product's data folders, adding what stayed to
    // `problems`.
    void removeProductData(const QString &path, QStringList &problems) const;
    // Removes the main program's lock file beside `folder`, when a regular
    // file of this user stands under its name, adding a failure to
    // `problems`.
    static void removeFolderLock(const QString &folder, QStringList &problems);
    // Removes what the product put into the install folder, then the folder
    // when it is empty, adding what stayed against our will to `problems`.
    // True when the folder itself stayed.
    bool removeInstalledFiles(QStringList &problems) const;

    QString m_folder; // absolute and clean
    RemoveFolder m_removeFolder;
};
