// ArchiveExtractor against real libarchive and real files: archives made by
// our writer (rar built byte by byte), extracted into a folder of the test's
// own, with a folder beside it that must never change.
#include "archivefixtures.h"
#include "rarfixture.h"
#include "sevenzipfixture.h"

#include "platform/archiveextractor.h"
#include "platform/destinationfolder.h"
#include "support/filesizelimit.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace archivetest;
using platform::ArchiveExtractor;
using Error = platform::ArchiveExtractor::Error;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

class ArchiveExtractorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_dest = m_root.filePath("dest");
        m_outside = m_root.filePath("outside");
        ASSERT_TRUE(QDir().mkpath(m_outside));
        writeAll(m_outside + "/victim", "untouched");
        ::umask(022);
    }

    QString path(const QString &name) const { return m_root.filePath(name); }
    QString destFile(const QString &name) const { return m_dest + "/" + name; }

    // Everything outside the destination, to compare before and after.
    QMap<QString, QString> outsideTheDestination() const
    {
        QMap<QString, QString> all = snapshot(m_root.path());
        for (auto it = all.begin(); it != all.end();)
            it = it.key() == "dest" || it.key().startsWith("dest/") ? all.erase(it) : std::next(it);
        return all;
    }

    bool extract(const QByteArray &archive, ArchiveExtractor::Options options = {})
    {
        m_extractor = ArchiveExtractor(options);
        return m_extractor.extractData(archive, m_dest);
    }

    // The failure is `error`, names `entry`, and leaves no temporary file.
    void expectFailure(Error error, const QString &entry)
    {
        EXPECT_EQ(m_extractor.error(), error) << m_extractor.errorString().toStdString();
        EXPECT_EQ(m_extractor.failedEntry(), entry);
        EXPECT_TRUE(m_extractor.errorString().contains(ArchiveExtractor::describe(error)))
            << m_extractor.errorString().toStdString();
        if (!entry.isEmpty()) {
            EXPECT_TRUE(m_extractor.errorString().contains("\"" + entry + "\""))
                << m_extractor.errorString().toStdString();
        }
        EXPECT_EQ(temporaryLeftovers(m_root.path()), QStringList());
    }

    QTemporaryDir m_root;
    QString m_dest;
    QString m_outside;
    ArchiveExtractor m_extractor;
};

// Nested folders, an empty file, a few MB, modes, a link: what a payload holds.
QList<Entry> sampleTree()
{
    Entry script = file("bin/run.sh", "#!/bin/sh\necho hi\n", 0755);
    script.mtime = 1600000000;
    return {
        folder("bin"),
        script,
        folder("lib/plugins/styles", 0750),
        file("lib/plugins/styles/style.so", noise(3 << 20, 1)),
        file("lib/empty", {}),
        file("lib/private.key", "secret", 0600),
        file("readme.txt", QByteArray("text ").repeated(20000)),
        softLink("lib/current", "plugins/styles/style.so"),
    };
}

TEST_F(ArchiveExtractorTest, EveryWrittenFormatComesBackWhole)
{
    const struct { const char *name; Format format; } formats[] = {
        {"7z", Format::SevenZip}, {"zip", Format::Zip}, {"tar", Format::Tar},
        {"tar.gz", Format::TarGzip}, {"tar.xz", Format::TarXz},
    };
    // The expected tree, made on disk the plain way.
    QTemporaryDir expected;
    for (const Entry &e : sampleTree()) {
        const QString target = expected.filePath(e.name);
        QDir().mkpath(QFileInfo(target).path());
        if (S_ISDIR(e.mode)) {
            QDir().mkpath(target);
            QFile::setPermissions(target, QFileDevice::Permissions());
            ::chmod(QFile::encodeName(target).constData(), e.mode & 0777);
        } else if (S_ISLNK(e.mode)) {
            ::symlink(e.linkTarget.constData(), QFile::encodeName(target).constData());
        } else {
            writeAll(target, e.data);
            ::chmod(QFile::encodeName(target).constData(), e.mode & 0777);
        }
    }
    const auto wanted = snapshot(expected.path());
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        QDir(m_dest).removeRecursively();
        const QString archive = path(QString("payload.") + f.name);
        writeArchive(archive, f.format, sampleTree());
        ASSERT_TRUE(ArchiveExtractor().extractFile(archive, m_dest));
        EXPECT_EQ(snapshot(m_dest), wanted);
        EXPECT_EQ(QFileInfo(destFile("bin/run.sh")).lastModified().toSecsSinceEpoch(), 1600000000);
        QFile::remove(archive);
    }
}

TEST_F(ArchiveExtractorTest, FilesFromMemoryReplaceOldOnesAndLeaveOthersAlone)
{
    ASSERT_TRUE(QDir().mkpath(destFile("lib")));
    writeAll(destFile("lib/old.txt"), "kept");
    writeAll(destFile("readme.txt"), "the old readme, longer than the new one");
    ASSERT_TRUE(extract(archiveBytes(Format::Zip, {file("readme.txt", "new"), file("lib/new.txt", "added")})))
        << m_extractor.errorString().toStdString();
    EXPECT_EQ(readAll(destFile("readme.txt")), "new");
    EXPECT_EQ(readAll(destFile("lib/new.txt")), "added");
    EXPECT_EQ(readAll(destFile("lib/old.txt")), "kept");
    EXPECT_EQ(m_extractor.error(), Error::None);
    EXPECT_TRUE(m_extractor.errorString().isEmpty());
}

TEST_F(ArchiveExtractorTest, AnEmptyArchiveStillMakesTheDestination)
{
    ASSERT_TRUE(extract(archiveBytes(Format::Tar, {}))) << m_extractor.errorString().toStdString();
    EXPECT_TRUE(QFileInfo(m_dest).isDir());
    EXPECT_EQ(snapshot(m_dest).size(), 0);
}

