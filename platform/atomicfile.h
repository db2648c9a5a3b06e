// Replacing a whole file so that readers see the old content or the new one,
// never a mixture or a short file.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `size` bytes of `data` to a new temporary file beside `path` and
// renames it over `path` only once every byte has reached the disk (synced),
// then syncs the folder: a platform::PartFile that keeps the mode, in one
// call. Whatever stands at `path` is replaced, never written through: a link
// there goes as a link and what it points to keeps its content. A regular
// file replaced keeps its permission bits for the new content; a new file
// gets 0666 less the umask. On any failure (folder missing or not writable,
// disk full, a short write or flush, a folder at `path`) the temporary file
// is dropped, what stands at `path` stays as it was, `error` (if given)
// names the file and the system's reason, and false is returned. Any thread
// may call it; it touches nothing but the two files.
bool writeFileAtomically(const QString &path, const char *data, qint64 size, QString *error = nullptr);
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace platform
