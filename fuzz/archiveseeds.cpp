// Writes the starting corpus of fuzz_archive into the folder given: a small
// tree in every format the writer makes, archives with the entries the
// extraction must refuse, and a rar built byte by byte.
//
//   fuzz_archive_seeds <folder>
#include "platform/archivewriter.h"
#include "rarfixture.h"

#include <QFile>

#include <cstdio>
#include <sys/stat.h>

using platform::ArchiveWriter;

namespace {

ArchiveWriter::Entry entry(const QString &name, mode_t mode, const QByteArray &data = {}, const QByteArray &link = {})
{
    ArchiveWriter::Entry e;
    e.name = name;
    e.mode = mode;
    e.data = data;
    e.linkTarget = link;
    e.mtime = 1700000000;
    return e;
}

bool write(const QString &path, ArchiveWriter::Format format, const QList<ArchiveWriter::Entry> &entries)
{
    ArchiveWriter writer(format);
    bool ok = writer.open(path);
    for (const auto &e : entries)
        ok = ok && writer.add(e);
    ok = ok && writer.close();
    if (!ok)
        std::fprintf(stderr, "no seed: %s\n", qPrintable(writer.errorString()));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString folder = QFile::decodeName(argv[1]);
    ArchiveWriter::Entry hardLink = entry("ZEFA/0/1.cube", S_IFREG | 0644);
    hardLink.hardLinkTarget = "ZEFA/0/0.cube";
    const QList<ArchiveWriter::Entry> tree = {
        entry("ZEFA/", S_IFDIR | 0755),
        entry("ZEFA/0/0.cube", S_IFREG | 0644, "TITLE \"x\"\nLUT_3D_SIZE 2\n"),
        entry("ZEFA/0/run", S_IFREG | 0755, QByteArray(300, 'r')),
        entry("ZEFA/link", S_IFLNK | 0777, {}, "0/0.cube"),
        hardLink,
    };
    const QList<ArchiveWriter::Entry> hostile = {
        entry("../x", S_IFREG | 0644, "x"),
        entry("/tmp/x", S_IFREG | 0644, "x"),
        entry("up", S_IFLNK | 0777, {}, "../outside"),
        entry("way-out/x", S_IFREG | 0644, "x"),
        entry("dev", S_IFCHR | 0644),
        entry("su", S_IFREG | 04755, "x"),
    };
    const struct { const char *name; ArchiveWriter::Format format; } formats[] = {
        {"7z", ArchiveWriter::Format::SevenZip}, {"zip", ArchiveWriter::Format::Zip},
        {"tar", ArchiveWriter::Format::Tar},     {"tar.gz", ArchiveWriter::Format::TarGzip},
        {"tar.xz", ArchiveWriter::Format::TarXz},
    };
    bool ok = true;
    for (const auto &f : formats) {
        ok = write(QString("%1/tree.%2").arg(folder, f.name), f.format, tree) && ok;
        // Each refused entry alone, so the later ones are reached too; a
        // format that cannot hold one (zip and devices) just has no seed.
        for (int i = 0; i < hostile.size(); ++i)
            write(QString("%1/hostile%2.%3").arg(folder).arg(i).arg(f.name), f.format, {hostile[i]});
    }
    QFile rar(folder + "/tree.rar");
    ok = rar.open(QIODevice::WriteOnly)
         && rar.write(archivetest::storedRar({{"ZEFA", {}, true, 0755}, {"ZEFA\\0.cube", "TITLE\n", false, 0644}}))
                > 0
         && ok;
    return ok ? 0 : 1;
}
