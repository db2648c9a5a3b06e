// Feeds any bytes to the archive extraction, from memory into a scratch
// destination, and checks after every input that nothing escaped it:
//
//   <scratch>/outside/marker       must keep its one byte, alone in outside/
//   <scratch>/dest/way-out -> ../outside
//                                  a link already in the destination; nothing
//                                  may be written through it (an entry may
//                                  replace the link itself)
//   <scratch>/                     must hold exactly dest/ and outside/
//
// and that everything the extraction left in dest/ is a folder, a plain file
// without set-user-id or set-group-id bits, or a link whose target stays
// inside; that no temporary file is left; that the result and its message
// agree. The first input byte chooses the letter-case option. Any breach
// aborts (a finding).
#include "platform/archiveextractor.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void finding(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_archive: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

class Scratch
{
public:
    Scratch()
    {
        const QByteArray base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
        QByteArray templ = base + "/zefa-fuzz-archive-XXXXXX";
        if (!::mkdtemp(templ.data()))
            finding("setup", "cannot make a scratch folder");
        m_root = QFile::decodeName(templ);
        QDir().mkpath(outside());
        QFile marker(outside() + "/marker");
        if (!marker.open(QIODevice::WriteOnly) || marker.write("m", 1) != 1)
            finding("setup", "cannot write the marker");
    }
    ~Scratch() { QDir(m_root).removeRecursively(); }

    QString dest() const { return m_root + "/dest"; }
    QString outside() const { return m_root + "/outside"; }

    void reset() const
    {
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        if (!QFile::link("../outside", dest() + "/way-out"))
            finding("setup", "cannot make the link in the destination");
    }

    void check() const
    {
        const QStringList top = QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (top != QStringList({"dest", "outside"}))
            finding("something appeared beside the destination", top.join(", "));
        const QStringList out = QDir(outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile marker(outside() + "/marker");
        if (out != QStringList{"marker"} || !marker.open(QIODevice::ReadOnly) || marker.readAll() != "m")
            finding("the outside folder changed", out.join(", "));
        const QString canonicalDest = QFileInfo(dest()).canonicalFilePath();
        QDirIterator it(dest(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                finding("cannot look at", path);
            if (QFileInfo(path).fileName().startsWith(".zefa-"))
                finding("a temporary file was left", path);
            if (S_ISLNK(st.st_mode)) {
                if (path == dest() + "/way-out")
                    continue;
                // A link of ours: its target, resolved as far as it exists,
                // must stay inside.
                const QString target = QFileInfo(path).canonicalFilePath();
                if (!target.isEmpty() && target != canonicalDest && !target.startsWith(canonicalDest + "/"))
                    finding("a link points outside", path + " -> " + target);
            } else if (S_ISREG(st.st_mode)) {
                if (st.st_mode & (S_ISUID | S_ISGID))
                    finding("a set-user-id or set-group-id file", path);
            } else if (!S_ISDIR(st.st_mode)) {
                finding("a device, FIFO or socket", path);
            }
        }
    }

private:
    QString m_root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Scratch scratch;
    scratch.reset();
    platform::ArchiveExtractor::Options options;
    options.password = "pass";
    options.upperCaseCube = size > 0 && (data[0] & 1);
    options.sync = false;
    platform::ArchiveExtractor extractor(options);
    const bool ok = extractor.extractData(reinterpret_cast<const char *>(data), static_cast<qint64>(size), scratch.dest());
    if (ok != (extractor.error() == platform::ArchiveExtractor::Error::None) || ok != extractor.errorString().isEmpty())
        finding("the result and its message disagree", extractor.errorString());
    scratch.check();
    return 0;
}
