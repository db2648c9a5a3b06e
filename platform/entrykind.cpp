#include "platform/entrykind.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

EntryKind entryKindAt(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return EntryKind::None;
    return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

} // namespace platform
