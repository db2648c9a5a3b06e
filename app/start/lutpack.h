// The LUT pack at start and at the end: the pack "zat.dll" in the install
// folder is unpacked into the per-user temporary folder, where every look
// file is looked up ("<temporary folder>/ZEFA/<category>/<n>.CUBE",
// app/editor/lutfilepath.h), and the folder it went to is removed when the
// program ends.
//
// Thread: unpackLutPack() any thread; unpackLooksForRun(),
// removeUnpackedLooks() and removeLooksOfEndedRuns() the GUI thread, at start
// and at the end.
#pragma once

#include <QString>

#include <chrono>

// "<InstallLocation>/zat.dll", InstallLocation read afresh from the store. An
// empty InstallLocation gives "/zat.dll", which normally does not exist.
QString lutPackPath();

// The longest the unpacking may take; what is unpacked by then stays.
inline constexpr std::chrono::milliseconds lutPackTimeLimit{30000};

// Unpacks the looks of the pack at `packPath` into the folder
// "<destination>/ZEFA" in process: with the password setting
// (ZEFA_LUT_PACK_PASSWORD) as the pack's passphrase, the looks stored under
// the ".CUBE" names the program asks for, and at most `timeLimit` (tests
// shorten it). Only the pack's "ZEFA/" entries are unpacked, and only into
// that folder: the pack's "ZEFA/<c>/<n>.cube" lands as
// "<destination>/ZEFA/<c>/<n>.CUBE", anything else the pack holds (beside
// its "ZEFA/") is left out, and nothing may land outside the folder (an
// entry that would, through a link among them, stops the unpacking).
// Entries of an earlier run are overwritten one by one. On failure one line
// naming the pack, the entry and the cause goes to standard error and false
// is returned; the entries unpacked before the failure stay.
bool unpackLutPack(const QString &packPath, const QString &destination,
                   std::chrono::milliseconds timeLimit = lutPackTimeLimit);

// Unpacks the pack at `packPath` for this run and makes lutFolder() name the
// folder its looks lie in. That is standardLutFolder() ("<temporary
// folder>/ZEFA") when it is a folder of ours or can be made one
// (platform::makePrivateFolder) and it does not overlap the program's own
// folder or the recorded installation (platform::isClearableFolder);
// whatever stands in it is removed first (links as links; a mount inside
// it is not entered, and then the folder is not used), so the pack goes
// into an empty folder. When something else stands there (a link, a file,
// a folder of another user), or the product is installed there or around
// it, it is left as it is, never followed, and the pack goes into a fresh
// private folder "<temporary folder>/ZEFA-XXXXXX" instead
// (platform::MarkedFolder, its marker locked while the program runs), whose
// "ZEFA" then holds the looks; one line on standard error says so. The
// result is unpackLutPack()'s.
bool unpackLooksForRun(const QString &packPath, std::chrono::milliseconds timeLimit = lutPackTimeLimit);

// Removes the folder unpackLooksForRun() unpacked into, with everything in
// it: standardLutFolder() when it was used, else the fresh private folder
// (its marker last, platform::MarkedFolder::remove). What stood at
// standardLutFolder() and was not used stays. No link is followed
// (platform::removeTree); nothing is reported.
void removeUnpackedLooks();

// Removes the fresh private folders of earlier runs that have ended without
// removing theirs (killed, crashed): "<temporary folder>/ZEFA-XXXXXX" of this
// user holding the marker, whose lock no running copy holds, and such
// folders a run left holding nothing (platform::MarkedFolder::removeAbandoned).
// Each goes while its lock is held, so no other copy of the program takes it
// meanwhile; the folder of a copy that still runs (in another session) is
// never touched.
void removeLooksOfEndedRuns();
