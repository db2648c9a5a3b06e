#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a zip archive the way the tests need it: the central directory as
// stored (names, order, compression method, flags), independent of any zip
// library, and the entries' contents through libarchive. Throws
// std::runtime_error naming the file when it cannot be read.
class PackFile
{
public:
    struct DirectoryEntry {
        std::string name;
        uint16_t method = 0;  // 0 stored, 8 Deflate
        uint16_t flags = 0;   // bit 0: encrypted
        uint32_t size = 0;    // uncompressed
    };

    struct Content {
        std::string name;
        std::string data;
    };

    static std::vector<DirectoryEntry> centralDirectory(const std::string &path);
    static std::vector<Content> contents(const std::string &path);
};
