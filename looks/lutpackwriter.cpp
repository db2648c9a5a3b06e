#include "lutpackwriter.h"

#include "looktable.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

namespace zefa::looks {

namespace {

// 2024-01-01 00:00:00 UTC: a fixed time for every entry.
constexpr time_t kEntryTime = 1704067200;

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_write_free)>;
using EntryPtr = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

[[noreturn]] void fail(archive *a, const std::string &what, const std::string &path)
{
    const char *reason = archive_error_string(a);
    throw std::runtime_error("Cannot write the LUT pack \"" + path + "\": " + what + ": "
                             + (reason ? reason : "unknown error"));
}

void addEntry(archive *a, const std::string &path, const std::string &name, const std::string *data)
{
    const int rc = data ? archive_write_zip_set_compression_deflate(a)
                        : archive_write_zip_set_compression_store(a);
    if (rc != ARCHIVE_OK)
        fail(a, "compression of " + name, path);

    EntryPtr entry(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname(entry.get(), name.c_str());
    archive_entry_set_filetype(entry.get(), data ? AE_IFREG : AE_IFDIR);
    archive_entry_set_perm(entry.get(), data ? 0644 : 0755);
    archive_entry_set_size(entry.get(), data ? static_cast<la_int64_t>(data->size()) : 0);
    archive_entry_set_mtime(entry.get(), kEntryTime, 0);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
        fail(a, "header of " + name, path);
    if (data && !data->empty()) {
        const la_ssize_t written = archive_write_data(a, data->data(), data->size());
        if (written < 0 || static_cast<size_t>(written) != data->size())
            fail(a, "data of " + name, path);
    }
    if (archive_write_finish_entry(a) != ARCHIVE_OK)
        fail(a, "end of " + name, path);
}

}  // namespace

std::string LutPackWriter::entryName(int category, int look)
{
    return "ZEFA/" + std::to_string(category) + "/" + std::to_string(look) + ".cube";
}

void LutPackWriter::write(const std::string &path, const std::vector<std::string> &cubeTexts)
{
    const size_t expected = static_cast<size_t>(kCategoryCount) * kLooksPerCategory;
    if (cubeTexts.size() != expected)
        throw std::invalid_argument("the LUT pack needs " + std::to_string(expected) + " looks, got "
                                    + std::to_string(cubeTexts.size()));

    ArchivePtr a(archive_write_new(), &archive_write_free);
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK)
        fail(a.get(), "zip format", path);
    // Level 3 packs the 50 MB of table text about three times faster than
    // the default level for a pack some 6 % larger.
    if (archive_write_set_options(a.get(), "zip:compression-level=3") != ARCHIVE_OK)
        fail(a.get(), "compression level", path);
    if (archive_write_open_filename(a.get(), path.c_str()) != ARCHIVE_OK)
        fail(a.get(), "open", path);

    addEntry(a.get(), path, "ZEFA/", nullptr);
    for (int c = 0; c < kCategoryCount; ++c)
        addEntry(a.get(), path, "ZEFA/" + std::to_string(c) + "/", nullptr);
    for (int c = 0; c < kCategoryCount; ++c) {
        for (int n = 0; n < kLooksPerCategory; ++n)
            addEntry(a.get(), path, entryName(c, n), &cubeTexts[static_cast<size_t>(c * kLooksPerCategory + n)]);
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        fail(a.get(), "close", path);
}

}  // namespace zefa::looks