TEST_F(ArchiveExtractorTest, RarStoredEntriesAreRead)
{
    const QList<RarEntry> entries = {
        {"pkg", {}, true, 0755},
        {"pkg\\bin", {}, true, 0755},
        {"pkg\\bin\\update", "#!/bin/sh\nexit 0\n", false, 0755},
        {"pkg\\notes.txt", noise(70000, 3), false, 0644},
    };
    ASSERT_TRUE(extract(storedRar(entries))) << m_extractor.errorString().toStdString();
    EXPECT_EQ(readAll(destFile("pkg/bin/update")), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(modeOf(destFile("pkg/bin/update")) & 0777, 0755u);
    EXPECT_EQ(readAll(destFile("pkg/notes.txt")), noise(70000, 3));

    // Damage: the archive cut inside the last file's data, and a flipped
    // byte in that file's header (libarchive checks every rar header's CRC;
    // the data CRC of stored entries it does not check).
    const int dataStart = storedRarDataOffset(entries, 3);
    QByteArray cut = storedRar(entries).left(dataStart + 35000);
    QByteArray flipped = storedRar(entries);
    flipped[dataStart - 3] = static_cast<char>(flipped[dataStart - 3] ^ 0x20);  // in the name
    const struct { const char *name; QByteArray bytes; const char *failedEntry; } damaged[] = {
        {"cut", cut, "pkg/notes.txt"},
        {"header flipped", flipped, ""},
    };
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.name);
        QDir(m_dest).removeRecursively();
        EXPECT_FALSE(extract(d.bytes));
        expectFailure(Error::Damaged, d.failedEntry);
        EXPECT_FALSE(QFileInfo::exists(destFile("pkg/notes.txt")));
        EXPECT_TRUE(QFileInfo::exists(destFile("pkg/bin/update")));
    }

    // A name that climbs out is refused in rar as anywhere.
    EXPECT_FALSE(extract(storedRar({{"..\\escaped", "x", false, 0644}})));
    expectFailure(Error::Refused, "../escaped");
    EXPECT_FALSE(QFileInfo::exists(path("escaped")));
}

TEST_F(ArchiveExtractorTest, SevenZipWithTheX86FilterIsUnpacked)
{
    const BcjSevenZip fixture = bcjSevenZip();
    ASSERT_TRUE(extract(fixture.archive)) << m_extractor.errorString().toStdString();
    EXPECT_TRUE(readAll(destFile("bin/tool")) == fixture.program);
    EXPECT_EQ(modeOf(destFile("bin/tool")) & 0777, 0755u);
    EXPECT_EQ(readAll(destFile("bin/readme.txt")), fixture.readme);
}

struct Hostile
{
    const char *name;
    QList<Entry> entries;
    QString failedEntry;
};

TEST_F(ArchiveExtractorTest, HostileArchivesAreRefusedWithNothingWrittenOutside)
{
    // The outside folder as an absolute path, so an escape would land where
    // the test can see it (never in a system folder).
    const QString outside = m_outside;
    const QList<Hostile> cases = {
        {"dot-dot", {file("../outside/x", "x")}, "../outside/x"},
        {"dot-dot inside a path", {folder("a"), file("a/../../outside/x", "x")}, "a/../../outside/x"},
        {"dot-dot that stays inside", {file("a/../x", "x")}, "a/../x"},
        {"absolute", {file(outside + "/x", "x")}, outside + "/x"},
        {"drive prefix", {file("C:/outside/x", "x")}, "C:/outside/x"},
        {"backslash dot-dot", {file("..\\outside\\x", "x")}, "..\\outside\\x"},
        {"link to the root, then through it",
         {softLink("root", "/"), file("root" + outside + "/x", "x")}, "root"},
        {"absolute link to outside", {softLink("out", outside.toUtf8())}, "out"},
        {"relative link climbing out", {folder("a"), softLink("a/up", "../../outside")}, "a/up"},
        {"file through a link made inside", {folder("sub"), softLink("d", "sub"), file("d/x", "x")}, "d/x"},
        {"link climbing out through another link",
         {folder("a"), softLink("a/x", ".."), softLink("b", "a/x/../outside")}, "b"},
        {"link climbing out through a link made later",
         {softLink("b", "a/x/../outside"), folder("a"), softLink("a/x", "..")}, "b"},
        {"hard link to a link, at another depth",
         {folder("a"), softLink("a/up", "../outside"), hardLink("up", "a/up")}, "up"},
        {"hard link to an outside file", {hardLink("h", outside + "/victim")}, "h"},
        {"hard link climbing out", {hardLink("h", "../outside/victim")}, "h"},
        {"character device", {special("tty", S_IFCHR | 0666)}, "tty"},
        {"block device", {special("disk", S_IFBLK | 0660)}, "disk"},
        {"fifo", {special("pipe", S_IFIFO | 0644)}, "pipe"},
        {"set-user-id file", {file("su", "#!/bin/sh\n", 04755)}, "su"},
        {"set-group-id file", {file("sg", "#!/bin/sh\n", 02755)}, "sg"},
    };
    const auto before = outsideTheDestination();
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_dest).removeRecursively();
        EXPECT_FALSE(extract(archiveBytes(Format::Tar, c.entries)));
        expectFailure(Error::Refused, c.failedEntry);
        EXPECT_EQ(outsideTheDestination(), before);
        EXPECT_FALSE(QFileInfo::exists(m_root.filePath("x")));
    }
    // The refused kinds never appear in the destination either.
    EXPECT_FALSE(QFileInfo::exists(destFile("su")));
}

