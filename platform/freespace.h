// Free space for a folder that may not exist yet (an install folder).
#pragma once

#include <QString>

#include <optional>

namespace platform {

// The bytes that the calling user may still write on the file system where
// `path` lies: that of `path` itself, or of its nearest existing ancestor
// when it does not exist yet ("/home/u/new/ZEFA" asks about /home/u when
// neither "new" nor "ZEFA" exists). Nothing when `path` is not absolute or
// the file system cannot be asked. Any thread.
std::optional<quint64> freeSpaceAt(const QString &path);

} // namespace platform
