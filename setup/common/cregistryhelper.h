#pragma once
// Values of the shared registry store under HKEY_LOCAL_MACHINE, as the setup
// programs read and write them.
//
// One object holds at most one open key at a time: every operation that
// names a key path opens (reads) or creates (writes) it, replacing the key
// held before; SetStringValue and QueryStringValue then work on the key held.
// Callers make one helper on the stack for one key path and its values.
//
// Strings are read into a buffer of a fixed number of UTF-16 characters,
// terminator included: 260 in the updater, 520 in the installer (values of up
// to 259 or 519 characters). A longer value does not fit and reads as false.
// On a false result `out` is left as it was. WriteString and WriteDword
// return false when the key cannot be created or the value cannot be stored
// (the store writes the reason to standard error); SetStringValue reports
// nothing.
//
// The key paths name the 32-bit view of the design ("SOFTWARE\..."); the
// store folds "SOFTWARE\WOW6432Node" into it, so the main program sees the
// same values. Not thread-safe: one helper per thread.

#include "platform/registrystore.h"

#include <QString>
#include <QtGlobal>

class CRegistryHelper
{
public:
    static constexpr int kUpdaterStringBuffer = 260;
    static constexpr int kInstallerStringBuffer = 520;

    explicit CRegistryHelper(int stringBufferChars = kUpdaterStringBuffer);

    // Writes a REG_SZ value into the key held; nothing for a null `text` or
    // when no key is held.
    void SetStringValue(const QString &name, const QString &text);
    // Reads a REG_SZ or REG_EXPAND_SZ value (unexpanded) of the key held.
    bool QueryStringValue(const QString &name, QString &out) const;

    // Create-or-open `path`, then store `text` as REG_SZ. True once the value
    // is stored (or, for a null `text`, once the key exists); false when the
    // key or the value could not be written.
    bool WriteString(const QString &path, const QString &name, const QString &text);
    // Create-or-open `path`, then store a REG_DWORD. True once it is stored.
    bool WriteDword(const QString &path, const QString &name, quint32 value);
    // Open (never create) `path`, then QueryStringValue.
    bool ReadString(const QString &path, const QString &name, QString &out);
    // Open (never create) `path`, then read a REG_DWORD.
    bool ReadDword(const QString &path, const QString &name, quint32 &out);

private:
    bool Open(const QString &path);
    bool Create(const QString &path);
    bool SetValue(const QString &name, const platform::RegistryValue &value);

    int m_bufferChars;
    QString m_key; // full key path of the key held; empty: none
};
