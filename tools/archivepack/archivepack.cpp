// Packs a folder tree into an archive for the build (the installer's payload):
//
//   zefa_archivepack <7z|zip|tar|tar.gz|tar.xz> <archive> <folder>
//
// The folder's content lands at the archive's top level, with modes and links
// kept (platform::ArchiveWriter::addTree). Exit status 0 on success; 1 with
// the reason on standard error; 2 for wrong arguments.
#include "platform/archivewriter.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    using Format = platform::ArchiveWriter::Format;
    const struct { const char *name; Format format; } formats[] = {
        {"7z", Format::SevenZip}, {"zip", Format::Zip}, {"tar", Format::Tar},
        {"tar.gz", Format::TarGzip}, {"tar.xz", Format::TarXz},
    };
    const auto *chosen = argc == 4 ? std::find_if(std::begin(formats), std::end(formats),
                                                  [&](const auto &f) { return std::strcmp(f.name, argv[1]) == 0; })
                                   : std::end(formats);
    if (chosen == std::end(formats)) {
        std::fprintf(stderr, "usage: %s <7z|zip|tar|tar.gz|tar.xz> <archive> <folder>\n", argv[0]);
        return 2;
    }
    platform::ArchiveWriter writer(chosen->format);
    if (!writer.open(QFile::decodeName(argv[2])) || !writer.addTree(QFile::decodeName(argv[3])) || !writer.close()) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
