// The names an open folder holds.
//
// Thread: any thread.
#pragma once

#include <QByteArrayList>

namespace platform {

// The names in the open folder `folder` (a descriptor), "." and ".." left
// out, sorted by their bytes: the same order on every file system. The names
// are read whole first, as a folder changed while it is read may list
// entries twice or not at all, through a descriptor of their own, so
// `folder` stays as it was. False when the folder cannot be read.
bool folderEntryNames(int folder, QByteArrayList *names);

} // namespace platform
