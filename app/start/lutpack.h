// The LUT pack at start and at the end: the pack "zat.dll" in the install
// folder is unpacked into the per-user temporary folder, where every look
// file is looked up ("<temporary folder>/ZEFA/<category>/<n>.CUBE",
// app/editor/lutfilepath.h), and that folder is removed when the program
// ends.
//
// Thread: unpackLutPack() any thread; unpackLooksForRun() and
// removeUnpackedLooks() the GUI thread, at start and at the end.
#pragma once

#include <QString>

#include <chrono>

// "<InstallLocation>/zat.dll", InstallLocation read afresh from the store. An
// empty InstallLocation gives "/zat.dll", which normally does not exist.
QString lutPackPath();

// The longest the unpacking may take; what is unpacked by then stays.
inline constexpr std::chrono::milliseconds lutPackTimeLimit{30000};

// Unpacks the pack at `packPath` into `destination` in process: with the
// password setting (ZEFA_LUT_PACK_PASSWORD) as the pack's passphrase, the
// looks stored under the ".CUBE" names the program asks for, nothing allowed
// to land outside `destination`, and at most `timeLimit` (tests shorten it).
// The pack's "ZEFA/<c>/<n>.cube" lands as "<destination>/ZEFA/<c>/<n>.CUBE".
// Entries of an earlier run are overwritten one by one. On failure one line
// naming the pack, the entry and the cause goes to standard error and false
// is returned; the entries unpacked before the failure stay.
bool unpackLutPack(const QString &packPath, const QString &destination,
                   std::chrono::milliseconds timeLimit = lutPackTimeLimit);

// Unpacks the pack at `packPath` for this run and makes lutFolder() name the
// folder its looks lie in. That is standardLutFolder() ("<temporary
// folder>/ZEFA") when it is a folder of ours or can be made one
// (platform::makePrivateFolder). When something else stands there (a link, a
// file, a folder of another user), it is left as it is, never followed, and
// the pack goes into a fresh private folder "<temporary folder>/ZEFA-XXXXXX"
// instead, whose "ZEFA" then holds the looks; one line on standard error
// says so. The result is unpackLutPack()'s.
bool unpackLooksForRun(const QString &packPath, std::chrono::milliseconds timeLimit = lutPackTimeLimit);

// Removes standardLutFolder() and the fresh private folder of
// unpackLooksForRun(), if one was made, with everything in them; a link
// standing at either goes as a link, and no link is followed
// (platform::removeTree). Nothing is reported.
void removeUnpackedLooks();
