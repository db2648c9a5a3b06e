#pragma once

#include <string>
#include <vector>

namespace zefa::looks {

// Builds the LUT pack: a zip archive (named "zat.dll" in the install
// folder) holding, in this order,
//   ZEFA/, ZEFA/0/ .. ZEFA/5/         7 folder entries, stored
//   ZEFA/c/n.cube, c 0..5, n 0..19    120 files, Deflate, none encrypted
// Entry times are fixed, so the same looks always give the same bytes.
class LutPackWriter
{
public:
    // The name of the entry of look n in category c: "ZEFA/c/n.cube".
    static std::string entryName(int category, int look);

    // Writes the pack to `path` (a temporary file renamed into place, so a
    // failure leaves no short pack). `cubeTexts` holds the 120 file texts in
    // table order (entry 20 * c + n). Throws std::invalid_argument for a
    // wrong count and std::runtime_error naming the file and the reason when
    // the archive cannot be written.
    static void write(const std::string &path, const std::vector<std::string> &cubeTexts);
};

}  // namespace zefa::looks
