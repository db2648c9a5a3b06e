// The registry store: the file-backed key/value store that the main program,
// the installer and the updater share in place of the system registry.
//
// Paths
//   A key path is a hive name followed by sub-key names, separated by "\":
//   "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run".
//   Hives: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT,
//   HKEY_USERS, HKEY_CURRENT_CONFIG. Empty names (doubled, leading or
//   trailing "\") are skipped. Key and value names compare without regard to
//   letter case; a key keeps the spelling it was created with, a value the
//   spelling of its last write. "SOFTWARE\WOW6432Node\X" and "SOFTWARE\X" name
//   the same key (the 32-bit view of the 64-bit design), so every program sees
//   what the others wrote whichever spelling it uses.
//
// Values
//   Each value has a type and its raw data, kept exactly as written:
//   REG_SZ / REG_EXPAND_SZ hold UTF-16LE text with its terminating zero
//   character, REG_MULTI_SZ UTF-16LE strings each ending in a zero character
//   followed by one more, REG_DWORD four little-endian bytes. Raw data that
//   breaks these rules (say a string without terminator) is stored as given.
//
// On disk
//   One file per hive under the root folder (registryRoot() by default):
//   "<root>/HKEY_LOCAL_MACHINE.json", mode 0600, UTF-8 JSON:
//     { "format": "zefa-registry-1",
//       "keys": [ { "path": "SOFTWARE\\Microsoft",      (without the hive)
//                   "values": [ { "name": "Publisher", "type": "REG_SZ",
//                                 "text": "..." }, ... ] }, ... ] }
//   A value holds exactly one of "text" (REG_SZ/REG_EXPAND_SZ whose raw data
//   is the text plus one terminator), "dword" (REG_DWORD of four bytes, as an
//   unsigned number), "strings" (REG_MULTI_SZ in canonical form, a list) or
//   "raw" (any other raw data, base64). Every ancestor of a key has an entry
//   of its own. A missing file is an empty hive.
//
// Every call reads the file afresh: nothing is cached, so a value written by
// another program a moment earlier is seen at once. Reads never create
// anything, not even the root folder. A write takes an exclusive lock
// ("<root>/<hive>.lock", flock), reads the file, changes it, writes
// "<root>/<hive>.json.tmp", syncs it and renames it over the file; so programs
// writing at once lose nothing, and a program killed in the middle of a write
// leaves the old or the new file, never a broken one.
//
// The root must lie outside the application-data folder (appDataDir()), which
// the main program removes at every start: a root inside it (or none) is
// refused by every call, read or write, with a message that says so.
//
// Failures (a refused root, a damaged file, a folder or file that cannot be
// read or written, a path that is not a registry path, a write of a name with
// a lone UTF-16 surrogate or of a type other than the four above) are
// reported: the function returns false or nothing, fills *error when it is
// given, and writes the message to standard error. A damaged file is never
// replaced: writes to its hive fail until it is mended or removed by hand. A
// missing key or value is not a failure.
//
// Thread: a RegistryStore holds only its root folder; every function may be
// called from any thread and from several processes at once.
#pragma once

#include "platform/settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Value types, with the numbers of the design's registry.
enum class RegistryType : quint32 {
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ (environment references are kept unexpanded)
    Dword = 4,        // REG_DWORD
    MultiString = 7,  // REG_MULTI_SZ
};

// One value: its type and its raw data (see the file comment for the layout).
struct RegistryValue {
    RegistryType type = RegistryType::String;
    QByteArray data;

    // REG_SZ (or REG_EXPAND_SZ) of `text`, terminator included.
    static RegistryValue fromString(const QString &text, RegistryType type = RegistryType::String);
    static RegistryValue fromDword(quint32 value);
    static RegistryValue fromStrings(const QStringList &strings);

    // The value as text: REG_SZ and REG_EXPAND_SZ up to the first zero
    // character (or the end of the data); REG_DWORD of four bytes as unsigned
    // decimal text. Nothing for other types or a REG_DWORD of another size.
    std::optional<QString> text() const;

    // The number of a REG_DWORD of four bytes; nothing otherwise.
    std::optional<quint32> dword() const;

    bool operator==(const RegistryValue &other) const { return type == other.type && data == other.data; }
    bool operator!=(const RegistryValue &other) const { return !(*this == other); }
};

class RegistryStore
{
public:
    // A store kept in `root`; nothing is touched until the first call.
    explicit RegistryStore(const QString &root = registryRoot());

    QString root() const { return m_root; }

    // True when the key exists. Opens, never creates.
    bool keyExists(const QString &keyPath, QString *error = nullptr) const;

    // Creates the key and every missing ancestor; true also when it existed.
    bool createKey(const QString &keyPath, QString *error = nullptr) const;

    // The value `name` of the key, or nothing when the key or the value does
    // not exist or the store cannot be read. Opens, never creates.
    std::optional<RegistryValue> value(const QString &keyPath, const QString &name, QString *error = nullptr) const;

    // Stores `value` as `name` under the key, creating the key (and its
    // ancestors) when missing and replacing a value of the same name. True
    // once the value is on disk.
    bool setValue(const QString &keyPath, const QString &name, const RegistryValue &value,
                  QString *error = nullptr) const;

    // Removes the value `name` of the key. True once it is gone from disk,
    // also when the key or the value did not exist.
    bool removeValue(const QString &keyPath, const QString &name, QString *error = nullptr) const;

    // Removes the key with its values and every key below it. True once it
    // is gone from disk, also when it did not exist. A hive itself cannot be
    // removed.
    bool removeKey(const QString &keyPath, QString *error = nullptr) const;

    // The key path as the store names it: hive in upper case, empty names
    // dropped, "SOFTWARE\WOW6432Node" folded into "SOFTWARE"; letter case of
    // the sub-keys as given. Empty when `keyPath` is not a registry path.
    static QString canonicalKeyPath(const QString &keyPath);

private:
    QString m_root;
};

} // namespace platform