TEST_F(ArchiveExtractorTest, ALinkAlreadyInTheDestinationIsNeverWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(m_dest));
    ASSERT_TRUE(QFile::link(m_outside, destFile("data")));
    const auto before = outsideTheDestination();
    for (const Format format : {Format::Zip, Format::Tar}) {
        EXPECT_FALSE(extract(archiveBytes(format, {file("data/victim", "overwritten")})));
        expectFailure(Error::Refused, "data/victim");
        EXPECT_TRUE(m_extractor.errorString().contains("link")) << m_extractor.errorString().toStdString();
        EXPECT_EQ(outsideTheDestination(), before);
    }
    // A file entry of the link's own name replaces the link, not its target.
    ASSERT_TRUE(extract(archiveBytes(Format::Tar, {file("data", "a plain file now")})));
    EXPECT_EQ(readAll(destFile("data")), "a plain file now");
    EXPECT_EQ(outsideTheDestination(), before);
}

// An installation the archive repairs: what stands at an entry's name and is
// of another kind goes, links as links; nothing outside changes. Zip takes
// the several-thread path, tar the one-thread path.
TEST_F(ArchiveExtractorTest, WhatStandsInTheWayIsReplacedWhenAsked)
{
    const QList<Entry> entries = {file("prog", "the program"), file("lib/a.so", "library"), file("share/x", "x"),
                                  folder("etc"), softLink("current", "prog")};
    ArchiveExtractor::Options replacing;
    replacing.replaceOtherKinds = true;
    for (const Format format : {Format::Tar, Format::Zip, Format::SevenZip}) {
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(std::to_string(int(format)) + (replace ? " replacing" : " not replacing"));
            QDir(m_dest).removeRecursively();
            // A folder where a file goes, with a link out inside it; a file
            // where a folder goes; a link to a folder outside where a folder
            // goes; a dangling link where a folder goes; a folder where a
            // link goes.
            ASSERT_TRUE(QDir().mkpath(destFile("prog/inner")));
            writeAll(destFile("prog/inner/old"), "old");
            ASSERT_TRUE(QFile::link(m_outside, destFile("prog/out")));
            writeAll(destFile("lib"), "a file where a folder goes");
            ASSERT_TRUE(QFile::link(m_outside, destFile("share")));
            ASSERT_TRUE(QFile::link(m_root.filePath("missing"), destFile("etc")));
            ASSERT_TRUE(QDir().mkpath(destFile("current/inner")));
            writeAll(destFile("kept.txt"), "not the archive's");
            const auto before = outsideTheDestination();
            QList<Entry> archive = entries;
            if (format == Format::Zip)
                archive.removeLast(); // links keep zip on one thread
            const bool extracted = extract(archiveBytes(format, archive), replace ? replacing : ArchiveExtractor::Options{});
            EXPECT_EQ(outsideTheDestination(), before);
            EXPECT_EQ(temporaryLeftovers(m_root.path()), QStringList());
            if (!replace) {
                EXPECT_FALSE(extracted);
                EXPECT_TRUE(QFileInfo(destFile("prog")).isDir());
                continue;
            }
            ASSERT_TRUE(extracted) << m_extractor.errorString().toStdString();
            EXPECT_EQ(readAll(destFile("prog")), "the program");
            EXPECT_EQ(readAll(destFile("lib/a.so")), "library");
            EXPECT_EQ(readAll(destFile("share/x")), "x");
            EXPECT_TRUE(S_ISDIR(modeOf(destFile("share"))));
            EXPECT_TRUE(S_ISDIR(modeOf(destFile("etc"))));
            if (format != Format::Zip) {
                EXPECT_TRUE(S_ISLNK(modeOf(destFile("current"))));
            }
            EXPECT_EQ(readAll(destFile("kept.txt")), "not the archive's");
        }
    }
}

TEST_F(ArchiveExtractorTest, LinksThatStayInsideAreMade)
{
    ASSERT_TRUE(extract(archiveBytes(Format::Tar, {
        file("lib/libz.so.1.2", "library"),
        softLink("lib/libz.so.1", "libz.so.1.2"),
        softLink("lib/up", "../lib/libz.so.1.2"),
        hardLink("lib/libz.copy", "lib/libz.so.1.2"),
    }))) << m_extractor.errorString().toStdString();
    EXPECT_EQ(QFile::symLinkTarget(destFile("lib/libz.so.1")), destFile("lib/libz.so.1.2"));
    EXPECT_EQ(readAll(destFile("lib/up")), "library");
    struct stat original {}, copy {};
    ASSERT_EQ(::stat(QFile::encodeName(destFile("lib/libz.so.1.2")).constData(), &original), 0);
    ASSERT_EQ(::stat(QFile::encodeName(destFile("lib/libz.copy")).constData(), &copy), 0);
    EXPECT_EQ(original.st_ino, copy.st_ino);
}

TEST_F(ArchiveExtractorTest, DamagedDataIsReportedWithTheEntryAndNoShortFile)
{
    const QByteArray big = noise(600000, 7);
    const QList<Entry> entries = {file("first.txt", "complete"), file("big.bin", big)};
    enum Damage { Flip, Cut, CutTrailer };
    const struct { const char *name; Format format; Damage damage; const char *failedEntry; } cases[] = {
        {"zip flipped", Format::Zip, Flip, "big.bin"},
        {"zip cut", Format::Zip, Cut, "big.bin"},
        {"7z flipped", Format::SevenZip, Flip, "big.bin"},
        {"7z cut", Format::SevenZip, Cut, ""},  // its index sits at the end: nothing can be read
        {"tar.xz flipped", Format::TarXz, Flip, "big.bin"},
        {"tar.xz cut", Format::TarXz, Cut, "big.bin"},
        {"tar.gz cut", Format::TarGzip, Cut, "big.bin"},
        // Noise is stored uncompressed inside gzip, so only the stream's one
        // CRC at its end can see the flip, after the entries were written.
        {"tar.gz flipped", Format::TarGzip, Flip, ""},
        // The tar data whole, the gzip trailer (its CRC and length) missing.
        {"tar.gz without its trailer", Format::TarGzip, CutTrailer, ""},
        {"tar cut", Format::Tar, Cut, "big.bin"},  // plain tar has no checksum over data to flip
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = archiveBytes(c.format, entries);
        if (c.damage == Cut)
            damaged.truncate(damaged.size() * 2 / 3);
        else if (c.damage == CutTrailer)
            damaged.chop(8);
        else
            damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
        QDir(m_dest).removeRecursively();
        EXPECT_FALSE(extract(damaged));
        expectFailure(Error::Damaged, c.failedEntry);
        if (QString(c.failedEntry) == "big.bin") {
            EXPECT_FALSE(QFileInfo::exists(destFile("big.bin")));
        }
    }
}

