// Build tool: packs the installer's payload, the 7z of the install tree,
// from files given by the name they take in the install folder. Each file
// keeps its permission bits (the programs stay executable).
//
// Usage: zefa-payload-writer <payload.7z> <name>=<file>...
#include "platform/archivewriter.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: zefa-payload-writer <payload.7z> <name>=<file>...\n");
        return 2;
    }
    const QString output = QFile::decodeName(argv[1]);
    platform::ArchiveWriter writer(platform::ArchiveWriter::Format::SevenZip);
    bool ok = writer.open(output);
    for (int i = 2; ok && i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        const int split = argument.indexOf(QLatin1Char('='));
        const QByteArray file = QFile::encodeName(argument.mid(split + 1));
        struct stat info {};
        if (split <= 0 || ::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
            std::fprintf(stderr, "zefa-payload-writer: \"%s\" is not <name>=<an existing file>\n", argv[i]);
            return 1;
        }
        platform::ArchiveWriter::Entry entry;
        entry.name = argument.left(split);
        entry.sourceFile = argument.mid(split + 1);
        entry.mode = S_IFREG | (info.st_mode & 0777);
        entry.mtime = info.st_mtime;
        ok = writer.add(entry);
    }
    if (!ok || !writer.close()) {
        std::fprintf(stderr, "zefa-payload-writer: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
