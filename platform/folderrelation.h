// How two folders stand to each other on the file system: whether one is
// the other or lies somewhere inside it.
//
// Folders are told apart by what the file system says, not by their names:
// the longest existing leading part of each path is opened (links
// followed, ".." taken as the file system takes it) and walked up through
// its real parent folders, comparing device and inode numbers. The parts
// that do not exist yet are compared as names below the same existing
// folder. So neither a link, nor a "..", nor a second name of one folder
// (a bind mount) hides that one lies inside the other.
//
// Thread: any thread.
#pragma once

#include <QString>

namespace platform {

// True when `path` is `folder` itself or lies anywhere inside it. False when
// either is empty. A relative path is taken from the working folder.
bool isInsideFolder(const QString &path, const QString &folder);

// True when either of the two is the other or lies inside it: one of them
// could not be removed or replaced without touching the other. False when
// either is empty.
bool foldersOverlap(const QString &a, const QString &b);

} // namespace platform