TEST_F(ArchiveExtractorTest, APasswordOpensEncryptedZipsAndAWrongOneIsNamed)
{
    const QList<Entry> files = {file("ZEFA/0/0.cube", "TITLE \"x\"\n"), file("ZEFA/0/1.cube", noise(100000, 9))};
    for (const char *method : {"zipcrypt", "aes256"}) {
        SCOPED_TRACE(method);
        const QByteArray zip = encryptedZip(files, method, "right");
        QDir(m_dest).removeRecursively();
        ArchiveExtractor::Options options;
        options.password = "right";
        ASSERT_TRUE(extract(zip, options)) << m_extractor.errorString().toStdString();
        EXPECT_EQ(readAll(destFile("ZEFA/0/1.cube")), noise(100000, 9));

        for (const QByteArray &password : {QByteArray("wrong"), QByteArray()}) {
            SCOPED_TRACE(password.toStdString());
            QDir(m_dest).removeRecursively();
            options.password = password;
            EXPECT_FALSE(extract(zip, options));
            expectFailure(Error::WrongPassword, "ZEFA/0/0.cube");
            EXPECT_FALSE(QFileInfo::exists(destFile("ZEFA/0/0.cube")));
        }
    }
    // A password given for an archive without encryption plays no part.
    ArchiveExtractor::Options options;
    options.password = "anything";
    EXPECT_TRUE(extract(archiveBytes(Format::Zip, files), options)) << m_extractor.errorString().toStdString();
}

TEST_F(ArchiveExtractorTest, AnUnwritableDestinationFailsClearly)
{
    writeAll(path("plainfile"), "a file where a folder should be");
    const QByteArray archive = archiveBytes(Format::Zip, {file("a.txt", "a")});
    ArchiveExtractor extractor;
    EXPECT_FALSE(extractor.extractData(archive, path("plainfile/dest")));
    EXPECT_EQ(extractor.error(), Error::WriteFailed);
    EXPECT_EQ(extractor.failedEntry(), "a.txt");
    EXPECT_TRUE(extractor.errorString().contains(path("plainfile/dest"))) << extractor.errorString().toStdString();
    EXPECT_TRUE(extractor.errorString().contains("Not a directory")) << extractor.errorString().toStdString();

    // Inside the destination: a file where an entry needs a folder, a folder
    // where an entry is a file. The big file keeps a thread busy.
    const QByteArray big = noise(2 << 20, 21);
    const struct { const char *name; QList<Entry> entries; const char *failed; } clashes[] = {
        {"file as a folder", {file("a", big), file("a/b", "under")}, "a/b"},
        {"folder as a file", {folder("a"), file("a/x", "x"), file("a", "file")}, "a"},
    };
    for (const Format format : {Format::Tar, Format::Zip}) {
        for (const auto &c : clashes) {
            SCOPED_TRACE(c.name);
            QDir(m_dest).removeRecursively();
            EXPECT_FALSE(extract(archiveBytes(format, c.entries)));
            expectFailure(Error::WriteFailed, c.failed);
        }
    }
}

TEST_F(ArchiveExtractorTest, ANameGivenTwiceEndsWithTheLaterEntry)
{
    // The earlier entry is big, so it would finish last if both were
    // written at once.
    const QByteArray big = noise(4 << 20, 23);
    const struct { const char *name; QList<Entry> entries; const char *stored; } cases[] = {
        {"same name", {file("a/x.txt", big), file("b.txt", "b"), file("a/x.txt", "later")}, "a/x.txt"},
        {"same name once letter case is set",
         {file("a/x.cube", big), file("b.txt", "b"), file("a/x.CUBE", "later")}, "a/x.CUBE"},
    };
    ArchiveExtractor::Options options;
    options.upperCaseCube = true;
    for (const Format format : {Format::Tar, Format::Zip}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            QDir(m_dest).removeRecursively();
            ASSERT_TRUE(extract(archiveBytes(format, c.entries), options)) << m_extractor.errorString().toStdString();
            EXPECT_EQ(readAll(destFile(c.stored)), "later");
        }
    }
}

TEST_F(ArchiveExtractorTest, AFullDiskFailsTheEntryAndLeavesNoShortFile)
{
    const QByteArray archive = archiveBytes(Format::Zip, {file("small.txt", "fits"), file("big.bin", noise(3 << 20, 5))});
    bool ok = true;
    {
        FileSizeLimit limit(1 << 20);
        ok = extract(archive);
    }
    EXPECT_FALSE(ok);
    expectFailure(Error::DiskFull, "big.bin");
    EXPECT_EQ(readAll(destFile("small.txt")), "fits");
    EXPECT_FALSE(QFileInfo::exists(destFile("big.bin")));
}

