#include "setup/kit/skinarchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

bool SkinArchive::read(const QByteArray &zip, QHash<QString, QByteArray> *files, QString *error)
{
    files->clear();
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.constData(), static_cast<size_t>(zip.size())) != ARCHIVE_OK) {
        *error = QString::fromUtf8(archive_error_string(reader.get()));
        return false;
    }
    archive_entry *entry = nullptr;
    int r;
    while ((r = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        const char *utf8 = archive_entry_pathname_utf8(entry);
        const QString path = QString::fromUtf8(utf8 ? utf8 : archive_entry_pathname(entry));
        QByteArray data;
        char buffer[16384];
        la_ssize_t n;
        while ((n = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0)
            data.append(buffer, static_cast<int>(n));
        if (n < 0) {
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(archive_error_string(reader.get())));
            return false;
        }
        files->insert(path, data);
    }
    if (r != ARCHIVE_EOF) {
        *error = QString::fromUtf8(archive_error_string(reader.get()));
        return false;
    }
    return true;
}
