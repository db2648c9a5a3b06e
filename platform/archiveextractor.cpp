#include "platform/archiveextractor.h"

#include "platform/archiveentrypath.h"
#include "platform/archivesource.h"
#include "platform/destinationfolder.h"
#include "platform/stopcheck.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace platform {

using Error = ArchiveExtractor::Error;

namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Why an extraction stopped; thrown inside, turned into the result at the edge.
struct Failure
{
    Error error;
    QString reason;
};

QString libarchiveReason(archive *a)
{
    const char *reason = archive_error_string(a);
    return reason ? QString::fromUtf8(reason) : QStringLiteral("libarchive gives no reason");
}

QByteArray entryName(archive_entry *entry)
{
    const char *name = archive_entry_pathname_utf8(entry);
    return QByteArray(name ? name : archive_entry_pathname(entry));
}

QByteArray linkName(const char *utf8, const char *native)
{
    return utf8 ? QByteArray(utf8) : native ? QByteArray(native) : QByteArray();
}

[[noreturn]] void refuse(const QString &reason)
{
    throw Failure{Error::Refused, reason};
}

void checkStop(const StopCheck &stop)
{
    switch (stop.due()) {
    case StopCheck::Reason::Cancelled:
        throw Failure{Error::Cancelled, QStringLiteral("stopped on request")};
    case StopCheck::Reason::TimedOut:
        throw Failure{Error::TimedOut, QStringLiteral("stopped after %1 ms").arg(stop.limit().count())};
    case StopCheck::Reason::None:
        break;
    }
}

// The failure behind a libarchive error: the source's own (a read error,
// damaged gzip data, the time limit or cancel while waiting) or else
// `error` with libarchive's reason.
[[noreturn]] void failRead(archive *a, const ArchiveSource &source, Error error)
{
    switch (source.failure()) {
    case ArchiveSource::Failure::None:
        throw Failure{error, libarchiveReason(a)};
    case ArchiveSource::Failure::ReadError:
        throw Failure{Error::CannotOpen, source.failureReason()};
    case ArchiveSource::Failure::Damaged:
        throw Failure{Error::Damaged, source.failureReason()};
    case ArchiveSource::Failure::TimedOut:
        throw Failure{Error::TimedOut, source.failureReason()};
    case ArchiveSource::Failure::Cancelled:
        throw Failure{Error::Cancelled, source.failureReason()};
    }
    throw Failure{error, libarchiveReason(a)};
}