TEST_F(ArchiveExtractorTest, CubeFilesLandUnderTheUpperCaseNameWhenAsked)
{
    const QList<Entry> pack = {
        folder("ZEFA"),
        file("ZEFA/0/0.cube", "lower"),
        file("ZEFA/0/1.CUBE", "upper"),
        file("ZEFA/0/2.Cube", "mixed"),
        file("ZEFA/0/notes.txt", "text"),
        file("ZEFA/0/3.cubes", "not a table"),
        hardLink("ZEFA/0/4.cube", "ZEFA/0/0.cube"),
    };
    ArchiveExtractor::Options options;
    options.upperCaseCube = true;
    options.sync = false;
    ASSERT_TRUE(extract(archiveBytes(Format::Tar, pack), options)) << m_extractor.errorString().toStdString();
    EXPECT_EQ(QDir(destFile("ZEFA/0")).entryList(QDir::Files, QDir::Name),
              QStringList({"0.CUBE", "1.CUBE", "2.CUBE", "3.cubes", "4.CUBE", "notes.txt"}));
    EXPECT_EQ(readAll(destFile("ZEFA/0/2.CUBE")), "mixed");
    EXPECT_EQ(readAll(destFile("ZEFA/0/4.CUBE")), "lower");

    // Without the option every name stays as the archive has it.
    QDir(m_dest).removeRecursively();
    ASSERT_TRUE(extract(archiveBytes(Format::Tar, pack))) << m_extractor.errorString().toStdString();
    EXPECT_EQ(QDir(destFile("ZEFA/0")).entryList(QDir::Files, QDir::Name),
              QStringList({"0.cube", "1.CUBE", "2.Cube", "3.cubes", "4.cube", "notes.txt"}));
}

