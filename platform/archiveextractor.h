// Unpacking an archive into a folder, safely, whatever the archive holds.
//
// Usage
//   platform::ArchiveExtractor::Options options;
//   options.password = platform::lutPackPassword().toUtf8(); // zip passphrase, may be empty
//   options.upperCaseCube = true;                            // "x.cube" lands as "x.CUBE"
//   options.timeLimit = std::chrono::seconds(30);            // 0: no limit
//   options.cancel = &m_closing;                             // std::atomic_bool, may be null
//   options.sync = false;                                    // true (default): fsync before success
//   options.onlyFolder = "ZEFA";                             // only "ZEFA/..." entries, put in the destination
//   platform::ArchiveExtractor extractor(options);
//   if (!extractor.extractFile(packPath, looksFolder))      // the pack's "ZEFA/0/1.cube"
//       qWarning() << extractor.errorString();              // lands as <looksFolder>/0/1.CUBE;
//                                                           // error(), failedEntry() for details
//
// Formats, found from the content and never from the file name: zip (stored,
// Deflate; encrypted entries with the password), 7z (LZMA, LZMA2, BCJ), rar
// (versions 4 and 5), tar (plain, gzip, xz). An empty file or anything else
// is Error::Unsupported.
//
// Where entries land
//   Every entry lands under the destination folder (made, with its parents,
//   when missing) under its name from the archive, "/" and "\" both
//   separating. Existing files of the same name are replaced (and, with
//   Options::replaceOtherKinds, whatever else stands there); other files in
//   the destination are left alone. Refused, failing the whole extraction
//   (Error::Refused) with the entry's name: an absolute name, a drive prefix,
//   any ".." part; a path that passes through a symbolic link (one made by an
//   earlier entry or one already there); a symbolic link that is absolute or
//   climbs out of the destination, or has ".." after a name in its target; a
//   hard link whose target is such a name or anything but a plain file; a
//   device, FIFO or socket; a set-user-id or set-group-id file. Files keep
//   their permission bits less the process umask (executables stay
//   executable) and their modification time; folders are always made
//   writable and searchable by their owner; owners are never set. Archives
//   made on Windows carry no Unix mode: libarchive makes up their files'
//   bits (see Options::permissionsWithoutUnixMode).
//
// What a failure leaves
//   Each file is written to a hidden temporary name beside its place and
//   renamed into place only when all of its data was written (and synced
//   when Options::sync is set), so a cut or damaged archive, a full disk, the
//   time limit or a cancel never leaves a short file under a real name;
//   entries finished before the failure stay. The extraction stops at the
//   first failure. A zip holding only plain files and folders, read from a
//   file or memory, is unpacked on several threads (inflating is the cost):
//   then files that come after the failing one may be finished as well. Damage is found where the format keeps its checksums:
//   per entry in zip, 7z and rar (libarchive leaves the CRC of rar entries
//   stored without compression unchecked), per block in xz; gzip has one
//   checksum at the end of its stream, so damage only it reveals is
//   reported after the entries before it were written.
//
// Time limit and cancel are checked between entries, between blocks of data
// and while the source waits for data (a pipe that stalls), so either ends a
// running extraction within a fraction of a second.
//
// Thread: any thread; one object runs one extraction at a time, which may
// use threads of its own until it returns. The cancel flag may be set from
// any thread. Nothing throws; each call returns false and sets error(),
// failedEntry() and errorString().
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/types.h>

