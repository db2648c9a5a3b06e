// Removing a folder with everything in it, without ever following a link.
//
// QDir::removeRecursively() follows a link standing at the path it is given:
// it empties the folder the link points to (and then fails to remove the
// link). removeTree() removes whatever stands at the path as it is: a link is
// removed as a link, a file as a file, a folder after everything in it,
// where links to folders are again removed as links and never entered. Only
// the links of the path's parent folders are followed, as by any path; the
// path is taken without its trailing slashes ("folder/" removes a link
// standing at "folder", not what it points to).
//
// The removal never enters a mount point of any kind: a folder inside the
// tree on another device (a file system mounted there) or in another mount
// (a bind mount, which shows a folder of the same file system and device in
// a second place; told by the mount id, platform/mountid.h) is neither
// entered nor removed, and counts as not removed. A top that is itself a
// mount point is not entered either, and counts as not removed. (Where the
// system tells no mount ids, only the device is compared.) An entry that
// cannot be removed does not keep its siblings: everything else that can go
// goes.
//
// Thread: any thread.
#pragma once

#include <QString>

namespace platform {

// Removes what stands at `path` (see above). True when nothing stands there
// any more (also when nothing did); false when something could not be
// removed, in which case everything else that could be has been.
bool removeTree(const QString &path);

// The same for the entry `name` in the open folder `parent` (a descriptor,
// or AT_FDCWD for a path relative to the working folder).
bool removeTreeAt(int parent, const char *name);

} // namespace platform