// With one folder of the archive asked for, only its entries land, in the
// destination itself; everything beside it (files, folders, a file named as
// the folder, links, devices) is read past, on one thread (tar) and on
// several (a zip of plain files). Its links must stay inside it.
TEST_F(ArchiveExtractorTest, OnlyTheFolderAskedForLandsAndNothingBesideIt)
{
    const QList<Entry> plainBeside = {file("stray.txt", "beside"), folder("notes"), file("notes/x.txt", "beside"),
                                      file("ZEFA.txt", "beside"), file("zefa/0.cube", "other case")};
    const QList<Entry> looks = {folder("ZEFA"), folder("ZEFA/0"), file("ZEFA/0/0.cube", "look 0"),
                                file("ZEFA/0/1.cube", "look 1"), file("ZEFA/5/19.cube", "look 19")};
    const struct {
        const char *name;
        Format format;
        QList<Entry> entries;
    } cases[] = {
        {"zip of plain files", Format::Zip, plainBeside + looks + QList<Entry>{file("notes/y.txt", "beside")}},
        {"tar with links and devices beside", Format::Tar,
         QList<Entry>{file("ZEFA", "a file of the folder's name"), softLink("up", ".."), special("pipe", S_IFIFO | 0644)}
             + looks + plainBeside + QList<Entry>{hardLink("ZEFA/0/2.cube", "ZEFA/0/0.cube")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_dest).removeRecursively();
        ArchiveExtractor::Options options;
        options.onlyFolder = "ZEFA";
        options.upperCaseCube = true;
        QStringList landed;
        std::mutex landedLock;
        options.landed = [&](const QString &path, bool) {
            std::lock_guard<std::mutex> lock(landedLock);
            landed << path;
        };
        const auto before = outsideTheDestination();
        ASSERT_TRUE(extract(archiveBytes(c.format, c.entries), options)) << m_extractor.errorString().toStdString();
        QStringList expected = {"0", "0/0.CUBE", "0/1.CUBE", "5", "5/19.CUBE"};
        if (c.format == Format::Tar)
            expected << "0/2.CUBE";
        expected.sort();
        EXPECT_EQ(snapshot(m_dest).keys(), expected);
        landed.sort();
        EXPECT_EQ(landed, expected);
        EXPECT_EQ(readAll(destFile("5/19.CUBE")), "look 19");
        EXPECT_EQ(outsideTheDestination(), before);
    }

    // Inside the folder the rules hold as ever, now with the destination as
    // the folder: nothing may lead out of it.
    const QList<Hostile> refused = {
        {"link to beside the folder", {folder("ZEFA"), softLink("ZEFA/up", "../stray.txt")}, "ZEFA/up"},
        {"hard link to beside the folder", {file("stray.txt", "x"), hardLink("ZEFA/h", "stray.txt")}, "ZEFA/h"},
        {"dot-dot out of the folder", {file("ZEFA/../stray.txt", "x")}, "ZEFA/../stray.txt"},
    };
    for (const Hostile &c : refused) {
        SCOPED_TRACE(c.name);
        QDir(m_dest).removeRecursively();
        ArchiveExtractor::Options options;
        options.onlyFolder = "ZEFA";
        const auto before = outsideTheDestination();
        EXPECT_FALSE(extract(archiveBytes(Format::Tar, c.entries), options));
        expectFailure(Error::Refused, c.failedEntry);
        EXPECT_EQ(outsideTheDestination(), before);
    }
}

// Each name the extraction puts in place is told once, when it stands there,
// as it landed: files and links, and the folders it makes (entries or their
// parents), on one thread and on several; a folder that stood there already
// is not, and nothing after a failure is.
TEST_F(ArchiveExtractorTest, EveryNamePutInPlaceIsToldAsItLands)
{
    QList<Entry> manyFiles = {folder("part0"), folder("part1", 0700)};
    QMap<QString, bool> manyTold{{"part0", true}, {"part1", true}, {"part2", true}};
    for (int i = 0; i < 12; ++i) {
        manyFiles << file(QString("part%1/file%2.bin").arg(i % 3).arg(i), noise(5000, 40 + i));
        manyTold.insert(QString("part%1/file%2.bin").arg(i % 3).arg(i), false);
    }
    const struct
    {
        const char *name;
        Format format;
        QList<Entry> entries;
        QStringList standing; // before the extraction; a name ending in "/" is a folder
        bool extracted;
        QMap<QString, bool> told; // path -> folder
    } rows[] = {
        {"7z with a link", Format::SevenZip,
         {folder("lib"), file("lib/a.cube", "table"), file("bin/run", "x", 0755), softLink("lib/current", "a.CUBE")},
         {}, true,
         {{"lib", true}, {"lib/a.CUBE", false}, {"bin", true}, {"bin/run", false}, {"lib/current", false}}},
        {"tar with a hard link", Format::Tar,
         {file("bin/run", "x", 0755), hardLink("bin/again", "bin/run"), folder("empty")}, {}, true,
         {{"bin", true}, {"bin/run", false}, {"bin/again", false}, {"empty", true}}},
        {"zip on several threads", Format::Zip, manyFiles, {}, true, manyTold},
        {"over what stands there", Format::Tar, {folder("lib"), file("lib/new", "n"), file("readme", "new")},
         {"lib/", "lib/old", "readme"}, true, {{"lib/new", false}, {"readme", false}}},
        {"a refused entry", Format::Tar, {file("a", "x"), folder("d"), file("../out", "y"), file("b", "z")}, {}, false,
         {{"a", false}, {"d", true}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_dest).removeRecursively();
        for (const QString &name : row.standing) {
            if (name.endsWith('/')) {
                ASSERT_TRUE(QDir().mkpath(destFile(name)));
            } else {
                writeAll(destFile(name), "old");
            }
        }
        std::mutex mutex;
        QMap<QString, bool> told;
        QStringList twice;
        ArchiveExtractor::Options options;
        options.upperCaseCube = true;
        options.landed = [&](const QString &landed, bool isFolder) {
            const mode_t mode = modeOf(destFile(landed));
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_TRUE(isFolder ? S_ISDIR(mode) : mode != 0 && !S_ISDIR(mode))
                << landed.toStdString() << " is told before it stands";
            if (told.contains(landed))
                twice << landed;
            told.insert(landed, isFolder);
        };
        EXPECT_EQ(extract(archiveBytes(row.format, row.entries), options), row.extracted)
            << m_extractor.errorString().toStdString();
        EXPECT_EQ(told, row.told);
        EXPECT_EQ(twice, QStringList());
    }
}

// A zip of plain files only is unpacked on several threads; the rules and the
// reports stay those of one thread.
TEST_F(ArchiveExtractorTest, AZipOfManyFilesKeepsEveryRuleOnSeveralThreads)
{
    // Folder entries for some folders only (one of them empty); the others
    // are made for the files in them.
    const QList<Entry> folders = {folder("part0", 0750), folder("part1", 0700), folder("empty", 0750)};
    const mode_t modes[] = {0640, 0777, 0655};
    QList<Entry> files;
    for (int i = 0; i < 40; ++i)
        files << file(QString("part%1/file%2.bin").arg(i % 5).arg(i), noise(20000 + i * 1000, 100 + i), modes[i % 3]);
    // Stored (level 0), so each file's bytes can be found in the archive.
    QTemporaryDir dir;
    writeArchive(dir.filePath("z.zip"), Format::Zip, folders + files, 0);
    const QByteArray zip = readAll(dir.filePath("z.zip"));
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        QDir(m_dest).removeRecursively();
        ArchiveExtractor extractor;
        ASSERT_TRUE(fromFile ? extractor.extractFile(dir.filePath("z.zip"), m_dest) : extractor.extractData(zip, m_dest))
            << extractor.errorString().toStdString();
        // Modes less the umask (022 here).
        for (const Entry &e : files) {
            EXPECT_TRUE(readAll(destFile(e.name)) == e.data) << e.name.toStdString();
            EXPECT_EQ(modeOf(destFile(e.name)) & 0777, e.mode & 0755) << e.name.toStdString();
        }
        for (const Entry &e : folders)
            EXPECT_EQ(modeOf(destFile(e.name)), S_IFDIR | (e.mode & 0755)) << e.name.toStdString();
    }

    // A damaged file in the middle: it is the one named, and it never
    // appears; what the other threads finished stays whole.
    QByteArray damaged = zip;
    const int at = damaged.indexOf(files[20].data.left(64)) + 10000;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    QDir(m_dest).removeRecursively();
    EXPECT_FALSE(extract(damaged));
    expectFailure(Error::Damaged, files[20].name);
    EXPECT_FALSE(QFileInfo::exists(destFile(files[20].name)));
    for (const Entry &e : files) {
        if (QFileInfo::exists(destFile(e.name))) {
            EXPECT_TRUE(readAll(destFile(e.name)) == e.data) << e.name.toStdString();
        }
    }

    // A link already in the destination is not written through.
    QDir(m_dest).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(m_dest));
    ASSERT_TRUE(QFile::link(m_outside, destFile("part3")));
    const auto before = outsideTheDestination();
    EXPECT_FALSE(extract(zip));
    expectFailure(Error::Refused, files[3].name);
    EXPECT_EQ(outsideTheDestination(), before);

    // A cancel before the start: nothing is written.
    QDir(m_dest).removeRecursively();
    std::atomic_bool cancel{true};
    ArchiveExtractor::Options options;
    options.cancel = &cancel;
    EXPECT_FALSE(extract(zip, options));
    EXPECT_EQ(m_extractor.error(), Error::Cancelled) << m_extractor.errorString().toStdString();
    EXPECT_EQ(temporaryLeftovers(m_root.path()), QStringList());
    for (const Entry &e : files)
        EXPECT_FALSE(QFileInfo::exists(destFile(e.name))) << e.name.toStdString();
}

