#pragma once
// The list of what the product put into its install folder, kept in that
// folder as ".installed-files", as installers keep an uninstall log and
// Linux packages their file lists. The installer writes it with the
// payload; the updater adds what each update moves in, in the same
// move-in; the uninstaller removes what it names and leaves everything
// else.
//
// The file is UTF-8 text: the heading line "# ZEFA installed files 1", then
// one entry per line, a path relative to the install folder with "/"
// between its parts, a folder's ending in "/". "%", carriage returns and
// line feeds in names are written as "%25", "%0D" and "%0A". The list never
// names itself.
//
// Thread: any thread.

#include <QString>
#include <QStringList>

#include <optional>

class InstallList
{
public:
    // The list's file name in the install folder.
    static const QString kFileName;

    InstallList() = default;
    // Entries as described above; names that could lead out of a folder
    // (empty parts, ".", "..", a leading "/") and the list's own name are
    // left out.
    explicit InstallList(const QStringList &entries);

    // The list of `installFolder`; nothing when there is none (an
    // installation made before lists were kept) or when what stands there
    // is no list of ours (not a regular file, links not followed; no
    // heading).
    static std::optional<InstallList> read(const QString &installFolder);
    // Every file, link and folder under `root`, links not followed.
    static InstallList ofTree(const QString &root);

    void add(const InstallList &other);
    // The entries that stand in `folder` as they are listed: a folder entry
    // where a real folder is, any other where something that is no folder
    // is (a link to a folder counts as a file); each reached through real
    // folders only, not through a link.
    InstallList existingIn(const QString &folder) const;

    // Sorted, each once; a folder comes before what lies in it.
    QStringList entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString &entry) const;

    // The file's content.
    QByteArray toBytes() const;
    // Writes the list as the file `path`, replacing it whole (a reader sees
    // the old list or the new one) and synced to disk.
    bool writeTo(const QString &path, QString *error = nullptr) const;
    // writeTo() the list's place in `installFolder`.
    bool write(const QString &installFolder, QString *error = nullptr) const;

private:
    QStringList m_entries;
};

// Whether `entry` names a folder (ends in "/").
bool isFolderEntry(const QString &entry);

// The names the installer's payload puts at the top of the install folder:
// the main program, the updater, the uninstaller, the LUT pack and the icon
// of the menu entries.
QStringList payloadNames();

// What an installation made before lists were kept counts as holding of the
// product: the payload's names (as files) and the main program's working
// folder "Cache".
InstallList listOfUnlistedInstallation();

// Whether `folder` holds an installation of the product: a real folder (not
// a link) named "ZEFA" that holds the list as a regular file or, for an
// installation made before lists were kept, the uninstaller as a regular
// file.
bool isProductInstallation(const QString &folder);
