// Folders and file names the three programs build their paths from.
//
// Paths are joined with "/" everywhere; never build one with "\". Every
// function may be called from any thread and before a QCoreApplication
// exists, unless its comment says otherwise.
#pragma once

#include <QString>

namespace platform {

// The per-user temporary folder, without a trailing "/".
//
// $TMPDIR when it is set and not empty (the folder is used as it is).
// Otherwise the folder "zefa-<uid>" under the system temporary folder, created
// with mode 0700 when missing. /tmp is shared between users, so an existing
// "zefa-<uid>" is used only when it is a real folder (not a link) owned by
// the caller; its mode is then set back to 0700. When it is not, or cannot be
// made, the reason goes to standard error and a fresh private folder
// "zefa-<uid>-XXXXXX" is used instead, the same one for the rest of the
// process.
QString tempDir();

// The private folder "zefa-<uid>" under `base`, made as tempDir() makes it
// under the system temporary folder (tempDir() is this with base "/tmp" when
// $TMPDIR is unset). Empty only when no private folder can be made at all.
QString privateTempDirUnder(const QString &base);

// Makes `path` a private folder: creates it with mode 0700, or accepts an
// existing real folder (not a link) owned by the caller and sets its mode
// back to 0700. Anything else standing at `path` (a link, a file, a folder of
// another user) is left as it is, and false is returned with the reason.
bool makePrivateFolder(const QString &path, QString *reason = nullptr);

// A fresh private folder "<prefix>-XXXXXX": mode 0700, under a name that
// nothing stood at (mkdtemp). Empty, with the system's reason, when none can
// be made.
QString makeFreshPrivateFolder(const QString &prefix, QString *reason = nullptr);

// The folder holding the running program's executable, without a trailing
// "/". With a QCoreApplication this is QCoreApplication::applicationDirPath();
// before one exists it comes from /proc/self/exe.
QString programDir();

// The XDG base folders of the user: the variable ($XDG_DATA_HOME,
// $XDG_CACHE_HOME, $XDG_CONFIG_HOME) when it holds an absolute path, else
// ~/.local/share, ~/.cache and ~/.config. A relative value is ignored, as
// the XDG Base Directory rules say. Without a trailing "/".
QString dataHome();
QString cacheHome();
QString configHome();

// Removes relative values of the three variables above from the
// environment, so that what Qt finds on its own (QStandardPaths, the web
// engine's profile folders) agrees with those functions. Every program
// calls it first thing in main(), before any thread is started.
void ignoreRelativeXdgFolders();

// The product's folder in the per-user application-data location
// (dataHome()/ZEFA, by default ~/.local/share/ZEFA): the main program
// removes it at start. The registry store and the install folder never lie
// under it.
QString appDataDir();

// The product's cache folder (cacheHome()/ZEFA), where the web engine keeps
// its HTTP cache.
QString cacheDir();

// The folder the main program unpacks its looks into: "ZEFA" in the
// per-user temporary folder (tempDir()).
QString looksDir();

// The file-name suffix of executables on this platform: empty on Linux.
QString executableSuffix();

// baseName followed by executableSuffix(): "update" -> "update" on Linux.
QString executableName(const QString &baseName);

} // namespace platform
