// Which mount a file lies in.
//
// Two folders on one device may still lie in different mounts: a bind mount
// shows a folder of the same file system in a second place, with the same
// device number. The mount id tells them apart: statx() gives it from Linux
// 5.8 on; on older kernels the "mnt_id" line of /proc/self/fdinfo/<fd>
// gives the same number (the one /proc/self/mountinfo lists).
//
// Thread: any thread.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The id of the mount the open file `fd` lies in; nothing when neither the
// kernel nor /proc tells it.
std::optional<std::uint64_t> mountIdOf(int fd);

// Whether the open folder `folder` is a mount point of any kind (the root of
// a mount): its parent, "..", lies on another device or, where mount ids are
// told, in another mount. A folder whose parent cannot be opened counts as
// one too, so that it is never entered on a guess.
bool isMountPoint(int folder);

} // namespace platform
