// State of a SingleInstance and what each platform's source provides.
#pragma once

#include "platform/singleinstance.h"

#include <sys/types.h>
#include <vector>

namespace platform {

class SingleInstancePrivate
{
public:
    // One lock file and, while its lock is held, its open descriptor.
    struct Lock
    {
        QString path;           // empty: no place for it (taking it fails)
        bool makeParent = false;  // its folder is made when missing
        int fd = -1;
    };

    QString key;
    QString error;
    Lock session;               // the lock of the key, in the runtime folder
    std::vector<Lock> folders;  // the locks beside the folders

    // The folder the session lock files live in (platform source).
    static QString lockFolder();
    // The same for a value of $XDG_RUNTIME_DIR and the user whose folder it
    // must be; lockFolder() passes the environment's and the process's.
    static QString lockFolder(const QString &runtimeDir, uid_t user);
    // Takes the lock on `lock.path` (platform source); says why in `why` on
    // Failed.
    static SingleInstance::Status acquire(Lock &lock, QString *why);
    static void release(Lock &lock);
};

} // namespace platform
