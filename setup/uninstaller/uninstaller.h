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
// cookies, $XDG_CACHE_HOME/ZEFA), the install folder with the updater's
// folders beside it (StagingFolder, kept ones included), and last the
// product's store key with every option in it, only once all the rest is
// gone. When the store records another folder, that installation's entries,
// data and options stay and only this folder goes. Links are removed as
// links, never followed.
//
// Only a folder that the installer makes is ever removed: one named "ZEFA"
// that holds the uninstaller, and never the file-system root, the home folder
// or one above it (an uninstaller copied elsewhere removes nothing); nor is
// a data folder that holds the home folder. GUI thread or any other; nothing
// is shown.

#include "platform/processes.h"

#include <QString>
#include <QStringList>

#include <functional>

class Uninstaller
{
public:
    // Removes a folder with everything in it, links as links; false when
    // something stayed.
    using RemoveFolder = std::function<bool(const QString &folder)>;

    // `installFolder`: the folder of the installation to remove.
    // `removeFolder`: how folders are removed (by default
    // platform::removeTree); tests give one that fails.
    explicit Uninstaller(const QString &installFolder, RemoveFolder removeFolder = {});

    // Whether the folder may be removed at all (see above).
    bool isRemovableFolder() const;
    // Whether the store records this folder as the installation, or none.
    bool isRecordedInstallation() const;

    // Ends the installation's running updater and main program: each copy
    // is asked to end (see Processes::CloseProcessGracefully), and what will
    // not is ended outright.
    void endRunningPrograms(platform::Processes &processes) const;

    // Removes the installation. True when everything went; otherwise
    // `failures` (when given) names what stayed and why.
    bool run(QStringList *failures = nullptr) const;

    QString installFolder() const { return m_folder; }

private:
    // Removes one of the product's data folders, adding what stayed to
    // `problems`.
    void removeProductData(const QString &path, QStringList &problems) const;

    QString m_folder; // absolute and clean
    RemoveFolder m_removeFolder;
};