TEST_F(ArchiveExtractorTest, ACancelWhileSeveralThreadsWriteStopsThemAll)
{
    // Files large enough that writing them takes a while on any machine.
    QList<Entry> files;
    for (int i = 0; i < 16; ++i)
        files << file(QString("part%1/file%2.bin").arg(i % 4).arg(i), noise(2 << 20, 200 + i));
    const QByteArray zip = archiveBytes(Format::Zip, files, 0);
    // The part folders exist beforehand, so the watcher can look into them
    // from the start.
    for (int part = 0; part < 4; ++part)
        ASSERT_TRUE(QDir().mkpath(destFile(QString("part%1").arg(part))));

    std::atomic_bool cancel{false};
    std::atomic_bool done{false};
    std::thread canceller([&] {
        const auto writing = [&] { return !temporaryLeftovers(m_dest).isEmpty(); };
        while (!done && !writing())
            std::this_thread::yield();
        cancel = true;
    });
    ArchiveExtractor::Options options;
    options.cancel = &cancel;
    options.sync = false;
    const bool ok = extract(zip, options);
    done = true;
    canceller.join();
    if (ok)
        GTEST_SKIP() << "the machine unpacked 32 MB before the test could cancel";

    EXPECT_EQ(m_extractor.error(), Error::Cancelled) << m_extractor.errorString().toStdString();
    EXPECT_EQ(temporaryLeftovers(m_root.path()), QStringList());
    int written = 0;
    for (const Entry &e : files) {
        if (QFileInfo::exists(destFile(e.name))) {
            ++written;
            EXPECT_TRUE(readAll(destFile(e.name)) == e.data) << e.name.toStdString();
        }
    }
    EXPECT_LT(written, files.size());
}

TEST_F(ArchiveExtractorTest, TheProductsLutPackUnpacksUnderTheNamesTheProgramAsksFor)
{
    ArchiveExtractor::Options options;
    options.password = "any password: the pack carries no encryption";
    options.upperCaseCube = true;
    options.timeLimit = std::chrono::seconds(30);
    options.sync = false;
    ArchiveExtractor extractor(options);
    ASSERT_TRUE(extractor.extractFile(ZEFA_TEST_LUT_PACK, m_dest)) << extractor.errorString().toStdString();
    EXPECT_EQ(QDir(destFile("ZEFA")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"0", "1", "2", "3", "4", "5"}));
    for (int category = 0; category < 6; ++category) {
        SCOPED_TRACE(category);
        QStringList wanted;
        for (int look = 0; look < 20; ++look)
            wanted << QString("%1.CUBE").arg(look);
        wanted.sort();
        EXPECT_EQ(QDir(destFile(QString("ZEFA/%1").arg(category))).entryList(QDir::Files, QDir::Name), wanted);
        EXPECT_TRUE(readAll(destFile(QString("ZEFA/%1/19.CUBE").arg(category))).startsWith("TITLE"));
    }
}

TEST_F(ArchiveExtractorTest, WhatIsNoArchiveIsUnsupported)
{
    const struct { const char *name; QByteArray bytes; } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("<html>502 Bad Gateway</html>")},
        {"noise", noise(5000, 11)},
        {"gzip of no archive", QByteArray::fromHex("1f8b08000000000002ffcb2a2d2e512849ad28d151c8cb57482c4acec82c4b05009e44888f15000000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(extract(c.bytes));
        expectFailure(Error::Unsupported, "");
        EXPECT_FALSE(QFileInfo::exists(m_dest));
    }
}

TEST_F(ArchiveExtractorTest, AnArchiveFileThatCannotBeReadIsNamed)
{
    ArchiveExtractor extractor;
    for (const QString &missing : {path("missing.zip"), m_outside}) {
        EXPECT_FALSE(extractor.extractFile(missing, m_dest));
        EXPECT_EQ(extractor.error(), Error::CannotOpen);
        EXPECT_TRUE(extractor.errorString().contains(missing)) << extractor.errorString().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(m_dest));
}

TEST_F(ArchiveExtractorTest, TheTimeLimitAndCancelEndASlowOrStalledSource)
{
    // 2 MB through the pipe at 4 KB per 5 ms: some two and a half seconds.
    const QByteArray archive = archiveBytes(Format::Tar, {file("first.txt", "done"), file("big.bin", noise(2 << 20, 13))});
    const struct { const char *name; bool cancel; int stallAfter; } cases[] = {
        {"time limit, slow", false, INT_MAX},
        {"time limit, stalled", false, 64 * 1024},
        {"cancel, slow", true, INT_MAX},
        {"cancel, stalled", true, 64 * 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_dest).removeRecursively();
        const QString fifo = path("pipe");
        QFile::remove(fifo);
        SlowSource source(fifo, archive, c.stallAfter);
        std::atomic_bool cancel{false};
        ArchiveExtractor::Options options;
        options.cancel = &cancel;
        if (!c.cancel)
            options.timeLimit = std::chrono::milliseconds(300);
        std::thread canceller;
        if (c.cancel) {
            // Once big.bin is being written: first.txt is in place and a
            // temporary file exists.
            const auto writingBig = [&] {
                return QFileInfo::exists(destFile("first.txt")) && !temporaryLeftovers(m_dest).isEmpty();
            };
            // The thread gets its own copy of the check: the check itself
            // ends with this block, long before the thread does.
            canceller = std::thread([&cancel, writingBig] {
                for (int waited = 0; waited < 10000 && !writingBig(); ++waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                cancel = true;
            });
        }
        ArchiveExtractor extractor(options);
        EXPECT_FALSE(extractor.extractFile(fifo, m_dest));
        if (canceller.joinable())
            canceller.join();
        EXPECT_EQ(extractor.error(), c.cancel ? Error::Cancelled : Error::TimedOut)
            << extractor.errorString().toStdString();
        EXPECT_FALSE(source.finished());
        EXPECT_EQ(extractor.failedEntry(), "big.bin") << extractor.errorString().toStdString();
        EXPECT_EQ(readAll(destFile("first.txt")), "done");
        EXPECT_FALSE(QFileInfo::exists(destFile("big.bin")));
        EXPECT_EQ(temporaryLeftovers(m_root.path()), QStringList());
    }
}

TEST_F(ArchiveExtractorTest, WithoutALimitASlowPipeIsReadToTheEnd)
{
    const QByteArray archive = archiveBytes(Format::TarGzip, {file("a/b.txt", noise(100000, 17))});
    const QString fifo = path("pipe");
    SlowSource source(fifo, archive, INT_MAX);
    ArchiveExtractor extractor;
    ASSERT_TRUE(extractor.extractFile(fifo, m_dest)) << extractor.errorString().toStdString();
    EXPECT_EQ(readAll(destFile("a/b.txt")), noise(100000, 17));
}

} // namespace

