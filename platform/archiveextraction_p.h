// The pieces of an archive extraction that ArchiveExtractor and its
// several-thread zip path share: opening a reader, writing one entry, and
// turning what went wrong into an outcome. Internal to platform/.
#pragma once

#include "platform/archiveextractor.h"
#include "platform/archivesource.h"
#include "platform/destinationfolder.h"
#include "platform/stopcheck.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>

namespace platform {

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Why an extraction (or one of its threads) stopped. `aborted`: it stopped
// only because another thread of the same extraction had failed.
struct ExtractionOutcome
{
    ArchiveExtractor::Error error = ArchiveExtractor::Error::None;
    QString entry;   // as the archive names it; empty between entries
    QString reason;  // libarchive's, the system's or ours
    int index = -1;  // the entry's place in the archive, -1 when unknown
    bool aborted = false;
};

// Thrown inside an extraction, caught by runCaught().
struct ExtractionFailure
{
    ArchiveExtractor::Error error;
    QString reason;
    bool aborted = false;
};

// A reader of `source` for the formats the programs take: zip, 7z, rar, tar
// (gzip through the source, xz), nothing else. Throws ExtractionFailure.
ArchiveReader openArchive(ArchiveSource &source, const StopCheck &stop, const QByteArray &password);

// The entry's name as the archive gives it, UTF-8 where libarchive has it.
QByteArray archiveEntryName(archive_entry *entry);

// Throws ExtractionFailure when the time limit passed, the caller cancelled
// or another thread failed.
void checkStop(const StopCheck &stop);

// The failure behind a failed libarchive call: the source's own (a read
// error, damaged gzip data, a stop while waiting), else `error` with
// libarchive's reason. Always throws ExtractionFailure.
[[noreturn]] void failRead(archive *a, const ArchiveSource &source, ArchiveExtractor::Error error);

// The header of the next entry, the one numbered `index` from 0; null after
// the last one. A warning (say a name in another character set) still gives
// a usable entry. Throws ExtractionFailure: Unsupported when the first
// header fails on an archive of no known format, else Damaged.
archive_entry *nextHeader(archive *a, const ArchiveSource &source, int index);

// The parts an entry lands under, from its name split by splitEntryName():
// with Options::onlyFolder, those inside that folder without its name;
// false when the entry lies outside that folder or is the folder itself, and
// so is not written. Without the option, true and the parts as they are.
bool partsToExtract(QList<QByteArray> *parts, const ArchiveExtractor::Options &options);

// Checks and writes the entry the reader stands on (its data too) into
// `folder`, as `options` say; an entry partsToExtract() leaves out is read
// past. Throws ExtractionFailure or DestinationFolder::Failure.
void extractEntry(archive *a, archive_entry *entry, const ArchiveSource &source, const StopCheck &stop,
                  DestinationFolder &folder, const ArchiveExtractor::Options &options);

// Runs `body`, turning whatever it throws into the outcome; `outcome.entry`
// and `outcome.index` are left as `body` set them last.
template <typename Body>
ExtractionOutcome runCaught(ExtractionOutcome outcome, Body body)
{
    try {
        body(outcome);
        return ExtractionOutcome{};
    } catch (const ExtractionFailure &failure) {
        outcome.error = failure.error;
        outcome.reason = failure.reason;
        outcome.aborted = failure.aborted;
    } catch (const DestinationFolder::Failure &failure) {
        using Kind = DestinationFolder::Failure::Kind;
        outcome.error = failure.kind == Kind::Refused    ? ArchiveExtractor::Error::Refused
                        : failure.kind == Kind::DiskFull ? ArchiveExtractor::Error::DiskFull
                                                         : ArchiveExtractor::Error::WriteFailed;
        outcome.reason = failure.reason;
    } catch (const std::exception &e) {
        outcome.error = ArchiveExtractor::Error::WriteFailed;
        outcome.reason = QString::fromLocal8Bit(e.what());
    }
    return outcome;
}

// Unpacks a zip whose entries are all plain files and folders with distinct
// names on several threads, each with a reader of its own and a share of the
// files. Returns nothing (and writes nothing) when the archive does not
// qualify: another format, links, refused entries, name clashes, fewer than
// two files, a source that cannot be read twice; the one-thread path then
// handles it, with its exact order of failures. It also returns nothing, after
// some files may have been written, when the system refuses a thread.
std::optional<ExtractionOutcome> extractZipInParallel(const ArchiveSource &source,
                                                      const ArchiveExtractor::Options &options,
                                                      const QString &destination, const StopCheck &stop);

} // namespace platform
