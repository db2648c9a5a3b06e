#include "platform/archivewriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

constexpr qint64 kCopyBlock = 1 << 20;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ArchiveWriter::ArchiveWriter(Format format, int level)
    : m_format(format), m_level(level), m_archive(nullptr, &archive_write_free)
{
}

ArchiveWriter::~ArchiveWriter()
{
    // An archive never closed is finished into the temporary file, which then
    // goes: libarchive frees its buffers only on a close.
    m_archive.reset();
}

bool ArchiveWriter::open(const QString &path)
{
    m_file = std::make_unique<QSaveFile>(path);
    m_file->setDirectWriteFallback(false);
    m_archive.reset(archive_write_new());
    if (!m_archive)
        return fail(QStringLiteral("start"), QStringLiteral("out of memory"));
    archive *a = m_archive.get();
    const QByteArray level = QByteArray::number(m_level);
    int rc = ARCHIVE_OK;
    switch (m_format) {
    case Format::SevenZip:
        rc = archive_write_set_format_7zip(a);
        if (rc == ARCHIVE_OK)
            rc = archive_write_set_format_option(a, "7zip", "compression", "lzma2");
        if (rc == ARCHIVE_OK && m_level >= 0)
            rc = archive_write_set_format_option(a, "7zip", "compression-level", level.constData());
        break;
    case Format::Zip:
        rc = archive_write_set_format_zip(a);
        if (rc == ARCHIVE_OK && m_level >= 0)
            rc = archive_write_set_format_option(a, "zip", "compression-level", level.constData());
        break;
    case Format::Tar:
    case Format::TarGzip:
    case Format::TarXz:
        rc = archive_write_set_format_pax_restricted(a);
        if (rc == ARCHIVE_OK && m_format == Format::TarGzip)
            rc = archive_write_add_filter_gzip(a);
        if (rc == ARCHIVE_OK && m_format == Format::TarXz)
            rc = archive_write_add_filter_xz(a);
        if (rc == ARCHIVE_OK && m_format != Format::Tar && m_level >= 0)
            rc = archive_write_set_filter_option(a, nullptr, "compression-level", level.constData());
        break;
    }
    if (rc != ARCHIVE_OK)
        return failArchive(QStringLiteral("set up"));
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(QStringLiteral("create"), m_file->errorString());
    // libarchive writes through the descriptor; the QSaveFile only names,
    // replaces and, without a successful close(), removes the file.
    if (archive_write_open_fd(a, m_file->handle()) != ARCHIVE_OK)
        return failArchive(QStringLiteral("open"));
    return true;
}

bool ArchiveWriter::add(const Entry &entry)
{
    if (m_failed || !m_archive)
        return m_failed ? false : fail(QStringLiteral("add to"), QStringLiteral("not open"));
    archive *a = m_archive.get();
    const mode_t type = entry.mode & S_IFMT;
    const bool hardLink = !entry.hardLinkTarget.isEmpty();
    qint64 size = 0;
    if (type == S_IFREG && !hardLink) {
        if (entry.sourceFile.isEmpty()) {
            size = entry.data.size();
        } else {
            struct stat st {};
            if (::stat(QFile::encodeName(entry.sourceFile).constData(), &st) != 0)
                return fail(QStringLiteral("read \"%1\" for").arg(entry.sourceFile), systemReason(errno));
            size = st.st_size;
        }
    }
    if (m_format == Format::Zip) {
        // Folders, links and empty files are stored either way; naming it
        // keeps the choice visible.
        const bool deflate = type == S_IFREG && size > 0 && m_level != 0;
        const int rc = deflate ? archive_write_zip_set_compression_deflate(a) : archive_write_zip_set_compression_store(a);
        if (rc != ARCHIVE_OK)
            return failArchive(QStringLiteral("choose the compression of \"%1\" in").arg(entry.name));
    }
    EntryPtr header(archive_entry_new(), &archive_entry_free);
    const QByteArray name = entry.name.toUtf8();
    archive_entry_set_pathname(header.get(), name.constData());
    archive_entry_set_filetype(header.get(), type);
    archive_entry_set_perm(header.get(), entry.mode & 07777);
    archive_entry_set_size(header.get(), size);
    archive_entry_set_mtime(header.get(), static_cast<time_t>(entry.mtime), 0);
    if (type == S_IFLNK)
        archive_entry_set_symlink(header.get(), entry.linkTarget.constData());
    if (hardLink)
        archive_entry_set_hardlink(header.get(), entry.hardLinkTarget.toUtf8().constData());
    if (archive_write_header(a, header.get()) != ARCHIVE_OK)
        return failArchive(QStringLiteral("write the header of \"%1\" in").arg(entry.name));
    if (size > 0 && !writeData(entry))
        return false;
    if (archive_write_finish_entry(a) != ARCHIVE_OK)
        return failArchive(QStringLiteral("finish \"%1\" in").arg(entry.name));
    return true;
}

