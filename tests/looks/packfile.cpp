#include "packfile.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace {

uint32_t le(const std::string &b, size_t at, int bytes)
{
    if (at + static_cast<size_t>(bytes) > b.size())
        throw std::runtime_error("zip structure runs past the end of the file");
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

std::vector<PackFile::DirectoryEntry> PackFile::centralDirectory(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open \"" + path + "\"");
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The end-of-central-directory record: signature PK\5\6, 22 bytes plus a
    // comment of at most 64 KiB at the end of the file.
    size_t eocd = std::string::npos;
    if (b.size() >= 22) {
        const size_t lowest = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
        for (size_t i = b.size() - 22 + 1; i-- > lowest;) {
            if (le(b, i, 4) == 0x06054b50) {
                eocd = i;
                break;
            }
        }
    }
    if (eocd == std::string::npos)
        throw std::runtime_error("\"" + path + "\" has no end-of-central-directory record");

    const uint32_t count = le(b, eocd + 10, 2);
    size_t at = le(b, eocd + 16, 4);
    std::vector<DirectoryEntry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        if (le(b, at, 4) != 0x02014b50)
            throw std::runtime_error("\"" + path + "\": bad central directory header");
        DirectoryEntry e;
        e.flags = static_cast<uint16_t>(le(b, at + 8, 2));
        e.method = static_cast<uint16_t>(le(b, at + 10, 2));
        e.size = le(b, at + 24, 4);
        const uint32_t nameLength = le(b, at + 28, 2);
        const uint32_t extraLength = le(b, at + 30, 2);
        const uint32_t commentLength = le(b, at + 32, 2);
        e.name = b.substr(at + 46, nameLength);
        entries.push_back(e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

std::vector<PackFile::Content> PackFile::contents(const std::string &path)
{
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 1 << 16) != ARCHIVE_OK)
        throw std::runtime_error("Cannot open \"" + path + "\": " + archive_error_string(a.get()));
    std::vector<Content> out;
    archive_entry *entry = nullptr;
    int rc;
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        Content c;
        c.name = archive_entry_pathname(entry);
        char buf[1 << 16];
        la_ssize_t n;
        while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0)
            c.data.append(buf, static_cast<size_t>(n));
        if (n < 0)
            throw std::runtime_error("Cannot read " + c.name + " from \"" + path + "\": " + archive_error_string(a.get()));
        out.push_back(std::move(c));
    }
    if (rc != ARCHIVE_EOF)
        throw std::runtime_error("Cannot read \"" + path + "\": " + archive_error_string(a.get()));
    return out;
}
