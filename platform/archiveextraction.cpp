#include "platform/archiveextraction_p.h"

#include "platform/archiveentrypath.h"

#include <cstring>
#include <sys/stat.h>

namespace platform {

using Error = ArchiveExtractor::Error;

namespace {

QString libarchiveReason(archive *a)
{
    const char *reason = archive_error_string(a);
    return reason ? QString::fromUtf8(reason) : QStringLiteral("libarchive gives no reason");
}

QByteArray linkName(const char *utf8, const char *native)
{
    return utf8 ? QByteArray(utf8) : native ? QByteArray(native) : QByteArray();
}

[[noreturn]] void refuse(const QString &reason)
{
    throw ExtractionFailure{Error::Refused, reason};
}

// Writes one entry's data into its pending file, block by block.
void copyData(archive *a, archive_entry *entry, const ArchiveSource &source, const StopCheck &stop,
              DestinationFolder::PendingFile &file, mode_t permissions)
{
    // Only zip decrypts; other formats can say an entry is encrypted but not
    // open it, whatever the password.
    const bool encrypted = archive_entry_is_data_encrypted(entry);
    const bool zip = (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    if (encrypted && !zip)
        throw ExtractionFailure{Error::Unsupported, QStringLiteral("encrypted entries of this archive format cannot be read")};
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
    file.commit(sparse ? archive_entry_size(entry) : -1, permissions,
                archive_entry_mtime_is_set(entry) ? &mtime : nullptr);
}

// The parts of an entry that is not a folder: something must be named.
QList<QByteArray> fileParts(QList<QByteArray> parts, bool upperCaseCube)
{
    if (parts.isEmpty())
        refuse(QStringLiteral("the entry names the destination folder itself"));
    if (upperCaseCube)
        parts.last() = withUpperCaseCube(parts.last());
    return parts;
}

// Whether the file entry the reader stands on carries a Unix mode of its own
// (see ArchiveExtractor::Options::permissionsWithoutUnixMode).
bool fileCarriesUnixMode(archive *a, archive_entry *entry)
{
    // libarchive makes up the bits of an entry that carries none, and tells
    // nothing else of it: these are the values it gives.
    const mode_t permissions = archive_entry_perm(entry);
    switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
        return permissions != 0664 && permissions != 0444;
    case ARCHIVE_FORMAT_7ZIP:
        return permissions != 0666 && permissions != 0444;
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5:
        return permissions != 0644 && permissions != 0444;
    default:
        return true;
    }
}

} // namespace

QByteArray archiveEntryName(archive_entry *entry)
{
    const char *name = archive_entry_pathname_utf8(entry);
    return QByteArray(name ? name : archive_entry_pathname(entry));
}

ArchiveReader openArchive(ArchiveSource &source, const StopCheck &stop, const QByteArray &password)
{
    if (!source.isOpen())
        throw ExtractionFailure{Error::CannotOpen, QString::fromLocal8Bit(std::strerror(source.openError()))};
    ArchiveReader a(archive_read_new(), &archive_read_free);
    if (!a)
        throw ExtractionFailure{Error::CannotOpen, QStringLiteral("out of memory")};
    // Only the formats the programs take; "empty" and the rest stay off, so
    // an empty or foreign file is an error, not an empty archive. gzip is
    // the source's business (see ArchiveSource).
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_filter_xz(a.get());
    if (!password.isEmpty())
        archive_read_add_passphrase(a.get(), password.constData());
    if (source.open(a.get(), &stop) != ARCHIVE_OK)
        failRead(a.get(), source, Error::Unsupported);
    return a;
}

archive_entry *nextHeader(archive *a, const ArchiveSource &source, int index)
{
    archive_entry *entry = nullptr;
    const int rc = archive_read_next_header(a, &entry);
    if (rc == ARCHIVE_EOF)
        return nullptr;
    if (rc < ARCHIVE_WARN)
        failRead(a, source, index == 0 && archive_format(a) == 0 ? Error::Unsupported : Error::Damaged);
    return entry;
}

void checkStop(const StopCheck &stop)
{
    switch (stop.due()) {
    case StopCheck::Reason::Cancelled:
        throw ExtractionFailure{Error::Cancelled, QStringLiteral("stopped on request")};
    case StopCheck::Reason::TimedOut:
        throw ExtractionFailure{Error::TimedOut, QStringLiteral("stopped after %1 ms").arg(stop.limit().count())};
    case StopCheck::Reason::Aborted:
        throw ExtractionFailure{Error::Cancelled, QStringLiteral("stopped with the rest of the extraction"), true};
    case StopCheck::Reason::None:
        break;
    }
}

void failRead(archive *a, const ArchiveSource &source, Error error)
{
    const QString reason = source.failureReason();
    switch (source.failure()) {
    case ArchiveSource::Failure::None:
        break;
    case ArchiveSource::Failure::ReadError:
        throw ExtractionFailure{Error::CannotOpen, reason};
    case ArchiveSource::Failure::Damaged:
        throw ExtractionFailure{Error::Damaged, reason};
    case ArchiveSource::Failure::TimedOut:
        throw ExtractionFailure{Error::TimedOut, reason};
    case ArchiveSource::Failure::Cancelled:
        throw ExtractionFailure{Error::Cancelled, reason};
    case ArchiveSource::Failure::Aborted:
        throw ExtractionFailure{Error::Cancelled, reason, true};
    }
    throw ExtractionFailure{error, libarchiveReason(a)};
}

bool partsToExtract(QList<QByteArray> *parts, const ArchiveExtractor::Options &options)
{
    if (options.onlyFolder.isEmpty())
        return true;
    if (parts->size() < 2 || parts->first() != options.onlyFolder)
        return false;
    parts->removeFirst();
    return true;
}

void extractEntry(archive *a, archive_entry *entry, const ArchiveSource &source, const StopCheck &stop,
                  DestinationFolder &folder, const ArchiveExtractor::Options &options)
{
    const bool upperCaseCube = options.upperCaseCube;
    QList<QByteArray> parts;
    const QString nameReason = splitEntryName(archiveEntryName(entry), &parts);
    if (!nameReason.isEmpty())
        refuse(nameReason);
    if (!partsToExtract(&parts, options))
        return;
    const mode_t type = archive_entry_filetype(entry);
    const QByteArray hardLink = linkName(archive_entry_hardlink_utf8(entry), archive_entry_hardlink(entry));
    if (!hardLink.isEmpty()) {
        parts = fileParts(parts, upperCaseCube);
        QList<QByteArray> target;
        QString reason = splitEntryName(hardLink, &target);
        if (reason.isEmpty() && !partsToExtract(&target, options))
            reason = QStringLiteral("outside the folder unpacked");
        if (!reason.isEmpty() || target.isEmpty())
            refuse(QStringLiteral("hard link target \"%1\": %2")
                       .arg(QString::fromUtf8(hardLink), reason.isEmpty() ? QStringLiteral("the destination") : reason));
        if (upperCaseCube)
            target.last() = withUpperCaseCube(target.last());
        folder.makeHardLink(parts, target);
        return;
    }
    switch (type) {
    case AE_IFDIR:
        folder.makeFolder(parts, archive_entry_perm(entry));
        return;
    case AE_IFREG: {
        if (archive_entry_perm(entry) & (S_ISUID | S_ISGID))
            refuse(QStringLiteral("set-user-id or set-group-id file"));
        parts = fileParts(parts, upperCaseCube);
        mode_t permissions = archive_entry_perm(entry);
        if (options.permissionsWithoutUnixMode && !fileCarriesUnixMode(a, entry))
            permissions = options.permissionsWithoutUnixMode(QString::fromUtf8(parts.join('/'))) & 0777;
        auto file = folder.createFile(parts);
        copyData(a, entry, source, stop, file, permissions);
        return;
    }
    case AE_IFLNK: {
        parts = fileParts(parts, false);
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

} // namespace platform