bool ArchiveWriter::writeData(const Entry &entry)
{
    archive *a = m_archive.get();
    const auto writeBlock = [&](const char *data, qint64 size) {
        const la_ssize_t written = archive_write_data(a, data, static_cast<size_t>(size));
        return written >= 0 && written == size
                   ? true
                   : failArchive(QStringLiteral("write the data of \"%1\" in").arg(entry.name));
    };
    if (entry.sourceFile.isEmpty())
        return writeBlock(entry.data.constData(), entry.data.size());
    QFile source(entry.sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("read \"%1\" for").arg(entry.sourceFile), source.errorString());
    std::vector<char> buffer(kCopyBlock);
    for (;;) {
        const qint64 n = source.read(buffer.data(), kCopyBlock);
        if (n < 0)
            return fail(QStringLiteral("read \"%1\" for").arg(entry.sourceFile), source.errorString());
        if (n == 0)
            return true;
        if (!writeBlock(buffer.data(), n))
            return false;
    }
}

bool ArchiveWriter::addTree(const QString &folder, const QString &prefix)
{
    if (m_failed)
        return false;
    return addFolderContent(QDir::cleanPath(folder), prefix);
}

bool ArchiveWriter::addFolderContent(const QString &folder, const QString &prefix)
{
    const QDir dir(folder);
    if (!dir.exists())
        return fail(QStringLiteral("read the folder \"%1\" for").arg(folder), systemReason(ENOENT));
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Byte order, so the same tree gives the same archive in every locale.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QFile::encodeName(a) < QFile::encodeName(b); });
    for (const QString &name : qAsConst(names)) {
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray nativePath = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(nativePath.constData(), &st) != 0)
            return fail(QStringLiteral("read \"%1\" for").arg(path), systemReason(errno));
        Entry entry;
        entry.name = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        entry.mode = st.st_mode;
        entry.mtime = st.st_mtime;
        if (S_ISREG(st.st_mode)) {
            entry.sourceFile = path;
        } else if (S_ISLNK(st.st_mode)) {
            std::vector<char> target(static_cast<size_t>(st.st_size) + 1);
            const ssize_t n = ::readlink(nativePath.constData(), target.data(), target.size());
            if (n < 0)
                return fail(QStringLiteral("read the link \"%1\" for").arg(path), systemReason(errno));
            entry.linkTarget = QByteArray(target.data(), static_cast<int>(n));
        } else if (!S_ISDIR(st.st_mode)) {
            return fail(QStringLiteral("add \"%1\" to").arg(path), QStringLiteral("not a file, folder or link"));
        }
        if (!add(entry))
            return false;
        if (S_ISDIR(st.st_mode) && !addFolderContent(path, entry.name))
            return false;
    }
    return true;
}

bool ArchiveWriter::close()
{
    if (m_failed || !m_archive)
        return m_failed ? false : fail(QStringLiteral("close"), QStringLiteral("not open"));
    if (archive_write_close(m_archive.get()) != ARCHIVE_OK)
        return failArchive(QStringLiteral("finish"));
    m_archive.reset();
    if (!m_file->commit())
        return fail(QStringLiteral("put in place"), m_file->errorString());
    return true;
}

bool ArchiveWriter::fail(const QString &what, const QString &reason)
{
    m_failed = true;
    const QString path = m_file ? m_file->fileName() : QString();
    m_errorString = QStringLiteral("Cannot %1 the archive \"%2\": %3").arg(what, path, reason);
    return false;
}

bool ArchiveWriter::failArchive(const QString &what)
{
    const char *reason = m_archive ? archive_error_string(m_archive.get()) : nullptr;
    return fail(what, reason ? QString::fromUtf8(reason) : QStringLiteral("unknown error"));
}

} // namespace platform