// Sets `cancel` when the extraction writes the `at`-th thing of `kind` into
// the destination, and counts what it writes of that kind after it.
class CancelAtWrite
{
public:
    using Write = platform::DestinationFolder::Write;

    CancelAtWrite(std::atomic_bool &cancel, Write kind, int at) : m_at(at)
    {
        m_previous = platform::DestinationFolder::setWriteProbe([this, &cancel, kind](Write write) {
            if (write == kind && ++m_count == m_at)
                cancel = true;
        });
    }
    ~CancelAtWrite() { platform::DestinationFolder::setWriteProbe(m_previous); }
    CancelAtWrite(const CancelAtWrite &) = delete;
    CancelAtWrite &operator=(const CancelAtWrite &) = delete;

    // How many were written after the one that set the flag; -1 when the
    // flag was never set.
    int afterCancel() const { return m_count >= m_at ? m_count - m_at : -1; }

private:
    const int m_at;
    std::atomic_int m_count{0};
    platform::DestinationFolder::WriteProbe m_previous;
};

TEST_F(ArchiveExtractorTest, ACancelStopsAFastSourceWithinAFewBlocksOfALargeEntry)
{
    // 32 MB of zeros pack into some 50 KB: the source hands the whole
    // archive over in one or two reads, and the entry comes out in dozens of
    // blocks, so only the check between blocks can stop it early.
    const QList<Entry> entries = {file("big.bin", QByteArray(32 << 20, '\0'))};
    const struct { const char *name; Format format; } formats[] = {
        {"zip", Format::Zip}, {"7z", Format::SevenZip}, {"tar.gz", Format::TarGzip}, {"tar.xz", Format::TarXz},
    };
    constexpr int kCancelAt = 4;
    for (const auto &f : formats) {
        const QString archive = path(QString("big.") + f.name);
        writeArchive(archive, f.format, entries);
        const QByteArray bytes = readAll(archive);
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (fromFile ? ", file" : ", memory"));
            QDir(m_dest).removeRecursively();
            std::atomic_bool cancel{false};
            ArchiveExtractor::Options options;
            options.cancel = &cancel;
            options.sync = false;
            CancelAtWrite probe(cancel, CancelAtWrite::Write::Block, kCancelAt);
            m_extractor = ArchiveExtractor(options);
            EXPECT_FALSE(fromFile ? m_extractor.extractFile(archive, m_dest) : m_extractor.extractData(bytes, m_dest));
            expectFailure(Error::Cancelled, "big.bin");
            EXPECT_GE(probe.afterCancel(), 0);
            EXPECT_LE(probe.afterCancel(), 1);
            EXPECT_FALSE(QFileInfo::exists(destFile("big.bin")));
        }
        QFile::remove(archive);
    }
}

TEST_F(ArchiveExtractorTest, ACancelStopsAFastSourceOfManyEntriesBetweenThem)
{
    // Folders carry no data, so only the check between entries can stop a
    // run of them. Zip with two files goes the several-thread way, which
    // makes its folders before the threads start.
    QList<Entry> folders;
    for (int i = 0; i < 300; ++i)
        folders << folder(QString("f%1").arg(i, 3, 10, QChar('0')));
    const QList<Entry> twoFiles = {file("z/a.txt", "a"), file("z/b.txt", "b")};
    const struct { const char *name; Format format; QList<Entry> entries; } cases[] = {
        {"tar", Format::Tar, folders},
        {"zip", Format::Zip, folders},
        {"zip with two files", Format::Zip, folders + twoFiles},
    };
    constexpr int kCancelAt = 10;
    for (const auto &c : cases) {
        const QString archive = path("many");
        writeArchive(archive, c.format, c.entries);
        const QByteArray bytes = readAll(archive);
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", file" : ", memory"));
            QDir(m_dest).removeRecursively();
            std::atomic_bool cancel{false};
            ArchiveExtractor::Options options;
            options.cancel = &cancel;
            options.sync = false;
            CancelAtWrite probe(cancel, CancelAtWrite::Write::Folder, kCancelAt);
            m_extractor = ArchiveExtractor(options);
            EXPECT_FALSE(fromFile ? m_extractor.extractFile(archive, m_dest) : m_extractor.extractData(bytes, m_dest));
            expectFailure(Error::Cancelled, "");
            EXPECT_GE(probe.afterCancel(), 0);
            EXPECT_LE(probe.afterCancel(), 1);
            EXPECT_LE(QDir(m_dest).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), kCancelAt + 1);
            EXPECT_FALSE(QFileInfo::exists(destFile("z")));
        }
        QFile::remove(archive);
    }
}
