// What stands at a path, links not followed: nothing, a folder, or anything
// else (a file, a link -- also one to a folder --, a device, ...).
//
// Thread: any thread.
#pragma once

#include <QString>

namespace platform {

enum class EntryKind { None, Folder, Other };

// A path ending in "/" would have a link standing there followed: callers
// pass paths without one.
EntryKind entryKindAt(const QString &path);

} // namespace platform
