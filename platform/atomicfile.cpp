#include "platform/atomicfile.h"

#include <QSaveFile>

namespace platform {

bool writeFileAtomically(const QString &path, const char *data, qint64 size, QString *error)
{
    QSaveFile file(path);
    // Never fall back to writing in place: that is what loses the old content.
    file.setDirectWriteFallback(false);
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(what), path, file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail("create");
    if (size > 0 && file.write(data, size) != size)
        return fail("write");
    // A small content sits in the write buffer until here. commit() flushes it
    // as well but renames the file into place even when that flush came up
    // short, so the flush is checked first; without a commit the temporary
    // file is removed when `file` goes.
    if (!file.flush())
        return fail("write");
    if (!file.commit())
        return fail("replace");
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    return writeFileAtomically(path, content.constData(), content.size(), error);
}

} // namespace platform