namespace platform {

class ArchiveSource;

class ArchiveExtractor
{
public:
    struct Options
    {
        // Handed to the archive as its passphrase (zip entries that carry
        // encryption); entries without encryption ignore it.
        QByteArray password;
        // Files whose name ends in ".cube" in any letter case are stored as
        // ".CUBE", the name the program asks for; so are hard links to them.
        bool upperCaseCube = false;
        // The whole extraction may take at most this long; zero: no limit.
        std::chrono::milliseconds timeLimit{0};
        // Set to true (from any thread) to stop the extraction; may be null.
        const std::atomic_bool *cancel = nullptr;
        // Sync every file and every folder written to the disk before
        // reporting success. Off for throw-away files in a temporary folder.
        bool sync = true;
        // What stands in the destination where an entry goes and is of
        // another kind is taken away first: a folder (with everything in
        // it) where a file or link goes, a file or link where a folder goes.
        // Links are removed as links, never followed. Off, such an entry
        // fails the extraction (WriteFailed; Refused for a link that a path
        // would pass through). For a destination whose names belong to the
        // archive, such as an installation the archive repairs.
        bool replaceOtherKinds = false;
        // The permission bits of a file whose entry carries no Unix mode,
        // from its path as it lands, relative to the destination
        // ("/"-separated); less the umask, as every file's. Such entries are
        // the zip entries made on another system than Unix (FAT, NTFS, ...),
        // the 7z entries without Unix attributes and the rar entries made on
        // Windows. libarchive (3.6) tells of them only by the bits it makes
        // up (zip 0664, 7z 0666, rar 0644; 0444 for each marked read-only),
        // so a file made on Unix with exactly those bits counts as one
        // without a mode; tar entries always carry one. May be called from
        // several threads at once. Null: libarchive's bits stand.
        std::function<mode_t(const QString &path)> permissionsWithoutUnixMode;
        // Only the entries inside this folder of the archive land, and they
        // land without its name: with "ZEFA", the entry "ZEFA/0/1.cube" lands
        // as "<destination>/0/1.cube". The folder's own entry ("ZEFA/"), an
        // entry of that name of another kind and every entry outside it are
        // read past, never written. A hard link must name a target inside it
        // (else Refused). One folder name, matched in its exact letter case.
        // Empty: every entry lands.
        QByteArray onlyFolder;
        // Told of each name the extraction puts in place, as it lands: every
        // file and link (once it stands under its name, with its data) and
        // every folder it makes, entry or parent of one; not a folder that
        // stood there already, nor the destination itself. The path is
        // relative to the destination, "/"-separated, as it landed (".CUBE"
        // as above); `folder` tells a folder. What lands before a failure is
        // told too. May be called from several threads at once. Null: nobody
        // is told.
        std::function<void(const QString &path, bool folder)> landed;
    };

    enum class Error {
        None,
        CannotOpen,     // the archive file cannot be opened or read
        Unsupported,    // not an archive of a known format, or a feature of it we cannot read
        Damaged,        // damaged or cut data, a checksum that does not match
        WrongPassword,  // an encrypted entry the password (or its absence) does not open
        Refused,        // an entry that would land outside or is of a refused kind (above)
        WriteFailed,    // the destination cannot be made or written
        DiskFull,       // no space left, or the file-size limit reached
        TimedOut,       // Options::timeLimit passed
        Cancelled,      // Options::cancel was set
    };

    ArchiveExtractor();
    explicit ArchiveExtractor(Options options);

    // Unpacks the archive file `archivePath` (a regular file or a pipe) into
    // the folder `destination`. True when every entry was written.
    bool extractFile(const QString &archivePath, const QString &destination);

    // Unpacks an archive held in memory; `data` must stay valid during the
    // call (a Qt resource's bytes can be passed without a copy).
    bool extractData(const char *data, qint64 size, const QString &destination);
    bool extractData(const QByteArray &data, const QString &destination);

    // The outcome of the last call.
    Error error() const { return m_error; }
    // The name of the entry that failed as the archive gives it ("" when the
    // failure came before or between entries, for instance when opening).
    QString failedEntry() const { return m_failedEntry; }
    // One line for people: what failed, on which archive and entry, and the
    // reason from libarchive or the system, e.g.
    //   Cannot extract "ZEFA/0/3.cube" from "/opt/ZEFA/zat.dll": damaged data: ...
    // Empty after a success.
    QString errorString() const { return m_errorString; }

    // A short English name of an error ("damaged data", "disk full", ...).
    static QString describe(Error error);

private:
    bool run(ArchiveSource &source, const QString &destination);

    Options m_options;
    Error m_error = Error::None;
    QString m_failedEntry;
    QString m_errorString;
};

} // namespace platform
