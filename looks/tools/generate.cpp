// Writes the product's looks: <out>/ZEFA/<c>/<n>.cube for every category c
// and look n, and the LUT pack <out>/zat.dll. Run by the build.

#include "looks/lookgenerator.h"
#include "looks/looktable.h"
#include "looks/lutpackwriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zefa::looks;

namespace {

void writeFile(const fs::path &path, const std::string &text)
{
    // Written under a temporary name and renamed, so an interrupted build
    // never leaves a half-written table that looks finished.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush())
            throw std::runtime_error("Cannot write \"" + tmp.string() + "\"");
    }
    fs::rename(tmp, path);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const fs::path outDir(argv[1]);
        const auto &table = lookTable();
        const std::vector<std::string> texts = LookGenerator::cubeTexts(table);

        for (const auto &look : table) {
            const fs::path file = outDir / LutPackWriter::entryName(look.category, look.look);
            fs::create_directories(file.parent_path());
            writeFile(file, texts[static_cast<size_t>(look.category * kLooksPerCategory + look.look)]);
        }
        const fs::path pack = outDir / "zat.dll";
        const fs::path tmp = outDir / "zat.dll.tmp";
        LutPackWriter::write(tmp.string(), texts);
        fs::rename(tmp, pack);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: the looks were not written: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
