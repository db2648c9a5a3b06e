// Unpacking a zip on several threads. Inflating is what an extraction spends
// its time on, and zip compresses each entry alone: with every thread reading
// the archive through a reader of its own and skipping the entries of the
// others, the work divides. Only archives where the order of the entries
// cannot matter take this path (see extractZipInParallel()).
#include "platform/archiveextraction_p.h"

#include "platform/archiveentrypath.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <climits>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/stat.h>

namespace platform {

using Error = ArchiveExtractor::Error;

namespace {

constexpr int kMostThreads = 8;

struct PlannedEntry
{
    QString name;  // as the archive gives it
    bool folder = false;
    bool left = false;  // outside Options::onlyFolder: read past
    QList<QByteArray> parts;
    mode_t permissions = 0;
};

// Reads the headers alone. The entries in the archive's order when the
// archive qualifies, else nothing.
std::optional<QList<PlannedEntry>> planEntries(const ArchiveSource &source, const ArchiveExtractor::Options &options,
                                               const StopCheck &stop)
{
    if (!source.isSeekable())
        return std::nullopt;
    const std::unique_ptr<ArchiveSource> scan = source.twin();
    QList<PlannedEntry> entries;
    QSet<QByteArray> fileNames;
    try {
        const ArchiveReader a = openArchive(*scan, stop, options.password);
        for (;;) {
            archive_entry *entry = nullptr;
            const int rc = archive_read_next_header(a.get(), &entry);
            if (rc == ARCHIVE_EOF)
                break;
            if (rc < ARCHIVE_WARN || (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP
                || archive_entry_hardlink(entry) || archive_entry_hardlink_utf8(entry))
                return std::nullopt;
            PlannedEntry planned;
            planned.name = QString::fromUtf8(archiveEntryName(entry));
            planned.permissions = archive_entry_perm(entry);
            if (!splitEntryName(archiveEntryName(entry), &planned.parts).isEmpty())
                return std::nullopt;
            planned.left = !partsToExtract(&planned.parts, options);
            const mode_t type = archive_entry_filetype(entry);
            planned.folder = type == AE_IFDIR;
            if (planned.left) {
                entries.append(planned);
                continue;
            }
            if (!planned.folder) {
                if (type != AE_IFREG || planned.parts.isEmpty() || (planned.permissions & (S_ISUID | S_ISGID)))
                    return std::nullopt;
                if (options.upperCaseCube)
                    planned.parts.last() = withUpperCaseCube(planned.parts.last());
                const QByteArray joined = planned.parts.join('/');
                if (fileNames.contains(joined))
                    return std::nullopt;
                fileNames.insert(joined);
            }
            entries.append(planned);
        }
    } catch (const ExtractionFailure &) {
        return std::nullopt;
    }
    // No file may stand where another entry needs a folder.
    for (const PlannedEntry &e : qAsConst(entries)) {
        if (e.left)
            continue;
        const int folders = e.folder ? e.parts.size() : e.parts.size() - 1;
        for (int i = 1; i <= folders; ++i) {
            if (fileNames.contains(e.parts.mid(0, i).join('/')))
                return std::nullopt;
        }
    }
    if (fileNames.size() < 2)
        return std::nullopt;
    return entries;
}

// One thread: the files whose number among the archive's files is
// `share` modulo `shares`.
ExtractionOutcome extractShare(const ArchiveSource &source, const ArchiveExtractor::Options &options,
                               const QString &destination, StopCheck stop, const QList<PlannedEntry> &entries,
                               int share, int shares)
{
    const std::unique_ptr<ArchiveSource> own = source.twin();
    return runCaught({}, [&](ExtractionOutcome &current) {
        const ArchiveReader a = openArchive(*own, stop, options.password);
        DestinationFolder folder(destination, options.sync, options.replaceOtherKinds, options.landed);
        int file = 0;
        for (int index = 0; index < entries.size(); ++index) {
            stop.setEntry(index);
            checkStop(stop);
            archive_entry *entry = nullptr;
            const int rc = archive_read_next_header(a.get(), &entry);
            if (rc < ARCHIVE_WARN || rc == ARCHIVE_EOF)
                failRead(a.get(), *own, Error::Damaged);
            if (entries[index].folder || entries[index].left || file++ % shares != share)
                continue;
            current.entry = entries[index].name;
            current.index = index;
            extractEntry(a.get(), entry, *own, stop, folder, options);
            current.entry.clear();
        }
        folder.syncFolders();
    });
}

} // namespace

std::optional<ExtractionOutcome> extractZipInParallel(const ArchiveSource &source,
                                                      const ArchiveExtractor::Options &options,
                                                      const QString &destination, const StopCheck &stop)
{
    const std::optional<QList<PlannedEntry>> entries = planEntries(source, options, stop);
    if (!entries)
        return std::nullopt;

    // The folders first, in the archive's order; the threads add files only.
    const ExtractionOutcome folders = runCaught({}, [&](ExtractionOutcome &current) {
        DestinationFolder folder(destination, options.sync, options.replaceOtherKinds, options.landed);
        for (int index = 0; index < entries->size(); ++index) {
            const PlannedEntry &e = entries->at(index);
            if (!e.folder || e.left)
                continue;
            checkStop(stop);
            current.entry = e.name;
            current.index = index;
            folder.makeFolder(e.parts, e.permissions);
            current.entry.clear();
        }
        folder.syncFolders();
    });
    if (folders.error != Error::None)
        return folders;

    const int files = static_cast<int>(std::count_if(entries->begin(), entries->end(),
                                                     [](const PlannedEntry &e) { return !e.folder && !e.left; }));
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int shares = std::min({files, cores, kMostThreads});
    // A failure stops the threads only for the entries after it, so the
    // failure reported is the first in the archive, as on one thread.
    std::atomic_int firstFailure{INT_MAX};
    std::vector<ExtractionOutcome> outcomes(static_cast<size_t>(shares));
    std::vector<std::thread> threads;
    bool allStarted = true;
    for (int share = 0; share < shares && allStarted; ++share) {
        try {
            threads.emplace_back([&, share] {
                ExtractionOutcome &outcome = outcomes[static_cast<size_t>(share)];
                outcome = extractShare(source, options, destination, stop.forThread(&firstFailure), *entries,
                                       share, shares);
                if (outcome.error == Error::None || outcome.aborted)
                    return;
                int first = firstFailure.load();
                while (outcome.index < first && !firstFailure.compare_exchange_weak(first, outcome.index)) {
                }
            });
        } catch (const std::system_error &) {
            // No more threads to be had (a process or memory limit): those
            // running stop, and the one-thread path does the whole archive.
            firstFailure = -1;
            allStarted = false;
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    if (!allStarted)
        return std::nullopt;

    // Of the failures, the one earliest in the archive is reported.
    ExtractionOutcome result;
    for (const ExtractionOutcome &outcome : outcomes) {
        if (outcome.error != Error::None && !outcome.aborted
            && (result.error == Error::None || outcome.index < result.index))
            result = outcome;
    }
    return result;
}

} // namespace platform
