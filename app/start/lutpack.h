// The LUT pack at start and at the end: the pack "zat.dll" in the install
// folder is unpacked into the per-user temporary folder, where every look
// file is looked up ("<temporary folder>/ZEFA/<category>/<n>.CUBE",
// app/editor/lutfilepath.h), and that folder is removed when the program
// ends.
//
// Thread: any thread; the program calls these on its GUI thread.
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
// to land outside `destination`, and at most lutPackTimeLimit. Entries of an
// earlier run are overwritten one by one. On failure one line naming the
// pack, the entry and the cause goes to standard error and false is
// returned; the entries unpacked before the failure stay.
bool unpackLutPack(const QString &packPath, const QString &destination);

// Removes the unpacked looks ("<temporary folder>/ZEFA") with everything in
// it; nothing is reported when there is nothing to remove.
void removeUnpackedLooks();
