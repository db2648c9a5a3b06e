#include "platform/archiveextractor.h"

#include "platform/archiveextraction_p.h"

namespace platform {

using Error = ArchiveExtractor::Error;

ArchiveExtractor::ArchiveExtractor() = default;

ArchiveExtractor::ArchiveExtractor(Options options) : m_options(std::move(options)) {}

bool ArchiveExtractor::extractFile(const QString &archivePath, const QString &destination)
{
    ArchiveSource source(archivePath);
    return run(source, destination);
}

bool ArchiveExtractor::extractData(const char *data, qint64 size, const QString &destination)
{
    ArchiveSource source(data, size > 0 ? static_cast<size_t>(size) : 0);
    return run(source, destination);
}

bool ArchiveExtractor::extractData(const QByteArray &data, const QString &destination)
{
    return extractData(data.constData(), data.size(), destination);
}

bool ArchiveExtractor::run(ArchiveSource &source, const QString &destination)
{
    const StopCheck stop(m_options.timeLimit, m_options.cancel);
    std::optional<ExtractionOutcome> outcome = extractZipInParallel(source, m_options, destination, stop);
    if (!outcome) {
        outcome = runCaught({}, [&](ExtractionOutcome &current) {
            ArchiveReader a = openArchive(source, stop, m_options.password);
            std::optional<DestinationFolder> folder;
            for (int index = 0;; ++index) {
                checkStop(stop);
                archive_entry *entry = nextHeader(a.get(), source, index);
                if (!entry)
                    break;
                current.entry = QString::fromUtf8(archiveEntryName(entry));
                current.index = index;
                if (!folder)
                    folder.emplace(destination, m_options.sync, m_options.replaceOtherKinds, m_options.landed);
                extractEntry(a.get(), entry, source, stop, *folder, m_options);
                current.entry.clear();
            }
            if (!source.finishGzip(a.get()))
                failRead(a.get(), source, Error::Damaged);
            if (!folder)
                folder.emplace(destination, m_options.sync, m_options.replaceOtherKinds, m_options.landed);
            folder->syncFolders();
        });
    }
    m_error = outcome->error;
    m_failedEntry = outcome->entry;
    m_errorString.clear();
    if (m_error == Error::None)
        return true;
    const QString what = m_failedEntry.isEmpty()
                             ? source.label()
                             : QStringLiteral("\"%1\" from %2").arg(m_failedEntry, source.label());
    m_errorString = QStringLiteral("Cannot extract %1 into \"%2\": %3: %4")
                        .arg(what, destination, describe(m_error), outcome->reason);
    return false;
}

QString ArchiveExtractor::describe(Error error)
{
    switch (error) {
    case Error::None:
        return QStringLiteral("no error");
    case Error::CannotOpen:
        return QStringLiteral("cannot read the archive");
    case Error::Unsupported:
        return QStringLiteral("not a supported archive");
    case Error::Damaged:
        return QStringLiteral("damaged data");
    case Error::WrongPassword:
        return QStringLiteral("wrong password");
    case Error::Refused:
        return QStringLiteral("refused entry");
    case Error::WriteFailed:
        return QStringLiteral("cannot write the destination");
    case Error::DiskFull:
        return QStringLiteral("disk full");
    case Error::TimedOut:
        return QStringLiteral("time limit reached");
    case Error::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}

} // namespace platform
