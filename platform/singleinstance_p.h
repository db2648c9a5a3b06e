// State of a SingleInstance and what each platform's source provides.
#pragma once

#include "platform/singleinstance.h"

#include <sys/types.h>

namespace platform {

class SingleInstancePrivate
{
public:
    QString key;
    QString path;
    QString error;
    int fd = -1;  // the open lock file while the lock is held, else -1

    // The folder the lock files live in (platform source).
    static QString lockFolder();
    // The same for a value of $XDG_RUNTIME_DIR and the user whose folder it
    // must be; lockFolder() passes the environment's and the process's.
    static QString lockFolder(const QString &runtimeDir, uid_t user);
    // Takes the lock on `path` (platform source); fills `error` on Failed.
    SingleInstance::Status acquire();
    void release();
};

} // namespace platform
