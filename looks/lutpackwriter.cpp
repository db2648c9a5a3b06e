#include "lutpackwriter.h"

#include "looktable.h"

#include "platform/archivewriter.h"

#include <QFile>

#include <stdexcept>
#include <sys/stat.h>

namespace zefa::looks {

namespace {

// 2024-01-01 00:00:00 UTC: a fixed time for every entry.
constexpr qint64 kEntryTime = 1704067200;
// Level 3 packs the 50 MB of table text about three times faster than the
// default level for a pack some 6 % larger.
constexpr int kCompressionLevel = 3;

platform::ArchiveWriter::Entry entry(const std::string &name, mode_t mode, const std::string *data)
{
    platform::ArchiveWriter::Entry e;
    e.name = QString::fromStdString(name);
    e.mode = mode;
    if (data)
        e.data = QByteArray(data->data(), static_cast<int>(data->size()));
    e.mtime = kEntryTime;
    return e;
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

    // Folders are stored, looks Deflate (the writer's zip choice).
    platform::ArchiveWriter writer(platform::ArchiveWriter::Format::Zip, kCompressionLevel);
    bool ok = writer.open(QFile::decodeName(path.c_str())) && writer.add(entry("ZEFA/", S_IFDIR | 0755, nullptr));
    for (int c = 0; ok && c < kCategoryCount; ++c)
        ok = writer.add(entry("ZEFA/" + std::to_string(c) + "/", S_IFDIR | 0755, nullptr));
    for (int c = 0; ok && c < kCategoryCount; ++c) {
        for (int n = 0; ok && n < kLooksPerCategory; ++n)
            ok = writer.add(entry(entryName(c, n), S_IFREG | 0644,
                                  &cubeTexts[static_cast<size_t>(c * kLooksPerCategory + n)]));
    }
    if (!ok || !writer.close())
        throw std::runtime_error("Cannot write the LUT pack: " + writer.errorString().toStdString());
}

}  // namespace zefa::looks