// Writes one entry's data into its pending file, block by block.
void copyData(archive *a, archive_entry *entry, const ArchiveSource &source, const StopCheck &stop,
              DestinationFolder::PendingFile &file)
{
    // Only zip decrypts; other formats can say an entry is encrypted but not
    // open it, whatever the password.
    const bool encrypted = archive_entry_is_data_encrypted(entry);
    const bool zip = (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    if (encrypted && !zip)
        throw Failure{Error::Unsupported, QStringLiteral("encrypted entries of this archive format cannot be read")};
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        checkStop(stop);
        const int rc = archive_read_data_block(a, &block, &size, &offset);
        if (rc == ARCHIVE_EOF)
            break;
        // A warning here is a checksum that does not match: damaged data.
        if (rc != ARCHIVE_OK)
            failRead(a, source, encrypted ? Error::WrongPassword : Error::Damaged);
        file.write(block, size, offset);
    }
    // Sparse files may end in a hole; any other file is as long as its data.
    const bool sparse = archive_entry_sparse_count(entry) > 0 && archive_entry_size_is_set(entry);
    timespec mtime{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
    file.commit(sparse ? archive_entry_size(entry) : -1, archive_entry_perm(entry),
                archive_entry_mtime_is_set(entry) ? &mtime : nullptr);
}

QList<QByteArray> checkedParts(const QByteArray &name, bool upperCaseCube)
{
    QList<QByteArray> parts;
    const QString reason = splitEntryName(name, &parts);
    if (!reason.isEmpty())
        refuse(reason);
    if (parts.isEmpty())
        refuse(QStringLiteral("the entry names the destination folder itself"));
    if (upperCaseCube)
        parts.last() = withUpperCaseCube(parts.last());
    return parts;
}

void extractEntry(archive *a, archive_entry *entry, const ArchiveSource &source, const StopCheck &stop,
                  DestinationFolder &folder, bool upperCaseCube)
{
    const QByteArray name = entryName(entry);
    const mode_t type = archive_entry_filetype(entry);
    const QByteArray hardLink = linkName(archive_entry_hardlink_utf8(entry), archive_entry_hardlink(entry));
    if (!hardLink.isEmpty()) {
        const QList<QByteArray> parts = checkedParts(name, upperCaseCube);
        QList<QByteArray> target;
        const QString reason = splitEntryName(hardLink, &target);
        if (!reason.isEmpty() || target.isEmpty())
            refuse(QStringLiteral("hard link target \"%1\": %2")
                       .arg(QString::fromUtf8(hardLink), reason.isEmpty() ? QStringLiteral("the destination") : reason));
        if (upperCaseCube)
            target.last() = withUpperCaseCube(target.last());
        folder.makeHardLink(parts, target);
        return;
    }
    switch (type) {
    case AE_IFDIR: {
        QList<QByteArray> parts;
        const QString reason = splitEntryName(name, &parts);
        if (!reason.isEmpty())
            refuse(reason);
        folder.makeFolder(parts, archive_entry_perm(entry));
        return;
    }
    case AE_IFREG: {
        if (archive_entry_perm(entry) & (S_ISUID | S_ISGID))
            refuse(QStringLiteral("set-user-id or set-group-id file"));
        auto file = folder.createFile(checkedParts(name, upperCaseCube));
        copyData(a, entry, source, stop, file);
        return;
    }
    case AE_IFLNK: {
        const QList<QByteArray> parts = checkedParts(name, false);
        const QByteArray target = linkName(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
        const QString reason = checkSymlinkTarget(parts, target);
        if (!reason.isEmpty())
            refuse(QStringLiteral("%1 (\"%2\")").arg(reason, QString::fromUtf8(target)));
        folder.makeSymlink(parts, target);
        return;
    }
    case AE_IFCHR:
    case AE_IFBLK:
    case AE_IFIFO:
    case AE_IFSOCK:
        refuse(QStringLiteral("device, FIFO or socket"));
    default:
        refuse(QStringLiteral("entry of unknown kind"));
    }
}

} // namespace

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
    m_error = Error::None;
    m_failedEntry.clear();
    m_errorString.clear();
    const StopCheck stop(m_options.timeLimit, m_options.cancel);
    try {
        if (!source.isOpen())
            throw Failure{Error::CannotOpen, QString::fromLocal8Bit(std::strerror(source.openError()))};
        ArchivePtr a(archive_read_new(), &archive_read_free);
        if (!a)
            throw Failure{Error::CannotOpen, QStringLiteral("out of memory")};
        // Only the formats the programs take; "empty" and the rest stay off,
        // so an empty or foreign file is an error, not an empty archive.
        // gzip is the source's business (see ArchiveSource).
        archive_read_support_format_zip(a.get());
        archive_read_support_format_7zip(a.get());
        archive_read_support_format_rar(a.get());
        archive_read_support_format_rar5(a.get());
        archive_read_support_format_tar(a.get());
        archive_read_support_filter_xz(a.get());
        if (!m_options.password.isEmpty())
            archive_read_add_passphrase(a.get(), m_options.password.constData());
        if (source.open(a.get(), &stop) != ARCHIVE_OK)
            failRead(a.get(), source, Error::Unsupported);

        std::optional<DestinationFolder> folder;
        for (bool first = true;; first = false) {
            checkStop(stop);
            archive_entry *entry = nullptr;
            const int rc = archive_read_next_header(a.get(), &entry);
            if (rc == ARCHIVE_EOF)
                break;
            // A warning (say a name in another character set) still gives a
            // usable entry.
            if (rc < ARCHIVE_WARN)
                failRead(a.get(), source, first && archive_format(a.get()) == 0 ? Error::Unsupported : Error::Damaged);
            m_failedEntry = QString::fromUtf8(entryName(entry));
            if (!folder)
                folder.emplace(destination, m_options.sync);
            extractEntry(a.get(), entry, source, stop, *folder, m_options.upperCaseCube);
            m_failedEntry.clear();
        }
        if (!folder)
            folder.emplace(destination, m_options.sync);
        folder->syncFolders();
        return true;
    } catch (const Failure &failure) {
        m_error = failure.error;
        m_errorString = failure.reason;
    } catch (const DestinationFolder::Failure &failure) {
        using Kind = DestinationFolder::Failure::Kind;
        m_error = failure.kind == Kind::Refused    ? Error::Refused
                  : failure.kind == Kind::DiskFull ? Error::DiskFull
                                                   : Error::WriteFailed;
        m_errorString = failure.reason;
    } catch (const std::exception &e) {
        m_error = Error::WriteFailed;
        m_errorString = QString::fromLocal8Bit(e.what());
    }
    const QString what = m_failedEntry.isEmpty()
                             ? source.label()
                             : QStringLiteral("\"%1\" from %2").arg(m_failedEntry, source.label());
    m_errorString = QStringLiteral("Cannot extract %1 into \"%2\": %3: %4")
                        .arg(what, destination, describe(m_error), m_errorString);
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
