// Replacing a whole file so that readers see the old content or the new one,
// never a mixture or a short file.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `size` bytes of `data` to a temporary file beside `path` and renames
// it over `path` only once every byte has reached the file. On any failure
// (folder missing or not writable, disk full, a short write or flush) the
// temporary file is dropped, an existing `path` keeps its content, `error`
// (if given) names the file and the system's reason, and false is returned.
// Any thread may call it; it touches nothing but the two files.
bool writeFileAtomically(const QString &path, const char *data, qint64 size, QString *error = nullptr);
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace platform
