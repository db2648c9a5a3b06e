#include "platform/atomicfile.h"

#include "platform/partfile.h"

namespace platform {

bool writeFileAtomically(const QString &path, const char *data, qint64 size, QString *error)
{
    PartFile file(path, PartFile::Permissions::OfReplacedFile);
    const bool written = file.open() && (size <= 0 || file.write(data, size_t(size))) && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    return writeFileAtomically(path, content.constData(), content.size(), error);
}

} // namespace platform
