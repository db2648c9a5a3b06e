#pragma once
// Taking an installation away again: what the program "Uninstall" (the
// target of UninstallString and of the "卸载Morvik" menu entry) does once
// the user has agreed.
//
// It works on the folder it was started from. When the store records that
// folder as the installation (or records none), everything the installer
// made goes: the auto-start entry with its Run value (only when it starts
// this installation's program), the menu and desktop entries, the install
// folder with the updater's folders beside it (StagingFolder, kept ones
// included), and last the product's store key with every option in it. When
// the store records another folder, that installation's entries and options
// stay and only this folder goes.
//
// Only a folder that the installer makes is ever removed: one named "ZEFA"
// that holds the uninstaller, and never the file-system root, the home folder
// or one above it (an uninstaller copied elsewhere removes nothing). GUI
// thread or any other; nothing is shown.

#include "platform/processes.h"

#include <QString>
#include <QStringList>

class Uninstaller
{
public:
    // `installFolder`: the folder of the installation to remove.
    explicit Uninstaller(const QString &installFolder);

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
    QString m_folder; // absolute and clean
};
