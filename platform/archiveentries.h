// The names an archive puts in place, read without unpacking it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The names the entries of the archive held in memory (`size` bytes at
// `data`) land under when ArchiveExtractor unpacks it (without
// Options::upperCaseCube): relative to the destination, "/"-separated, a
// folder's ending in "/"; in the archive's order, each once. The entries'
// data is read past, not kept (in a solid archive that means decoding it).
// Nothing, with the reason in `error` (when given), when the archive cannot
// be read or names an entry the extraction refuses for its name.
std::optional<QStringList> archiveEntryNames(const char *data, qint64 size, QString *error = nullptr);

} // namespace platform
