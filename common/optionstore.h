// The main program's option store: one named string value under a registry
// path, kept in the registry store (platform/registrystore.h) that the setup
// programs share.
//
// Paths are full registry paths beginning with the hive's name, as
// uninstallRegPath and autoRunRegPath (common/constants.h). Every call reads
// or writes the store afresh: nothing is cached, so a value written by another
// program, or by writeSetting a moment earlier, is seen at once.
//
// Thread: any thread; the main program calls these on its GUI thread.
#pragma once

#include <QString>

// The value's text, or an empty string when the key or the value does not
// exist or the store cannot be read (the reason then goes to standard error).
// A REG_DWORD reads as its decimal text; a REG_EXPAND_SZ as stored,
// unexpanded; a REG_MULTI_SZ reads empty.
QString readSetting(QString path, QString key);

// Stores `value` as the REG_SZ value `key` under `path`, creating the key path
// as needed. Returns true once the value is on disk; false when it could not
// be stored, after writing the reason (with the path) to standard error.
// Callers that have nothing to tell the user may ignore the result.
bool writeSetting(QString path, QString key, QString value);

// True when the value `key` exists under `path`, whatever its type and
// content (an empty string value exists too).
bool hasSetting(QString path, QString key);

// Removes the value `key` under `path`. True once it is gone, also when it
// did not exist; false when the store could not be written, after writing
// the reason (with the path) to standard error.
bool removeSetting(QString path, QString key);
