#include "platform/archiveentries.h"

#include "platform/archiveentrypath.h"
#include "platform/archiveextraction_p.h"

#include <QFile>
#include <QSet>

namespace platform {

using Error = ArchiveExtractor::Error;

std::optional<QStringList> archiveEntryNames(const char *data, qint64 size, QString *error)
{
    ArchiveSource source(data, size > 0 ? static_cast<size_t>(size) : 0);
    const StopCheck stop(std::chrono::milliseconds(0), nullptr);
    QStringList names;
    QSet<QString> seen;
    const ExtractionOutcome outcome = runCaught({}, [&](ExtractionOutcome &current) {
        ArchiveReader a = openArchive(source, stop, QByteArray());
        for (int index = 0;; ++index) {
            archive_entry *entry = nextHeader(a.get(), source, index);
            if (!entry)
                break;
            const QByteArray name = archiveEntryName(entry);
            current.entry = QString::fromUtf8(name);
            current.index = index;
            QList<QByteArray> parts;
            const QString reason = splitEntryName(name, &parts);
            if (!reason.isEmpty())
                throw ExtractionFailure{Error::Refused, reason};
            if (parts.isEmpty())
                throw ExtractionFailure{Error::Refused, QStringLiteral("the entry names the destination folder itself")};
            QString path = QFile::decodeName(parts.join('/'));
            if (archive_entry_filetype(entry) == AE_IFDIR)
                path += QLatin1Char('/');
            if (!seen.contains(path)) {
                seen.insert(path);
                names << path;
            }
            if (archive_read_data_skip(a.get()) < ARCHIVE_WARN)
                failRead(a.get(), source, Error::Damaged);
            current.entry.clear();
        }
    });
    if (outcome.error == Error::None)
        return names;
    if (error) {
        const QString what = outcome.entry.isEmpty()
                                 ? source.label()
                                 : QStringLiteral("\"%1\" in %2").arg(outcome.entry, source.label());
        *error = QStringLiteral("Cannot read %1: %2: %3")
                     .arg(what, ArchiveExtractor::describe(outcome.error), outcome.reason);
    }
    return std::nullopt;
}

} // namespace platform
